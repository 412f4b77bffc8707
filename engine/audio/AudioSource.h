// An audio source: a clip, play from the start, volume 0..1, loop. The backend mirrors its state
// (SDL2_mixer on the desktop, silently in headless runs, where tests read what plays at which
// volume).
#pragma once

#include "engine/data/Assets.h"
#include "engine/scene/Component.h"

namespace engine {

class Backend;

class AudioSource : public Component {
public:
    const AudioClip* clip = nullptr;
    float volume = 1.0f;
    bool loop = true;
    bool playOnCreate = false;

    const AudioClip* Clip() const { return clip; }
    void SetClip(const AudioClip* c) { clip = c; }
    float Volume() const { return volume; }
    void SetVolume(float v);
    void Play();   // from the start
    void Stop();
    bool IsPlaying() const { return m_playing; }

    // The most recently played source, for the run report.
    static const AudioSource* Current();

    void OnCreate() override;
    void OnDestroy() override;
    ~AudioSource() override;

private:
    void ReleaseChannel();

    bool m_playing = false;
    int m_channel = -1;
    Backend* m_channelOwner = nullptr;  // the backend that gave m_channel
};

}  // namespace engine
