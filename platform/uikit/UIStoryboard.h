#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/Bundle.h"
#include "foundation/Error.h"

class UIViewController;
class UIView;

// Main thread (a loaded storyboard is immutable and may be read from any thread).
// A file of scenes, each a view controller with its view tree, outlets and actions, made by
// identifier. The file is "<name>.storyboard" in a bundle's folder: XML with scenes (identifier,
// custom class, module, presentation style) holding a view tree of views, image views, buttons
// and labels (frames or constraints, colours, titles, texts), outlets and actions.
class UIStoryboard : public std::enable_shared_from_this<UIStoryboard> {
public:
    // Reads and checks the whole file (UIStoryboardReader.cpp describes it). None, with one line
    // on standard error naming the file and the element at fault, when it is missing or
    // malformed, or when a scene whose class the object runtime already knows connects an outlet
    // or action that class lacks, or an outlet to a view of the wrong class.
    static std::shared_ptr<UIStoryboard> storyboardWithName(const std::string& name,
                                                            const std::shared_ptr<Bundle>& bundle);
    // The same from text in memory (`fileName` names it in errors); the error when it fails.
    struct LoadResult {
        std::shared_ptr<UIStoryboard> storyboard;
        std::optional<Error> error;
    };
    static LoadResult storyboardWithXML(const std::string& xml, const std::string& fileName,
                                        const std::shared_ptr<Bundle>& bundle);

    // A new controller of the scene, made through the object runtime's class and its archive
    // initializer. None, with one warning line on standard error, for an unknown identifier.
    // An unknown custom class falls back to a plain UIViewController, with a warning line.
    std::shared_ptr<UIViewController> instantiateViewControllerWithIdentifier(
        const std::string& identifier);

    const std::string& name() const;
    const std::shared_ptr<Bundle>& bundle() const;

    // For UIViewController::loadView: builds the scene's view tree and connects its outlets and
    // actions to `owner` by key and selector. An outlet or action the owner's class does not
    // have, or an object of the wrong class, writes one line naming the file and the element and
    // stays unconnected.
    std::shared_ptr<UIView> instantiateViewForScene(const std::string& identifier,
                                                    UIViewController& owner) const;

    struct Document;  // the parsed file (defined by the reader)
    UIStoryboard(std::string name, std::shared_ptr<Bundle> bundle,
                 std::shared_ptr<const Document> document);

private:
    std::string name_;
    std::shared_ptr<Bundle> bundle_;
    std::shared_ptr<const Document> document_;
};
