// Renders a draw list offscreen with SDL's software renderer and writes it as a PNG. Both
// backends save screenshots this way, so a headless run and a window show the same picture.
// Needs no window, no video subsystem, and no GPU.
#pragma once

#include "engine/backend/Backend.h"

#include <string>

namespace engine {

// False with a reason naming the file when the picture could not be made or written.
bool SaveSoftwareScreenshot(const DrawList& frame, int width, int height, const std::string& path,
                            std::string& error);

}  // namespace engine
