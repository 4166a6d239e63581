/*
 * Answers class questions about an object by asking the shared class registry.
 */
#include "foundation/NSObject.h"

#include "foundation/ClassRegistry.h"

bool NSObject::isKindOfClass(const char* className) const {
    // A null name is answered false here, before the registry is asked.
    return className != nullptr && ClassRegistry::shared().isKindOfClass(*this, className);
}

std::string NSObject::className() const {
    const RuntimeClass* runtimeClass = ClassRegistry::shared().classOf(*this);
    return runtimeClass != nullptr ? runtimeClass->name() : "NSObject";
}
