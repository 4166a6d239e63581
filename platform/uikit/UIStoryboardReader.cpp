// The storyboard file: XML in UTF-8, read with pugixml and checked whole before anything is made.
//
//   <storyboard>                                  one or more scenes
//     <scene identifier="Camera"                  required, unique in the file
//            customClass="CameraViewController"   optional; UIViewController when absent
//            customModule="Quorel"                optional; the runtime name is "Quorel.<class>"
//            modalPresentationStyle="fullScreen"> fullScreen | pageSheet | formSheet |
//                                                 overFullScreen | automatic (the default)
//       <view id="root" ...>                      exactly one view element: the scene's view
//         <view .../> <imageView .../>            subviews in order, the last in front, nested
//         <button .../> <label .../>              at most 64 deep
//         <constraint first="cam.top" second="root.top" constant="8"/>
//         <constraint first="cam.height" constant="200"/>
//       </view>
//       <constraint .../>                         constraints may also stand in the scene
//       <outlet property="cameraView" destination="cam"/>
//       <action selector="captureImageClicked:" source="capture" event="touchUpInside"/>
//     </scene>
//   </storyboard>
//
// View elements (view, imageView, button, label) take:
//   id                   required; letters, digits, '_' and '-'; unique in the scene
//   frame="x,y,w,h"      in the superview's points; sizes not negative (default: zero, and the
//                        scene's view fills the screen)
//   backgroundColor      "#RRGGBB" or "#RRGGBBAA" (hex), as do titleColor and textColor
//   alpha                0 to 1 (default 1)
//   hidden, clipsToBounds                   true | false (default false)
//   cornerRadius                            0 or more (default 0)
//   accessibilityIdentifier                 any text
//   translatesAutoresizingMaskIntoConstraints  true | false; default false for a view that is
//                        the first item of a constraint, true for the others
// imageView also: contentMode = scaleToFill (default) | scaleAspectFit | scaleAspectFill |
//   redraw | center | top | bottom | left | right | topLeft | topRight | bottomLeft | bottomRight
// button also: title, titleColor, fontSize (more than 0, at most 1000)
// label also: text, textColor, fontSize, bold (true | false), textAlignment = left (default) |
//   center | right, numberOfLines (0 to 1000, 0 meaning as many as needed; default 1)
//
// constraint: first="<view id>.<anchor>" (required), second="<view id>.<anchor>" (optional),
//   constant (a number, default 0; required without second). Anchors: leading, trailing,
//   centerX (one axis), top, bottom, centerY (the other), width, height (dimensions). Both sides
//   positions on the same axis, or both widths or both heights; without second, first is a
//   dimension.
// outlet: property (required, an identifier), destination (required, a view id of the scene).
// action: selector (required, e.g. "retakePressed:"), source (required, a button id of the
//   scene), event = touchUpInside (default) | touchDown | valueChanged | primaryActionTriggered.
//   The scene's controller is the target.
//
// Numbers are decimal, finite, from -100000 to 100000. Every attribute and element not listed
// here is an error, as is text between elements; comments are allowed. An error is one line:
// "<file>:<line>: <element>: <what is wrong>", e.g.
//   Storyboard.storyboard:12: <outlet property="cameraView">: destination "cam" is no view of ...
// When a scene's class is already known to the object runtime as the file loads, UIStoryboard
// also checks its outlets (the key exists, the destination is of the outlet's class) and actions.
#include "uikit/UIStoryboardReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using Document = UIStoryboard::Document;

// Root views are depth 1, so views may nest 64 levels including the scene's view; this also bounds
// readView's recursion.
constexpr int maximumDepth = 64;
// Every number in the file, frames and constants included, must lie within plus or minus this
// value.
constexpr CGFloat largestNumber = 100000;

// Thrown inside the reader, caught at its top: the one line that says what is wrong.
struct Failure {
    std::string line;
};

// A fixed table of accepted attribute words and their values; its order is the order shown in
// error messages.
template <class T>
using Names = std::initializer_list<std::pair<std::string_view, T>>;

// "automatic" comes first, so error messages list the default first.
const Names<UIModalPresentationStyle> presentationStyles = {
    {"automatic", UIModalPresentationStyle::automatic},
    {"fullScreen", UIModalPresentationStyle::fullScreen},
    {"pageSheet", UIModalPresentationStyle::pageSheet},
    {"formSheet", UIModalPresentationStyle::formSheet},
    {"overFullScreen", UIModalPresentationStyle::overFullScreen}};

