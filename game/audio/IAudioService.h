// The game's background music, with a lower volume while the score panel shows and a mute
// switch that survives a restart.
#pragma once

namespace murk {

class IAudioService {
public:
    virtual ~IAudioService() = default;
    virtual void PlayStartScreenClip() = 0;
    virtual void PlayGameStartedClip() = 0;
    virtual void SetLowVolumeInGame() = 0;
    virtual void ResetNormalVolumeInGame() = 0;
    virtual void SetAudioActivation(bool isActive) = 0;
    virtual bool IsAudioActive() const = 0;
};

}  // namespace murk
