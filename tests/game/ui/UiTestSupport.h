// Shared by the user interface's tests: the small UI scene (tests/data/ui/ui.json: the music,
// the in-game overlay with both panels and the controls hint, the menu), a progress record over
// a fresh preferences folder, an in-memory social platform and a recording analytics sink in
// the service slots, and ticks on the game clock.
#pragma once

#include "game/fakes/FakeSocialPlatform.h"
#include "game/fakes/RecordingAnalyticEvents.h"
#include "support/TempFolder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentCatalogue.h"
#include "engine/runtime/Session.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/Input.h"
#include "engine/platform/Links.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UITween.h"
#include "game/analytics/IAnalyticEvents.h"
#include "game/audio/AudioComponents.h"
#include "game/audio/AudioService.h"
#include "game/audio/IAudioService.h"
#include "game/generic/ServiceLocator.h"
#include "game/player/PlayerProgress.h"
#include "game/ui/InGameUIController.h"
#include "game/ui/UIMenuController.h"
#include "game/ui/UiComponents.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace murk::testing {

inline const engine::ComponentCatalogue& UiCatalogue() {
    static engine::ComponentCatalogue catalogue;
    static const bool registered = [] {
        engine::RegisterEngineComponents(catalogue);
        RegisterUiComponents(catalogue);
        RegisterAudioComponents(catalogue);
        return true;
    }();
    (void)registered;
    return catalogue;
}

class UiTest : public ::testing::Test {
protected:
    UiTest() { engine::Screen::SetSize(1080, 1920); }
    ~UiTest() override { CloseScene(); }
    static engine::SessionSettings Settings(const TempFolder& data) {
        engine::SessionSettings settings;
        settings.assetsFolder = MURK_SOURCE_ASSETS;
        settings.dataFolder = data.Path();
        return settings;
    }

    // Loads the scene, then composes it as the game's root does: the audio service and the
    // analytics sink in their slots, a progress record over the stored values, and the two
    // controllers initialised (the menu starts its music). Preferences to seed go in first.
    void Start(bool initialize = true) {
        scene = std::make_unique<engine::Scene>();
        engine::LoadScene(*scene, std::string(MURK_TEST_DATA) + "/ui/ui.json", UiCatalogue());
        audio = Find("Music")->GetComponent<AudioService>();
        source = Find("Music")->GetComponent<engine::AudioSource>();
        inGame = Find("Canvas/InGame")->GetComponent<InGameUIController>();
        menu = Find("Canvas/Menu")->GetComponent<UIMenuController>();
        ServiceLocator<IAudioService>::Service = audio;
        ServiceLocator<IAnalyticEvents>::Service = &analytics;
        progress = std::make_unique<PlayerProgress>(social);
        if (!initialize) return;
        inGame->Initialize(*progress);
        menu->Initialize(*progress, social);
        playToken = menu->OnPlayRequested().Subscribe([this] { ++playRequests; });
    }

    // Ends the scene as a shutdown does (every component destroyed).
    void CloseScene() {
        scene.reset();
        progress.reset();
    }

    engine::SceneObject* Find(std::string_view path) const {
        engine::SceneObject* object = scene->Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    engine::Button& ButtonAt(std::string_view path) const { return *Find(path)->GetComponent<engine::Button>(); }
    engine::Text& TextAt(std::string_view path) const { return *Find(path)->GetComponent<engine::Text>(); }
    engine::UITween& TweenAt(std::string_view path) const { return *Find(path)->GetComponent<engine::UITween>(); }
    void Click(std::string_view path) const { ButtonAt(path).Click(); }

    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Input::Sample({});
            scene->Tick();
        }
    }

    // A finished game with this score, as the player's rules register it.
    void PlayGame(int score) {
        progress->StartNewMatchProgress();
        if (score > 0) progress->ChangeCurrentScore(score);
        progress->RegisterNewMatchProgress();
    }

    TempFolder folder;
    // A fresh session whose preferences store lives in folder; it ends after the scene.
    const engine::Session session{Settings(folder)};
    FakeSocialPlatform social;
    RecordingAnalyticEvents analytics;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<PlayerProgress> progress;
    AudioService* audio = nullptr;
    engine::AudioSource* source = nullptr;
    InGameUIController* inGame = nullptr;
    UIMenuController* menu = nullptr;
    int playRequests = 0;
    engine::SubscriptionToken playToken = 0;
};

}  // namespace murk::testing