const Names<UIViewContentMode> contentModes = {
    {"scaleToFill", UIViewContentMode::scaleToFill},
    {"scaleAspectFit", UIViewContentMode::scaleAspectFit},
    {"scaleAspectFill", UIViewContentMode::scaleAspectFill},
    {"redraw", UIViewContentMode::redraw},
    {"center", UIViewContentMode::center},
    {"top", UIViewContentMode::top},
    {"bottom", UIViewContentMode::bottom},
    {"left", UIViewContentMode::left},
    {"right", UIViewContentMode::right},
    {"topLeft", UIViewContentMode::topLeft},
    {"topRight", UIViewContentMode::topRight},
    {"bottomLeft", UIViewContentMode::bottomLeft},
    {"bottomRight", UIViewContentMode::bottomRight}};

const Names<UIControlEvents> controlEvents = {
    {"touchUpInside", UIControlEvents::touchUpInside},
    {"touchDown", UIControlEvents::touchDown},
    {"valueChanged", UIControlEvents::valueChanged},
    {"primaryActionTriggered", UIControlEvents::primaryActionTriggered}};

const Names<Document::TextAlignment> textAlignments = {{"left", Document::TextAlignment::left},
                                                       {"center", Document::TextAlignment::center},
                                                       {"right", Document::TextAlignment::right}};

const Names<Document::ViewKind> viewKinds = {{"view", Document::ViewKind::view},
                                             {"imageView", Document::ViewKind::imageView},
                                             {"button", Document::ViewKind::button},
                                             {"label", Document::ViewKind::label}};

const Names<NSLayoutAttribute> anchors = {
    {"leading", NSLayoutAttribute::leading}, {"trailing", NSLayoutAttribute::trailing},
    {"centerX", NSLayoutAttribute::centerX}, {"top", NSLayoutAttribute::top},
    {"bottom", NSLayoutAttribute::bottom},   {"centerY", NSLayoutAttribute::centerY},
    {"width", NSLayoutAttribute::width},     {"height", NSLayoutAttribute::height}};

const Names<bool> booleans = {{"true", true}, {"false", false}};

// Attributes every view kind accepts; readView appends the kind's own to a copy of this list.
const std::vector<std::string_view> commonViewAttributes = {
    "id",
    "frame",
    "backgroundColor",
    "alpha",
    "hidden",
    "cornerRadius",
    "clipsToBounds",
    "accessibilityIdentifier",
    "translatesAutoresizingMaskIntoConstraints"};

// Linear search returning the value of the first entry whose word matches exactly
// (case-sensitive), or null when none does; the pointer refers into the static table.
template <class T>
const T* lookUp(const Names<T>& names, std::string_view name) {
    for (const auto& entry : names) {
        if (entry.first == name) {
            return &entry.second;
        }
    }
    return nullptr;
}

template <class T>
std::string listOf(const Names<T>& names) {
    std::string list;
    for (const auto& entry : names) {
        list += (list.empty() ? "" : " | ") + std::string(entry.first);
    }
    return list;
}

// Only ASCII letters, digits and '_' plus the characters in `extra`, e.g. "-" for view ids and ":"
// for selectors.
bool isIdentifierCharacter(char c, std::string_view extra) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           extra.find(c) != std::string_view::npos;
}

// Letters, digits, '_' and the extra characters, not starting with a digit unless `digitFirst`.
bool isName(std::string_view text, std::string_view extra, bool digitFirst) {
    // An empty value is never a name, so an attribute given as "" fails as a bad value rather than
    // counting as absent.
    if (text.empty() || (!digitFirst && text.front() >= '0' && text.front() <= '9')) {
        return false;
    }
    return std::all_of(text.begin(), text.end(),
                       [&](char c) { return isIdentifierCharacter(c, extra); });
}

// A value quoted for a one-line message: control characters shown as '?', long text cut.
std::string quoted(std::string_view text) {
    // Text after the 40th byte is dropped and marked with "..."; bytes 0x80 and above pass
    // through, so UTF-8 text is kept.
    constexpr std::size_t longest = 40;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Control bytes and DEL become '?' so a value cannot break the message's single line.
        out.push_back(c < 0x20 || c == 0x7f ? '?' : text[i]);
    }
    out += text.size() > longest ? "...\"" : "\"";
    return out;
}

