#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

class NSCoder;
class NSObject;

// Any thread (immutable once registered).
// One class as the object runtime knows it: its name, its superclass, how to make an instance
// from an archive, and its outlets and actions by key and selector. Outlets and actions are
// looked up through the superclass chain.
class RuntimeClass {
public:
    struct Outlet {
        std::string expectedClass;  // the class the connected object must be of (or a subclass)
        bool weak = true;
        // Stores the connected object into `owner`.
        std::function<void(NSObject& owner, const std::shared_ptr<NSObject>& value)> set;
    };
    struct Action {
        // Calls the action on `target` with the sender.
        std::function<void(NSObject& target, const std::shared_ptr<NSObject>& sender)> invoke;
    };
    using Maker = std::function<std::shared_ptr<NSObject>(const NSCoder& coder)>;
    using InstanceTest = std::function<bool(const NSObject& object)>;

    // Deeper than any real hierarchy; a walk up the superclass chain stops there, so that a
    // superclass loop cannot run forever.
    static constexpr int maximumDepth = 64;

    RuntimeClass(std::string name, std::string superclassName, InstanceTest isInstance, Maker makeWithCoder = {});

    const std::string& name() const { return name_; }
    // Empty for a root class.
    const std::string& superclassName() const { return superclassName_; }
    // Whether the object is of this class or a subclass (a dynamic_cast test).
    bool isInstance(const NSObject& object) const { return isInstance_(object); }
    // Whether this class is `className` or a subclass of it: the name is this class's, or one
    // in its chain of superclass names.
    bool isSubclassOf(const std::string& className) const;
    // A new instance made by its archive initializer; none for a class that has none.
    std::shared_ptr<NSObject> makeWithCoder(const NSCoder& coder) const;

    RuntimeClass& addOutlet(std::string key, Outlet outlet);
    RuntimeClass& addAction(std::string selector, Action action);

    // This class's own entries, then the superclass chain's; null when none has it.
    const Outlet* outlet(const std::string& key) const;
    const Action* action(const std::string& selector) const;

private:
    std::string name_;
    std::string superclassName_;
    InstanceTest isInstance_;
    Maker makeWithCoder_;
    std::map<std::string, Outlet> outlets_;
    std::map<std::string, Action> actions_;
};
