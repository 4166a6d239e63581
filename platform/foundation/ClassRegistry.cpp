/*
 * Keeps every registered RuntimeClass in an append-only vector under one mutex. Lookups scan
 * newest first, so a re-registration shadows the earlier one without removing it. classOf
 * considers each class still in force that accepts the object and picks the one with the longest
 * superclass chain. NSObject is registered during static initialization as the root.
 */
#include "foundation/ClassRegistry.h"

#include <algorithm>

namespace {

// The root of every hierarchy the runtime knows.
[[maybe_unused]] const bool registeredNSObject =
    ClassRegistry::shared().registerClass(runtimeClassOf<NSObject>("NSObject", ""));

}  // namespace

ClassRegistry& ClassRegistry::shared() {
    // Never destroyed: classes are looked up from any thread until the process ends.
    static ClassRegistry* const registry = new ClassRegistry();
    return *registry;
}

bool ClassRegistry::registerClass(RuntimeClass runtimeClass) {
    // The entry is allocated before the lock is taken, and the unique_ptr keeps returned pointers
    // stable as the vector grows.
    auto entry = std::make_unique<RuntimeClass>(std::move(runtimeClass));
    std::lock_guard lock(mutex_);
    classes_.push_back(std::move(entry));
    return true;
}

const RuntimeClass* ClassRegistry::classNamed(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return classNamedLocked(name);
}

const RuntimeClass* ClassRegistry::classNamedLocked(const std::string& name) const {
    // The latest registration under a name is the one in force.
    auto found = std::find_if(
        classes_.rbegin(), classes_.rend(),
        [&](const std::unique_ptr<RuntimeClass>& entry) { return entry->name() == name; });
    return found == classes_.rend() ? nullptr : found->get();
}

const RuntimeClass* ClassRegistry::classOf(const NSObject& object) const {
    std::lock_guard lock(mutex_);
    const RuntimeClass* best = nullptr;
    int bestDepth = -1;
    for (const auto& entry : classes_) {
        // Shadowed entries are skipped: of two "Foo" registrations, only the later one counts.
        if (classNamedLocked(entry->name()) != entry.get() || !entry->isInstance(object)) {
            continue;
        }
        // The most derived class has the longest superclass chain.
        int depth = 0;
        // The loop counts steps until a class has an empty superclass name or an unregistered
        // superclass, capped at maximumDepth so a cycle of names ends. For example, X :
        // UIViewController : NSObject gives 2, and NSObject gives 0.
        for (const RuntimeClass* c = entry.get();
             c != nullptr && !c->superclassName().empty() && depth < RuntimeClass::maximumDepth;
             c = classNamedLocked(c->superclassName())) {
            ++depth;
        }
        // Because the test is strict, a tie keeps the class registered earlier.
        if (depth > bestDepth) {
            best = entry.get();
            bestDepth = depth;
        }
    }
    return best;
}

bool ClassRegistry::isKindOfClass(const NSObject& object, const std::string& className) const {
    const RuntimeClass* runtimeClass = classNamed(className);
    // Only the named class's own instance test decides the answer; superclass names play no part.
    return runtimeClass != nullptr && runtimeClass->isInstance(object);
}

std::vector<std::string> ClassRegistry::classNames() const {
    std::vector<std::string> names;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : classes_) {
            names.push_back(entry->name());
        }
    }
    std::sort(names.begin(), names.end());
    // Shadowed registrations leave duplicate names, which are removed here.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