// Spaces (only the space character) around the number are dropped and one leading '+' is allowed,
// so " +8 " gives 8.
std::optional<CGFloat> parseNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    CGFloat value = 0;
    // Fixed format rejects exponents: "1e3" parses "1" and stops at 'e', and the end check below
    // rejects it.
    auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // The whole text must be consumed; empty text, infinities or NaN, and magnitudes above
    // largestNumber all fail, e.g. "100001" is refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value) || std::fabs(value) > largestNumber) {
        return std::nullopt;
    }
    return value;
}

// The value of one hex digit in either case, or -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<Document::Color> parseColor(std::string_view text) {
    // Only "#" plus 6 or 9-1=8 hex digits, i.e. "#RRGGBB" or "#RRGGBBAA"; any other length fails
    // before digits are read.
    if ((text.size() != 7 && text.size() != 9) || text.front() != '#') {
        return std::nullopt;
    }
    // Alpha starts at 1, so a six-digit colour is opaque.
    Document::Color color{0, 0, 0, 1};
    // Reads pairs after '#': a 7-character text gives components 0 to 2, a 9-character one 0 to 3.
    // "#FF8000" gives red 1, green 128/255 (about 0.502), blue 0, alpha 1.
    for (std::size_t component = 0; component * 2 + 1 < text.size(); ++component) {
        int high = hexDigit(text[component * 2 + 1]);
        int low = hexDigit(text[component * 2 + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        color[component] = (high * 16 + low) / 255.0;
    }
    return color;
}

// One parse of one file. It keeps a reference to the caller's file name, so it must not outlive
// that string; every error is thrown as a Failure from fail().
class Reader {
public:
    // Records every line feed's offset once so each later line lookup is a binary search.
    Reader(std::string_view xml, const std::string& fileName) : xml_(xml), fileName_(fileName) {
        for (std::size_t i = 0; i < xml_.size(); ++i) {
            if (xml_[i] == '\n') {
                newlines_.push_back(i);
            }
        }
    }

    // Parses the whole file and checks everything, throwing Failure at the first problem; nothing
    // partial is returned.
    std::shared_ptr<Document> read() {
        pugi::xml_document xml;
        // No conversion of the input: offsets stay offsets into `xml_` for line numbers.
        auto parsed =
            xml.load_buffer(xml_.data(), xml_.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!parsed) {
            throw Failure{fileName_ + ":" + std::to_string(lineAt(parsed.offset)) +
                          ": malformed XML: " + parsed.description()};
        }
        pugi::xml_node root;
        // A node that is not an element, or a second element, fails. Without any element `root`
        // stays null, its name is empty, and the check below reports "the file".
        for (auto node : xml.children()) {
            if (node.type() != pugi::node_element || root) {
                fail(node, "the file must hold one <storyboard> element and nothing else");
            }
            root = node;
        }
        if (std::string_view(root.name()) != "storyboard") {
            fail(root, "the file's element must be <storyboard>");
        }
        // The storyboard element accepts no attributes at all.
        allowAttributes(root, {});
        auto document = std::make_shared<Document>();
        document->fileName = fileName_;
        std::map<std::string, std::size_t> identifiers;  // scene identifier -> line
        for (auto node : elementsOf(root)) {
            if (std::string_view(node.name()) != "scene") {
                fail(node, "unknown element in <storyboard>; expected <scene>");
            }
            auto scene = readScene(node);
            if (auto [first, added] = identifiers.emplace(scene.identifier, lineOf(node)); !added) {
                fail(node, "duplicate scene identifier " + quoted(scene.identifier) +
                               firstAt(first->second));
            }
            document->scenes.push_back(std::move(scene));
        }
        // A storyboard element with no children fails here, naming the storyboard element.
        if (document->scenes.empty()) {
            fail(root, "no <scene>");
        }
        return document;
    }

private:
    // Views of the scene being read: id -> kind and line, and the ids that say
    // translatesAutoresizingMaskIntoConstraints themselves.
    struct SceneViews {
        // Kind and line per id, so actions can check their source is a button and duplicates can
        // name the first line.
        std::map<std::string, std::pair<Document::ViewKind, std::size_t>> byId;
        // Views whose own attribute sets translatesAutoresizingMaskIntoConstraints;
        // resolveTranslates leaves these as given.
        std::set<std::string> translatesGiven;
    };

    // The line, counted from 1, that holds the byte at `offset`.
    std::size_t lineAt(std::ptrdiff_t offset) const {
        auto end = static_cast<std::size_t>(
            std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(xml_.size())));
        return 1 + static_cast<std::size_t>(
                       std::lower_bound(newlines_.begin(), newlines_.end(), end) -
                       newlines_.begin());
    }

    std::size_t lineOf(const pugi::xml_node& node) const { return lineAt(node.offset_debug()); }

    static std::string firstAt(std::size_t line) {
        return " (first at line " + std::to_string(line) + ")";
    }

    // "<file>:<line>: <tag key="value">", the key being the attribute that names the element.
    std::string where(const pugi::xml_node& node) const {
        // A null node reads as "the file"; a text node as its quoted text; an element as its tag
        // plus the first naming attribute found, in the order below.
        std::string text = fileName_ + ":" + std::to_string(lineOf(node)) + ": ";
        if (!node) {
            return text + "the file";
        }
        if (node.type() != pugi::node_element) {
            return text + "text " + quoted(node.value());
        }
        std::string name = quoted(node.name());
        // The quotes that quoted() added around the tag are taken off, leaving a tag at most 40
        // bytes long plus "..." when cut.
        text += "<" + name.substr(1, name.size() - 2);
        // Only the first of these keys present is shown, e.g. <outlet property="cameraView"> or
        // <constraint first="cam.top">.
        for (const char* key : {"identifier", "id", "property", "selector", "first"}) {
            if (auto attribute = node.attribute(key)) {
                text += std::string(" ") + key + "=" + quoted(attribute.value());
                break;
            }
        }
        return text + ">";
    }

    [[noreturn]] void fail(const pugi::xml_node& node, const std::string& problem) const {
        throw Failure{where(node) + ": " + problem};
    }

    // The element children; text between them is an error.
    std::vector<pugi::xml_node> elementsOf(const pugi::xml_node& node) const {
        // Whitespace between elements is not kept by pugixml's default parse, and neither are
        // comments, so indentation and comments pass while other text fails.
        std::vector<pugi::xml_node> elements;
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element) {
                fail(child, "unexpected text in <" + std::string(node.name()) + ">");
            }
            elements.push_back(child);
        }
        return elements;
    }

    // Each attribute must be in `allowed` and appear once; a second attribute of the same name
    // fails even if the XML parser kept both.
    void allowAttributes(const pugi::xml_node& node,
                         const std::vector<std::string_view>& allowed) const {
        std::set<std::string_view> seen;
        for (auto attribute : node.attributes()) {
            std::string_view name = attribute.name();
            if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
                fail(node, "unknown attribute " + quoted(name));
            }
            if (!seen.insert(name).second) {
                fail(node, "attribute " + quoted(name) + " given twice");
            }
        }
    }

    std::optional<std::string> optional(const pugi::xml_node& node, const char* name) const {
        auto attribute = node.attribute(name);
        // An attribute present but empty gives an empty string, not nullopt.
        return attribute ? std::optional<std::string>(attribute.value()) : std::nullopt;
    }

    // Present but empty counts as present; callers that need a non-empty value check it
    // themselves.
    std::string required(const pugi::xml_node& node, const char* name) const {
        auto value = optional(node, name);
        if (!value) {
            fail(node, "missing attribute " + quoted(name));
        }
        return *value;
    }

    [[noreturn]] void badValue(const pugi::xml_node& node, const char* name,
                               const std::string& expected) const {
        fail(node, "bad value " + quoted(node.attribute(name).value()) + " for " + quoted(name) +
                       ": expected " + expected);
    }

    // The attribute's value through `parse`, when the attribute is there. `expected` is the text
    // that says what a good value is, or a function that makes it when a value is bad.
    template <class T, class Expected>
    std::optional<T> value(const pugi::xml_node& node, const char* name,
                           const std::function<std::optional<T>(std::string_view)>& parse,
                           const Expected& expected) const {
        // Absent gives nullopt so callers choose defaults with value_or; present but unparseable
        // throws through badValue, so a returned value is always engaged when the attribute
        // exists.
        auto text = optional(node, name);
        if (!text) {
            return std::nullopt;
        }
        auto parsed = parse(*text);
        if (!parsed) {
            // A callable `expected` is only called on failure, so lists such as every content mode
            // are built only for the error message.
            if constexpr (std::is_invocable_v<const Expected&>) {
                badValue(node, name, expected());
            } else {
                badValue(node, name, expected);
            }
        }
        return parsed;
    }

    template <class T>
    std::optional<T> named(const pugi::xml_node& node, const char* name,
                           const Names<T>& names) const {
        return value<T>(
            node, name,
            [&](std::string_view text) -> std::optional<T> {
                auto found = lookUp(names, text);
                return found ? std::optional<T>(*found) : std::nullopt;
            },
            [&] { return listOf(names); });
    }

    // `high` is always included; `low` only when lowIncluded. E.g. fontSize uses 0 excluded, so
    // "0" fails with "a number from 0 (excluded) to 1000".
    std::optional<CGFloat> number(const pugi::xml_node& node, const char* name, CGFloat low,
                                  CGFloat high, bool lowIncluded = true) const {
        return value<CGFloat>(
            node, name,
            [&](std::string_view text) -> std::optional<CGFloat> {
                auto number = parseNumber(text);
                return number && (*number > low || (lowIncluded && *number == low)) &&
                               *number <= high
                           ? number
                           : std::nullopt;
            },
            [&] {
                // The bounds are printed as whole numbers.
                return "a number from " + std::to_string(static_cast<int>(low)) +
                       (lowIncluded ? "" : " (excluded)") + " to " +
                       std::to_string(static_cast<int>(high));
            });
    }

    std::optional<Document::Color> color(const pugi::xml_node& node, const char* name) const {
        return value<Document::Color>(node, name, parseColor, "#RRGGBB or #RRGGBBAA");
    }

    std::optional<CGRect> frame(const pugi::xml_node& node) const {
        return value<CGRect>(
            node, "frame",
            [](std::string_view text) -> std::optional<CGRect> {
                // Exactly four comma-separated numbers: the first three must each end at a comma
                // and the last must not, so "1,2,3" and "1,2,3,4,5" both fail. Spaces around each
                // number are allowed by parseNumber, e.g. "0, 8, 100, 200".
                std::array<CGFloat, 4> numbers{};
                for (std::size_t i = 0; i < numbers.size(); ++i) {
                    auto comma = text.find(',');
                    if ((comma == std::string_view::npos) != (i == numbers.size() - 1)) {
                        return std::nullopt;
                    }
                    auto number = parseNumber(text.substr(0, comma));
                    if (!number) {
                        return std::nullopt;
                    }
                    numbers[i] = *number;
                    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
                }
                // x and y may be negative; a negative width or height fails.
                if (numbers[2] < 0 || numbers[3] < 0) {
                    return std::nullopt;
                }
                return CGRectMake(numbers[0], numbers[1], numbers[2], numbers[3]);
            },
            "x,y,width,height with a size not negative");
    }

    // A mandatory name fails when absent; an optional one gives "" when absent. Any value present
    // must pass isName, so an empty customClass="" is an error, not the same as no attribute.
    std::string name(const pugi::xml_node& node, const char* attribute, std::string_view extra,
                     bool digitFirst, const std::string& expected, bool mandatory) const {
        auto text = mandatory ? std::optional<std::string>(required(node, attribute))
                              : optional(node, attribute);
        if (text && !isName(*text, extra, digitFirst)) {
            badValue(node, attribute, expected);
        }
        return text.value_or("");
    }

    // Reads the scene's attributes, then sorts its children: the single view is read at once,
    // while constraints, outlets and actions are kept and read only after every view of the scene
    // is known.
    Document::Scene readScene(const pugi::xml_node& node) const {
        allowAttributes(node,
                        {"identifier", "customClass", "customModule", "modalPresentationStyle"});
        Document::Scene scene;
        scene.where = where(node);
        scene.identifier = required(node, "identifier");
        // required() accepts an empty value, so emptiness is checked here.
        if (scene.identifier.empty()) {
            badValue(node, "identifier", "a name that is not empty");
        }
        scene.customClass = name(node, "customClass", "", false, "a class name", false);
        scene.customModule = name(node, "customModule", "", false, "a module name", false);
        // A module alone would give no class to name, so it needs customClass.
        if (!scene.customModule.empty() && scene.customClass.empty()) {
            fail(node, "customModule without customClass");
        }
        scene.modalPresentationStyle = named(node, "modalPresentationStyle", presentationStyles)
                                           .value_or(UIModalPresentationStyle::automatic);

        SceneViews views;
        std::vector<pugi::xml_node> constraints;
        std::vector<pugi::xml_node> outlets;
        std::vector<pugi::xml_node> actions;
        bool hasView = false;
        for (auto child : elementsOf(node)) {
            std::string_view tag = child.name();
            if (lookUp(viewKinds, tag)) {
                if (hasView) {
                    fail(child, "a scene has one view; put more views inside it");
                }
                // Constraints nested inside views are added to the same list as the scene's own.
                scene.view = readView(child, 1, views, constraints);
                hasView = true;
            } else if (tag == "constraint") {
                constraints.push_back(child);
            } else if (tag == "outlet") {
                outlets.push_back(child);
            } else if (tag == "action") {
                actions.push_back(child);
            } else {
                fail(child,
                     "unknown element in <scene>; expected a view, <constraint>, <outlet> or "
                     "<action>");
            }
        }
        if (!hasView) {
            fail(node, "no view: a scene holds one <view> (or imageView, button, label)");
        }
        // Reading constraints only now lets them name views that appear later in the file. Each
        // constraint's first view is recorded so resolveTranslates can default it to false.
        std::set<std::string> placed;
        for (const auto& child : constraints) {
            scene.constraints.push_back(readConstraint(child, views));
            placed.insert(scene.constraints.back().first);
        }
        // Must run after all constraints are read, since any of them may place a view anywhere in
        // the tree.
        resolveTranslates(scene.view, placed, views.translatesGiven);
        // Each property may be connected once per scene; the first line is kept for the error
        // message. Actions have no such check, so one selector may be wired to several buttons.
        std::map<std::string, std::size_t> properties;  // outlet property -> line
        for (const auto& child : outlets) {
            scene.outlets.push_back(readOutlet(child, views));
            const auto& outlet = scene.outlets.back();
            if (auto [first, added] = properties.emplace(outlet.property, lineOf(child)); !added) {
                fail(child, "outlet " + quoted(outlet.property) + " connected twice" +
                                firstAt(first->second));
            }
        }
        for (const auto& child : actions) {
            scene.actions.push_back(readAction(child, views));
        }
        return scene;
    }

    // `depth` is 1 for the scene's view. The view's id is entered in `views` before its subviews
    // are read, so a duplicate id among them names this one as first.
    Document::View readView(const pugi::xml_node& node, int depth, SceneViews& views,
                            std::vector<pugi::xml_node>& constraints) const {
        Document::View view;
        view.where = where(node);
        // Callers reach here only for tags found in viewKinds, so the lookup cannot be null.
        view.kind = *lookUp(viewKinds, node.name());
        auto attributes = commonViewAttributes;
        switch (view.kind) {
            case Document::ViewKind::view:
                break;
            case Document::ViewKind::imageView:
                attributes.insert(attributes.end(), {"contentMode"});
                break;
            case Document::ViewKind::button:
                attributes.insert(attributes.end(), {"title", "titleColor", "fontSize"});
                break;
            case Document::ViewKind::label:
                attributes.insert(attributes.end(), {"text", "textColor", "fontSize", "bold",
                                                     "textAlignment", "numberOfLines"});
                break;
        }
        // Attributes of other kinds are refused here, so the reads below of e.g. contentMode on a
        // label only ever find them absent and take the defaults.
        allowAttributes(node, attributes);
        // View ids may start with a digit and contain '-', unlike property and class names.
        view.id = name(node, "id", "-", true, "letters, digits, '_' and '-'", true);
        if (auto [first, added] = views.byId.emplace(view.id, std::pair(view.kind, lineOf(node)));
            !added) {
            fail(node, "duplicate id " + quoted(view.id) + firstAt(first->second.second));
        }
        view.frame = frame(node);
        view.backgroundColor = color(node, "backgroundColor");
        view.alpha = number(node, "alpha", 0, 1).value_or(1);
        view.hidden = named(node, "hidden", booleans).value_or(false);
        view.cornerRadius = number(node, "cornerRadius", 0, largestNumber).value_or(0);
        view.clipsToBounds = named(node, "clipsToBounds", booleans).value_or(false);
        view.accessibilityIdentifier = optional(node, "accessibilityIdentifier").value_or("");
        // Only an explicit value is stored now; views without one get theirs from
        // resolveTranslates once the scene's constraints are known.
        if (auto translates = named(node, "translatesAutoresizingMaskIntoConstraints", booleans)) {
            view.translatesAutoresizingMaskIntoConstraints = *translates;
            views.translatesGiven.insert(view.id);
        }
        view.contentMode =
            named(node, "contentMode", contentModes).value_or(UIViewContentMode::scaleToFill);
        // Buttons take "title" and "titleColor", labels "text" and "textColor"; plain views and
        // image views never have these allowed, so they stay empty.
        view.text =
            optional(node, view.kind == Document::ViewKind::button ? "title" : "text").value_or("");
        view.textColor =
            color(node, view.kind == Document::ViewKind::button ? "titleColor" : "textColor");
        view.fontSize = number(node, "fontSize", 0, 1000, false);
        view.bold = named(node, "bold", booleans).value_or(false);
        view.textAlignment =
            named(node, "textAlignment", textAlignments).value_or(Document::TextAlignment::left);
        // Parsed as a number, then required to be whole, e.g. "2.5" fails; 0 means as many lines
        // as needed.
        view.numberOfLines =
            static_cast<int>(value<CGFloat>(
                                 node, "numberOfLines",
                                 [](std::string_view text) -> std::optional<CGFloat> {
                                     auto number = parseNumber(text);
                                     return number && *number >= 0 && *number <= 1000 &&
                                                    *number == std::floor(*number)
                                                ? number
                                                : std::nullopt;
                                 },
                                 "a whole number from 0 to 1000")
                                 .value_or(1));

        for (auto child : elementsOf(node)) {
            std::string_view tag = child.name();
            if (tag == "constraint") {
                constraints.push_back(child);
            } else if (lookUp(viewKinds, tag)) {
                // A child of a view at the maximum depth fails, so 64 levels of views are the
                // most.
                if (depth >= maximumDepth) {
                    fail(child, "views nested more than " + std::to_string(maximumDepth) + " deep");
                }
                view.subviews.push_back(readView(child, depth + 1, views, constraints));
            } else {
                fail(child, "unknown element in a view; expected a view or <constraint>");
            }
        }
        return view;
    }

    // "<view id>.<anchor>" of the scene.
    std::pair<std::string, NSLayoutAttribute> anchor(const pugi::xml_node& node, const char* name,
                                                     const std::string& text,
                                                     const SceneViews& views) const {
        // The last dot splits id and anchor: "cam.top" gives ("cam", top). A text without a dot,
        // or with an unknown anchor, fails as a bad value.
        auto dot = text.rfind('.');
        const NSLayoutAttribute* attribute =
            dot == std::string::npos ? nullptr
                                     : lookUp(anchors, std::string_view(text).substr(dot + 1));
        if (attribute == nullptr) {
            badValue(node, name, "<view id>.<anchor>, the anchor one of " + listOf(anchors));
        }
        // Reached only with a dot, since a missing one failed above. View ids cannot contain '.',
        // so the split is never ambiguous.
        std::string id = text.substr(0, dot);
        if (!views.byId.contains(id)) {
            fail(node, std::string(name) + " " + quoted(id) + " is no view of the scene");
        }
        return {id, *attribute};
    }

    Document::Constraint readConstraint(const pugi::xml_node& node, const SceneViews& views) const {
        allowAttributes(node, {"first", "second", "constant"});
        Document::Constraint constraint;
        constraint.where = where(node);
        std::tie(constraint.first, constraint.firstAttribute) =
            anchor(node, "first", required(node, "first"), views);
        // The constant is read before second so that its absence can be checked for a one-sided
        // constraint.
        auto constant = number(node, "constant", -largestNumber, largestNumber);
        constraint.constant = constant.value_or(0);
        if (auto second = optional(node, "second")) {
            auto [id, attribute] = anchor(node, "second", *second, views);
            // A false answer from canTie fails the constraint as tying different axes.
            if (!canTie(constraint.firstAttribute, attribute)) {
                fail(node, "ties anchors of different axes");
            }
            // Two different views' same anchor is allowed; only the very same anchor on both sides
            // fails.
            if (id == constraint.first && attribute == constraint.firstAttribute) {
                fail(node, "ties an anchor to itself");
            }
            constraint.second = id;
            constraint.secondAttribute = attribute;
        } else if (!isDimension(constraint.firstAttribute) || !constant) {
            fail(node, "without second, first must be a width or height and constant is required");
        }
        return constraint;
    }

    Document::Outlet readOutlet(const pugi::xml_node& node, const SceneViews& views) const {
        allowAttributes(node, {"property", "destination"});
        Document::Outlet outlet;
        outlet.where = where(node);
        // The property must look like an identifier: no digit first, no '-' or ':'.
        outlet.property = name(node, "property", "", false, "a property name", true);
        // Any view of the scene may be the destination here; whether its class suits the outlet is
        // checked by UIStoryboard.
        outlet.destination = required(node, "destination");
        if (!views.byId.contains(outlet.destination)) {
            fail(node, "destination " + quoted(outlet.destination) + " is no view of the scene");
        }
        return outlet;
    }

    Document::Action readAction(const pugi::xml_node& node, const SceneViews& views) const {
        allowAttributes(node, {"selector", "source", "event"});
        Document::Action action;
        action.where = where(node);
        // Selectors may contain ':' but not start with a digit, e.g. "captureImageClicked:".
        action.selector =
            name(node, "selector", ":", false, "a selector such as \"retakePressed:\"", true);
        action.source = required(node, "source");
        auto source = views.byId.find(action.source);
        if (source == views.byId.end()) {
            fail(node, "source " + quoted(action.source) + " is no view of the scene");
        }
        // Only buttons are controls among the view kinds, so any other source fails, naming its
        // class, e.g. "is a UILabel, not a control".
        if (source->second.first != Document::ViewKind::button) {
            fail(node, "source " + quoted(action.source) + " is a " +
                           Document::className(source->second.first) + ", not a control");
        }
        action.event = named(node, "event", controlEvents).value_or(UIControlEvents::touchUpInside);
        return action;
    }

    // Walks the whole tree: a view whose own attribute set the value keeps it, any other is false
    // when it is the first item of some constraint and true otherwise.
    static void resolveTranslates(Document::View& view, const std::set<std::string>& placed,
                                  const std::set<std::string>& given) {
        if (!given.contains(view.id)) {
            view.translatesAutoresizingMaskIntoConstraints = !placed.contains(view.id);
        }
        for (auto& subview : view.subviews) {
            resolveTranslates(subview, placed, given);
        }
    }

    std::string_view xml_;
    const std::string& fileName_;
    std::vector<std::size_t> newlines_;  // offsets of the line feeds in `xml_`, ascending
};

