// The screen size, written by the backend when the window's drawable changes.
#include "engine/platform/Screen.h"

namespace engine {

void Screen::SetSize(int width, int height) {
    // A minimised window reports a zero size; keeping the last real one keeps cameras and
    // canvases from dividing by zero and spares the listeners a pointless relayout.
    if (width <= 0 || height <= 0) return;
    if (width == s_width && height == s_height) return;
    s_width = width;
    s_height = height;
    s_onSizeChanged.Raise(width, height);
}

}  // namespace engine
