// The sample's contact log.
#include "app/sample/SampleContactLog.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace murk {

// Reports both ends of a contact, naming the other object first and its own second; no state is
// kept between the two calls.
void SampleContactLog::OnContactBegin(engine::SceneObject& other) {
    engine::Log::Info("sample: {} entered {}", other.Name(), Object().Name());
}

void SampleContactLog::OnContactEnd(engine::SceneObject& other) {
    engine::Log::Info("sample: {} left {}", other.Name(), Object().Name());
}

}  // namespace murk