// Depth-first search, parent before children; ids are unique per scene so the first match is the
// only one.
const Document::View* findView(const Document::View& view, const std::string& id) {
    if (view.id == id) {
        return &view;
    }
    for (const auto& subview : view.subviews) {
        if (const auto* found = findView(subview, id)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

// Only Failure is caught, turning it into a null document with the one-line message; success gives
// the document and an empty message. The Reader lives only within this expression, so its
// reference to `fileName` stays valid.
UIStoryboardReader::Result UIStoryboardReader::read(std::string_view xml,
                                                    const std::string& fileName) {
    try {
        return Result{Reader(xml, fileName).read(), ""};
    } catch (const Failure& failure) {
        return Result{nullptr, failure.line};
    }
}

// E.g. customModule "Quorel" and customClass "CameraViewController" give
// "Quorel.CameraViewController"; without customClass the scene is a UIViewController whatever else
// is set.
std::string UIStoryboard::Document::Scene::runtimeClassName() const {
    if (customClass.empty()) {
        return "UIViewController";
    }
    return customModule.empty() ? customClass : customModule + "." + customClass;
}

const UIStoryboard::Document::View* UIStoryboard::Document::Scene::viewWithId(
    const std::string& id) const {
    // Searches the scene's whole view tree, the scene's view included.
    return findView(view, id);
}

const UIStoryboard::Document::Scene* UIStoryboard::Document::scene(
    const std::string& identifier) const {
    // Linear search; identifiers are unique in a file, so the first match is the only one.
    auto found = std::find_if(scenes.begin(), scenes.end(),
                              [&](const Scene& scene) { return scene.identifier == identifier; });
    return found == scenes.end() ? nullptr : &*found;
}

const char* UIStoryboard::Document::className(ViewKind kind) {
    switch (kind) {
        case ViewKind::imageView:
            return "UIImageView";
        case ViewKind::button:
            return "UIButton";
        case ViewKind::label:
            return "UILabel";
        case ViewKind::view:
            break;
    }
    // Plain views, and any kind the switch does not return for, are "UIView".
    return "UIView";
}
