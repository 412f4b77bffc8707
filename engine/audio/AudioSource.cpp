// Audio source: the state lives here and is mirrored to a backend channel when a backend is
// set, so a headless run or a unit test without any backend still knows what plays and how loud.
#include "engine/audio/AudioSource.h"

#include "engine/backend/Backend.h"

#include <algorithm>

namespace engine {

namespace {
const AudioSource* s_current = nullptr;
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    if (m_channel >= 0 && m_channelOwner == Backend::Current()) m_channelOwner->SetChannelVolume(m_channel, volume);
}

void AudioSource::Play() {
    ReleaseChannel();
    volume = std::clamp(volume, 0.0f, 1.0f);
    m_playing = clip != nullptr;
    s_current = this;
    if (!m_playing) return;
    if (Backend* backend = Backend::Current()) {
        m_channel = backend->PlayClip(*clip, loop, volume);
        m_channelOwner = m_channel >= 0 ? backend : nullptr;
    }
}

void AudioSource::Stop() {
    ReleaseChannel();
    m_playing = false;
}

const AudioSource* AudioSource::Current() { return s_current; }

void AudioSource::OnCreate() {
    if (playOnCreate) Play();
}

void AudioSource::OnDestroy() {
    Stop();
    if (s_current == this) s_current = nullptr;
}

AudioSource::~AudioSource() {
    if (s_current == this) s_current = nullptr;
}

// Only the backend that handed out the channel may be told to stop it: after a backend
// switch the number means nothing to the new one.
void AudioSource::ReleaseChannel() {
    if (m_channel >= 0 && m_channelOwner == Backend::Current() && m_channelOwner) m_channelOwner->StopChannel(m_channel);
    m_channel = -1;
    m_channelOwner = nullptr;
}

}  // namespace engine
