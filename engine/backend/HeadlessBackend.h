// The backend of headless runs and tests: no window, no audio device, no SDL video at all.
// Input arrives only through the loop's input hook; Present costs nothing, so ticks run as fast
// as the game code allows. Audio channels keep their state (clip, loop, volume, playing)
// silently, so a test can read what would be heard. Screenshots use the software renderer.
#pragma once

#include "engine/backend/Backend.h"

#include <vector>

namespace engine {

class HeadlessBackend : public Backend {
public:
    HeadlessBackend(int width, int height);

    BackendEvents Poll(InputFrame& input) override;
    int ScreenWidth() const override { return m_width; }
    int ScreenHeight() const override { return m_height; }
    bool IsRealTime() const override { return false; }

    void Present(const DrawList& frame) override;
    bool SaveScreenshot(const DrawList& frame, const std::string& path, std::string& error) override;

    int PlayClip(const AudioClip& clip, bool loop, float volume) override;
    void SetChannelVolume(int channel, float volume) override;
    void StopChannel(int channel) override;

    void OpenUrl(const std::string& url) override;
    void SetFullscreen(bool fullscreen) override { m_fullscreen = fullscreen; }
    // The screen takes another size, as a window's would on a resize (a replay's "screen").
    void Resize(int width, int height);

    // What a channel would be playing. A silent clip never ends by itself, since its length
    // is unknown without decoding it: it plays until stopped.
    struct ChannelState {
        std::string clipPath;
        bool loop = false;
        float volume = 0.0f;
        bool playing = false;
    };
    // Null for -1 and for a handle that was never given out.
    const ChannelState* Channel(int handle) const;
    int PresentCount() const { return m_presents; }
    bool Fullscreen() const { return m_fullscreen; }
    bool IsFullscreen() const override { return m_fullscreen; }

private:
    int m_width;
    int m_height;
    int m_presents = 0;
    bool m_fullscreen = false;
    // Handles are never reused, so a stale handle can never reach another clip.
    std::vector<ChannelState> m_channels;
};

}  // namespace engine
