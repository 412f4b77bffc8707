// A weak handle to a component of another object that may be destroyed first (a spawned
// object in a spawning system's list, say). Reads empty from the moment its object is
// destroyed, so it never dangles.
#pragma once

#include <memory>

namespace engine {

class Component;

namespace detail {
// Shared between a component and every WeakRef to it; the component clears it when destroyed.
struct Lifetime {
    Component* component = nullptr;
};
}  // namespace detail

template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    explicit WeakRef(T* component);  // defined in Component.h

    T* Get() const { return m_lifetime && m_lifetime->component ? m_target : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = WeakRef{}; }

private:
    std::shared_ptr<const detail::Lifetime> m_lifetime;
    T* m_target = nullptr;
};

}  // namespace engine
