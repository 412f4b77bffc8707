// The music and its mute switch.
#include "game/audio/AudioService.h"

#include "engine/platform/Preferences.h"
#include "engine/scene/SceneObject.h"

#include <fmt/format.h>

#include <stdexcept>

namespace murk {

void AudioService::OnCreate() {
    if (!_audioSource)
        throw std::invalid_argument(
            fmt::format("AudioService on \"{}\": _audioSource is not set in the scene", Object().Name()));
    // Only exactly 1 means muted: a missing key or any other value plays.
    _isAudioMuted = engine::Preferences::GetInt(IsAudioMutedKey, 0) == 1;
    _loaded = true;
}

void AudioService::OnDestroy() {
    // A service that refused the scene never read the setting: it must not overwrite it.
    if (!_loaded) return;
    // Stored here only; the store writes itself out at a normal shutdown.
    engine::Preferences::SetInt(IsAudioMutedKey, _isAudioMuted ? 1 : 0);
}

void AudioService::Play(const engine::AudioClip* clip, float volume) {
    _audioSource->SetClip(clip);
    // The volume goes in before the clip starts, so not even the first moment of a muted
    // player's music is heard at the previous volume.
    SetVolume(volume);
    _audioSource->Play();
}

void AudioService::PlayStartScreenClip() { Play(_startScreenClip, _volumeInStartScreen); }

void AudioService::PlayGameStartedClip() { Play(_gameStartedClip, _normalVolumeInGame); }

void AudioService::SetLowVolumeInGame() { SetVolume(_lowVolumeInGame); }

void AudioService::ResetNormalVolumeInGame() { SetVolume(_normalVolumeInGame); }

void AudioService::SetAudioActivation(bool isActive) {
    _isAudioMuted = !isActive;
    // Back on, the volume of the current moment returns (menu, play, or low after a death).
    SetVolume(_notMutedVolume);
}

bool AudioService::IsAudioActive() const { return !_isAudioMuted; }

void AudioService::SetVolume(float volume) {
    _notMutedVolume = volume;
    _audioSource->SetVolume(_isAudioMuted ? 0.0f : volume);
}

}  // namespace murk
