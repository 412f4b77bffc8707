// The screen (window drawable) size in pixels, kept current by the backend.
#pragma once

#include "engine/core/Event.h"

namespace engine {

class Screen {
public:
    static int Width() { return s_width; }
    static int Height() { return s_height; }
    static void SetSize(int width, int height);
    static Event<int, int>& OnSizeChanged() { return s_onSizeChanged; }

private:
    inline static int s_width = 1080;
    inline static int s_height = 1920;
    inline static Event<int, int> s_onSizeChanged;
};

}  // namespace engine
