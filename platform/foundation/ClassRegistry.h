#pragma once

#include <concepts>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/NSObject.h"
#include "foundation/RuntimeClass.h"

// Any thread.
// The process's object runtime: every class registered by name, the way a library's classes
// become known when it loads. A framework registers its classes from a static initializer
// (see registerRuntimeClass below), under the plain name ("CameraViewController") or a
// module-qualified one ("Quorel.PhotoViewController"). Lives for the whole process.
class ClassRegistry {
public:
    static ClassRegistry& shared();

    // Adds the class; a second class under the same name replaces the first (the last library
    // loaded wins, as on the platform). Returns true, so it can initialize a static.
    bool registerClass(RuntimeClass runtimeClass);
    // The class registered under the name, or null.
    const RuntimeClass* classNamed(const std::string& name) const;
    // The most derived registered class the object is an instance of, or null.
    const RuntimeClass* classOf(const NSObject& object) const;
    bool isKindOfClass(const NSObject& object, const std::string& className) const;
    // The names registered, sorted.
    std::vector<std::string> classNames() const;

private:
    ClassRegistry() = default;
    const RuntimeClass* classNamedLocked(const std::string& name) const;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<RuntimeClass>> classes_;  // never shrinks: entries stay valid
};

// A RuntimeClass for C++ class T (T derives from NSObject) with the given name and superclass
// name. Instances come from T's factory `T::create(const NSCoder&)` when it has one (a class that
// controls how its instances are owned), else from a constructor taking `const NSCoder&`.
// Typical use in a .cpp, registering at load time:
//   static const bool registered = ClassRegistry::shared().registerClass(
//       runtimeClassOf<CameraViewController>("CameraViewController", "UIViewController")
//           .addOutlet("cameraView", outletOf<CameraViewController, UIView>("UIView",
//                        &CameraViewController::setCameraView))
//           .addAction("captureImageClicked:",
//                      actionOf(&CameraViewController::captureImageClicked)));
template <class T>
RuntimeClass runtimeClassOf(std::string name, std::string superclassName) {
    RuntimeClass::Maker maker;
    if constexpr (requires(const NSCoder& coder) {
                      { T::create(coder) } -> std::convertible_to<std::shared_ptr<NSObject>>;
                  }) {
        maker = [](const NSCoder& coder) -> std::shared_ptr<NSObject> { return T::create(coder); };
    } else if constexpr (std::is_constructible_v<T, const NSCoder&>) {
        maker = [](const NSCoder& coder) -> std::shared_ptr<NSObject> {
            return std::make_shared<T>(coder);
        };
    }
    return RuntimeClass(
        std::move(name), std::move(superclassName),
        [](const NSObject& object) {
            if constexpr (std::is_same_v<T, NSObject>) {
                return true;
            } else {
                return dynamic_cast<const T*>(&object) != nullptr;
            }
        },
        std::move(maker));
}

// An outlet of Owner whose setter takes a std::shared_ptr<Value> (the setter decides how it
// holds it: a weak outlet keeps a std::weak_ptr).
template <class Owner, class Value>
RuntimeClass::Outlet outletOf(std::string expectedClass,
                              void (Owner::*setter)(const std::shared_ptr<Value>&),
                              bool weak = true) {
    return RuntimeClass::Outlet{
        std::move(expectedClass), weak,
        [setter](NSObject& owner, const std::shared_ptr<NSObject>& value) {
            auto* typedOwner = dynamic_cast<Owner*>(&owner);
            auto typedValue = std::dynamic_pointer_cast<Value>(value);
            if (typedOwner != nullptr && (typedValue != nullptr || value == nullptr)) {
                (typedOwner->*setter)(typedValue);
            }
        }};
}

// An action of Target taking the sender.
template <class Target>
RuntimeClass::Action actionOf(void (Target::*method)(const std::shared_ptr<NSObject>& sender)) {
    return RuntimeClass::Action{
        [method](NSObject& target, const std::shared_ptr<NSObject>& sender) {
            if (auto* typedTarget = dynamic_cast<Target*>(&target)) {
                (typedTarget->*method)(sender);
            }
        }};
}
