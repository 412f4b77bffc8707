// The composition root refuses a scene that leaves out what it composes, naming the field,
// instead of crashing on the first use.
#include "engine/scene/Scene.h"
#include "game/generic/GameContextRoot.h"
#include "game/generic/ServiceLocator.h"
#include "game/audio/IAudioService.h"
#include "game/elements/spawning/IWaveInfoService.h"
#include "game/fakes/TestStage.h"

#include <gmock/gmock.h>

#include <memory>
#include <stdexcept>

namespace murk::testing {
namespace {

TEST(GameContextRoot, ASceneWithoutItsReferencesIsRefusedByName) {
    EngineReset reset;
    engine::Scene scene;
    engine::SceneObject& object = scene.CreateObject("GameRoot");
    auto& root = static_cast<GameContextRoot&>(object.AttachUncreated(std::make_unique<GameContextRoot>()));
    try {
        scene.CreateComponents({&root});
        FAIL() << "the root composed a game without its character";
    } catch (const std::invalid_argument& refused) {
        EXPECT_STREQ(refused.what(), "GameContextRoot on \"GameRoot\": _mainCharacter is not set in the scene");
    }
    // Refused before anything was composed: no service slot was written, no input was added.
    EXPECT_EQ(ServiceLocator<IAudioService>::Service, nullptr);
    EXPECT_EQ(ServiceLocator<IWaveInfoService>::Service, nullptr);
    EXPECT_EQ(object.Components().size(), 1u);
}

}  // namespace
}  // namespace murk::testing
