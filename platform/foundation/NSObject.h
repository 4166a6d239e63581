#pragma once

#include <memory>
#include <string>

// The thread of the subclass.
// The root of the classes that the object runtime knows by name (views, view controllers,
// alert actions, the frameworks' own classes). Always owned by a std::shared_ptr.
class NSObject : public std::enable_shared_from_this<NSObject> {
public:
    NSObject() = default;
    virtual ~NSObject() = default;
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;

    // "Is this object of class `className` or of a subclass of it", for any class registered with
    // the object runtime; false for a name the runtime does not know.
    bool isKindOfClass(const char* className) const;
    // The name of the most derived class the object runtime knows this object as ("NSObject"
    // when it knows none more derived).
    std::string className() const;

protected:
    // shared_from_this() as the subclass's own type.
    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    std::weak_ptr<T> weakAs() {
        return sharedAs<T>();
    }
};
