// The pointer a ServiceLocator holds. It reads and writes as a plain pointer, and it empties
// itself at every engine session's start and end: a run or a test that ends early (a scene it
// refused, a failed check) cannot leave the next one a service that points at freed memory,
// and nobody has to remember to reset a slot by hand.
#pragma once

#include "engine/runtime/Session.h"

namespace murk {

template <class T>
class ServiceSlot {
public:
    ServiceSlot() {
        engine::Session::AddClearStep([this] { _service = nullptr; });
    }
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

    ServiceSlot& operator=(T* service) {
        _service = service;
        return *this;
    }

    operator T*() const { return _service; }
    T* operator->() const { return _service; }
    T& operator*() const { return *_service; }

private:
    T* _service = nullptr;
};

}  // namespace murk
