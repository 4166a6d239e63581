// A host that embeds Quorel and not Quillanstrove: it draws a rectangle with UIUtilities on a
// view of its own and reports, one "key: value" line each, how many subviews the view then has
// and the file names of everything loaded.
#include <cstdio>

#include "LoadedObjects.h"
#include "Quorel/UIUtilities.h"
#include "uikit/UIColor.h"
#include "uikit/UIView.h"

int main() {
    const auto view = UIView::create(CGRectMake(0, 0, 100, 100));
    UIUtilities::addRectangle(CGRectMake(10, 10, 30, 40), *view, UIColor::redColor());
    std::printf("subviews: %zu\n", view->subviews().size());
    std::printf("objects: %s\n", loadedObjectNames().c_str());
    return 0;
}
