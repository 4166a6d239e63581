#include "Start.h"

#include "foundation/ClassRegistry.h"

namespace {

// Listed when the library loads, as a root class under its module-qualified name, with no
// initializer from an archive, no outlets and no actions.
[[maybe_unused]] const bool registered =
    ClassRegistry::shared().registerClass(runtimeClassOf<Start>("Quillanstrove.Start", ""));

}  // namespace
