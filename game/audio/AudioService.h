// The game's only sound: the menu music and the game music on one audio source, a lower
// volume while the score panel shows after a death, and a mute switch. The switch is read from
// the preferences when the service is created (so it must be created before the composition
// root initialises the menu) and written back when it is destroyed; muting only silences, the
// music goes on underneath.
//
// Scene data ("AudioService"):
//   _audioSource          {"ref": ...} AudioSource that plays the music (looping)
//   _startScreenClip      "music/menu_loop.ogg"
//   _gameStartedClip      "music/game_loop.ogg"
//   _lowVolumeInGame      0..1, while the score panel shows after a death
//   _normalVolumeInGame   0..1, during play
//   _volumeInStartScreen  0..1, in the menu
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/data/Assets.h"
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "game/audio/IAudioService.h"

namespace murk {

class AudioService : public engine::Component, public IAudioService {
public:
    static constexpr const char* IsAudioMutedKey = "IsAudioMuted";

    engine::AudioSource* _audioSource = nullptr;
    const engine::AudioClip* _startScreenClip = nullptr;
    const engine::AudioClip* _gameStartedClip = nullptr;
    float _lowVolumeInGame = 0.2f;
    float _normalVolumeInGame = 0.6f;
    float _volumeInStartScreen = 0.8f;

    static void DescribeFields(engine::FieldList<AudioService>& f) {
        f.Add("_audioSource", &AudioService::_audioSource);
        f.Add("_startScreenClip", &AudioService::_startScreenClip);
        f.Add("_gameStartedClip", &AudioService::_gameStartedClip);
        f.Add("_lowVolumeInGame", &AudioService::_lowVolumeInGame);
        f.Add("_normalVolumeInGame", &AudioService::_normalVolumeInGame);
        f.Add("_volumeInStartScreen", &AudioService::_volumeInStartScreen);
    }

    void PlayStartScreenClip() override;
    void PlayGameStartedClip() override;
    void SetLowVolumeInGame() override;
    void ResetNormalVolumeInGame() override;
    void SetAudioActivation(bool isActive) override;
    bool IsAudioActive() const override;

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Play(const engine::AudioClip* clip, float volume);
    void SetVolume(float volume);

    bool _isAudioMuted = false;
    bool _loaded = false;  // the setting was read at creation
    float _notMutedVolume = 0.0f;
};

}  // namespace murk
