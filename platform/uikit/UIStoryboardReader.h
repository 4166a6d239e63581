#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "uikit/UIStoryboardDocument.h"

// Any thread (no state).
// Reads storyboard XML into a checked document, or says in one line what is wrong: the file, the
// line and the element at fault. Never trusts its input: any bytes give one or the other.
class UIStoryboardReader {
public:
    struct Result {
        std::shared_ptr<const UIStoryboard::Document> document;  // null on failure
        std::string error;                                       // empty on success
    };
    // `fileName` names the file in the document and in the error.
    static Result read(std::string_view xml, const std::string& fileName);
};
