// The frame builder: turns the scene into one frame's draw list, world first (sprite
// renderers by sorting layer, order in layer, then hierarchy order, seen through the main
// camera) and then the UI (canvases by sort order, each drawn depth-first).
#pragma once

#include "engine/backend/Backend.h"

namespace engine {

class Scene;

// Rewrites `out` for a screen of the given size, reusing its storage, the strings of its text
// labels included: in steady state it allocates nothing.
void BuildDrawList(const Scene& scene, int screenWidth, int screenHeight, DrawList& out);

}  // namespace engine
