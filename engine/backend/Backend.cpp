// The process-wide current backend, for components that reach it without being handed it.
#include "engine/backend/Backend.h"

namespace engine {

namespace {
Backend* s_current = nullptr;
}

Backend::~Backend() {
    if (s_current == this) s_current = nullptr;
}

Backend* Backend::Current() { return s_current; }

void Backend::SetCurrent(Backend* backend) { s_current = backend; }

}  // namespace engine
