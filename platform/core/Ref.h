#pragma once
// Ref<T>: a reference to a scene object or a component that reads as absent once the object
// has been destroyed. Copies share the object's lifetime token, so a Ref never dangles.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace tv {

class SceneObject;
class Component;

struct Lifetime {
    bool alive = true;
};
using LifetimeToken = std::shared_ptr<Lifetime>;

const LifetimeToken& LifetimeOf(const SceneObject* object);
const LifetimeToken& LifetimeOf(const Component* component);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? LifetimeOf(target) : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or nullptr once it is gone.
    T* Get() const { return (ptr_ && life_ && life_->alive) ? ptr_ : nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsAlive(); }
    // Callers check the Ref first; a dead Ref gives nullptr here.
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    // Set at all, even if its target has gone since.
    bool IsSet() const { return ptr_ != nullptr; }
    void Reset() { ptr_ = nullptr; life_.reset(); }

    // The same target seen as another component type, or an empty Ref.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    // Identity: two Refs are equal when they were made from the same target.
    friend bool operator==(const Ref& a, const Ref& b) { return a.ptr_ == b.ptr_; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* ptr_ = nullptr;
    LifetimeToken life_;
};

}  // namespace tv
