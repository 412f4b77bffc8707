// The blockers live in one list for the whole process; a scene rarely holds more than one, so
// a press scans it without allocating.
#include "engine/ui/TouchBlocker.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

std::vector<const TouchBlocker*>& Blockers() {
    static std::vector<const TouchBlocker*> blockers;
    return blockers;
}

// The canvas a UI object draws with: the nearest one above it, itself included.
const Canvas* CanvasOf(const SceneObject& object) {
    for (const SceneObject* at = &object; at; at = at->Parent())
        if (const auto* canvas = at->GetComponent<Canvas>()) return canvas;
    return nullptr;
}

}  // namespace

bool TouchBlocker::Blocks(Vec2 position, const Component& under) {
    const Canvas* underCanvas = CanvasOf(under.Object());
    const int underOrder = underCanvas ? underCanvas->sortOrder : 0;
    for (const TouchBlocker* blocker : Blockers()) {
        if (&blocker->GetScene() != &under.GetScene() || blocker->Object().IsDestroyed() ||
            !blocker->IsActiveAndEnabled())
            continue;
        const Canvas* canvas = CanvasOf(blocker->Object());
        if (!canvas || canvas == underCanvas || canvas->sortOrder <= underOrder) continue;
        const auto* rect = blocker->GetComponent<UIRect>();
        if (rect && rect->ScreenRect().Contains(position)) return true;
    }
    return false;
}

void TouchBlocker::OnCreate() { Blockers().push_back(this); }

// Forgotten when destroyed and again, to be sure, when freed: a scene torn down without its
// OnDestroy callbacks must not leave a dangling entry.
void TouchBlocker::OnDestroy() { Forget(); }

TouchBlocker::~TouchBlocker() { Forget(); }

void TouchBlocker::Forget() {
    auto& blockers = Blockers();
    blockers.erase(std::remove(blockers.begin(), blockers.end(), this), blockers.end());
}

}  // namespace engine
