// The silent, windowless backend.
#include "engine/backend/HeadlessBackend.h"

#include "engine/backend/SoftwareScreenshot.h"
#include "engine/data/Assets.h"
#include "engine/platform/Screen.h"

#include <algorithm>

namespace engine {

// Keeps in memory what a window and a sound device would otherwise show: the size, a count of
// presented frames and a record per started clip. The size is also passed to Screen, and
// screenshots are rendered from the given draw list at that size.
HeadlessBackend::HeadlessBackend(int width, int height) : m_width(width), m_height(height) {
    Screen::SetSize(width, height);
}

// Updates both copies of the size together, so that screenshots and readers of Screen agree.
void HeadlessBackend::Resize(int width, int height) {
    m_width = width;
    m_height = height;
    Screen::SetSize(width, height);
}

BackendEvents HeadlessBackend::Poll(InputFrame& /*input*/) { return {}; }

void HeadlessBackend::Present(const DrawList& /*frame*/) { ++m_presents; }

bool HeadlessBackend::SaveScreenshot(const DrawList& frame, const std::string& path, std::string& error) {
    return SaveSoftwareScreenshot(frame, m_width, m_height, path, error);
}

// The handle is the index of the new record, so the first clip gets 0.
int HeadlessBackend::PlayClip(const AudioClip& clip, bool loop, float volume) {
    m_channels.push_back({clip.path, loop, std::clamp(volume, 0.0f, 1.0f), true});
    return static_cast<int>(m_channels.size()) - 1;
}

void HeadlessBackend::SetChannelVolume(int channel, float volume) {
    if (channel >= 0 && channel < static_cast<int>(m_channels.size()))
        m_channels[static_cast<std::size_t>(channel)].volume = std::clamp(volume, 0.0f, 1.0f);
}

// Only clears the flag; the record stays, so other handles keep their index.
void HeadlessBackend::StopChannel(int channel) {
    if (channel >= 0 && channel < static_cast<int>(m_channels.size()))
        m_channels[static_cast<std::size_t>(channel)].playing = false;
}

// Null for a handle outside the list, -1 included.
const HeadlessBackend::ChannelState* HeadlessBackend::Channel(int handle) const {
    if (handle < 0 || handle >= static_cast<int>(m_channels.size())) return nullptr;
    return &m_channels[static_cast<std::size_t>(handle)];
}

// engine::Links remembers every link for the run report; a headless run opens none.
void HeadlessBackend::OpenUrl(const std::string& /*url*/) {}

std::unique_ptr<Backend> CreateHeadlessBackend(int width, int height) {
    return std::make_unique<HeadlessBackend>(width, height);
}

}  // namespace engine
