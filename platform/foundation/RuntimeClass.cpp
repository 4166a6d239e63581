/*
 * Implements the runtime's class records: construction, registration of outlets and actions, and
 * lookups that walk the superclass chain. Each lookup passes findInChain a callback that tests one
 * class. The walk resolves each superclass name through ClassRegistry::classNamed. It stops at the
 * first hit, at a root class, at a name the registry does not know, or after maximumDepth steps.
 */
#include "foundation/RuntimeClass.h"

#include "foundation/ClassRegistry.h"

namespace {

// Walks the class and its superclasses, nearest first, until `find` returns an entry.
template <class Entry, class Find>
const Entry* findInChain(const RuntimeClass& start, Find find) {
    const RuntimeClass* runtimeClass = &start;
    for (int depth = 0; runtimeClass != nullptr && depth < RuntimeClass::maximumDepth; ++depth) {
        if (const Entry* entry = find(*runtimeClass)) {
            return entry;
        }
        // A root class has an empty superclass name, so the walk ends without looking up an empty
        // name.
        if (runtimeClass->superclassName().empty()) {
            return nullptr;
        }
        // A superclass name the registry does not know gives null here, which ends the loop with
        // no entry.
        runtimeClass = ClassRegistry::shared().classNamed(runtimeClass->superclassName());
    }
    return nullptr;
}

template <class Map>
const typename Map::mapped_type* entryIn(const Map& map, const std::string& key) {
    // The pointer returned below points into the class's own map, so it stays valid only while
    // that map is unchanged.
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

}  // namespace

RuntimeClass::RuntimeClass(std::string name, std::string superclassName, InstanceTest isInstance,
                           Maker makeWithCoder)
    : name_(std::move(name)),
      superclassName_(std::move(superclassName)),
      isInstance_(std::move(isInstance)),
      makeWithCoder_(std::move(makeWithCoder)) {}

bool RuntimeClass::isSubclassOf(const std::string& className) const {
    // A superclass the runtime does not know still counts by its name; a root class has none.
    return findInChain<RuntimeClass>(*this, [&](const RuntimeClass& c) {
               // Matching the superclass name as well lets an unregistered superclass count: class
               // A with superclass "B" unknown to the registry still answers true for "B". The
               // empty check keeps a root class's empty superclass name from matching an empty
               // query.
               bool named = c.name() == className ||
                            (!className.empty() && c.superclassName() == className);
               return named ? &c : nullptr;
           }) != nullptr;
}

std::shared_ptr<NSObject> RuntimeClass::makeWithCoder(const NSCoder& coder) const {
    return makeWithCoder_ ? makeWithCoder_(coder) : nullptr;
}

RuntimeClass& RuntimeClass::addOutlet(std::string key, Outlet outlet) {
    // A second registration under the same key replaces the first.
    outlets_.insert_or_assign(std::move(key), std::move(outlet));
    return *this;
}

RuntimeClass& RuntimeClass::addAction(std::string selector, Action action) {
    actions_.insert_or_assign(std::move(selector), std::move(action));
    return *this;
}

const RuntimeClass::Outlet* RuntimeClass::outlet(const std::string& key) const {
    return findInChain<Outlet>(*this,
                               [&](const RuntimeClass& c) { return entryIn(c.outlets_, key); });
}

const RuntimeClass::Action* RuntimeClass::action(const std::string& selector) const {
    return findInChain<Action>(
        *this, [&](const RuntimeClass& c) { return entryIn(c.actions_, selector); });
}
