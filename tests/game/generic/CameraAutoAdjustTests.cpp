// The camera keeps the stage's visible width on any screen shape, sampled once a second.
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "game/generic/CameraAutoAdjust.h"
#include "game/fakes/TestStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace murk::testing {
namespace {

constexpr float SceneCameraSize = 7.0f;  // what the scene gave the camera, unlike targetSize

class CameraAutoAdjustTest : public ::testing::Test {
protected:
    // The camera and the adjustment on one object, the adjustment's fields set before its
    // creation step, as the scene loader does.
    CameraAutoAdjust& Make(int screenWidth, int screenHeight, float targetSize = 5.0f, float width = 16.0f,
                           float height = 9.0f) {
        engine::Screen::SetSize(screenWidth, screenHeight);
        engine::SceneObject& object = scene.CreateObject("Main Camera");
        camera = &object.AddComponent<engine::Camera>();
        camera->SetOrthographicSize(SceneCameraSize);
        auto owned = std::make_unique<CameraAutoAdjust>();
        owned->targetSize = targetSize;
        owned->targetScreenWidth = width;
        owned->targetScreenHeight = height;
        auto& adjust = static_cast<CameraAutoAdjust&>(object.AttachUncreated(std::move(owned)));
        scene.CreateComponents({&adjust});
        return adjust;
    }
    void StepFor(float seconds) {
        const auto ticks = static_cast<int>(std::lround(seconds / engine::Time::FrameTime()));
        for (int i = 0; i < ticks; ++i) Tick(scene);
    }
    float Size() const { return camera->OrthographicSize(); }
    float VisibleWidth() const {
        return 2.0f * Size() * static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    }

    EngineReset reset;
    engine::Scene scene;
    engine::Camera* camera = nullptr;
};

struct ShapeCase {
    const char* name;
    int width, height;
    float expectedSize;  // SceneCameraSize: left as the scene had it
};

class CameraShapes : public CameraAutoAdjustTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(CameraShapes, SizesTheCameraAtTheFirstFrameOnlyWhenTheShapeDiffers) {
    const ShapeCase& c = GetParam();
    Make(c.width, c.height);
    EXPECT_FLOAT_EQ(Size(), SceneCameraSize);  // nothing before the first frame
    Tick(scene);
    EXPECT_NEAR(Size(), c.expectedSize, 0.01f);
    if (c.expectedSize != SceneCameraSize) {
        EXPECT_NEAR(VisibleWidth(), 2.0f * 5.0f * 16.0f / 9.0f, 0.01f);
    }
    StepFor(3.0f);
    EXPECT_NEAR(Size(), c.expectedSize, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraShapes,
                         ::testing::Values(ShapeCase{"PortraitPhone", 1080, 1920, 15.80f},
                                           ShapeCase{"DesignShape", 1920, 1080, SceneCameraSize},
                                           ShapeCase{"WithinToleranceOfTheDesign", 1920, 1095, SceneCameraSize},
                                           ShapeCase{"Square", 1000, 1000, 5.0f * 16.0f / 9.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraAutoAdjustTest, FollowsAResizeWithinASecond) {
    Make(1080, 1920, 8.0f, 9.0f, 16.0f);  // the game's stage: 9 units wide in portrait
    Tick(scene);
    EXPECT_FLOAT_EQ(Size(), SceneCameraSize);  // the design shape: untouched

    engine::Screen::SetSize(1080, 2400);  // a taller phone
    StepFor(0.5f);
    EXPECT_FLOAT_EQ(Size(), SceneCameraSize);  // not sampled yet
    StepFor(0.6f);
    EXPECT_NEAR(VisibleWidth(), 9.0f, 0.001f);
    EXPECT_NEAR(Size(), 10.0f, 0.001f);

    engine::Screen::SetSize(1600, 900);  // the window turned to landscape
    StepFor(1.05f);
    EXPECT_NEAR(VisibleWidth(), 9.0f, 0.001f);
}

TEST_F(CameraAutoAdjustTest, OnWiderWindowsKeepsTheDesignedHeightWhenAskedAndTheWidthOtherwise) {
    CameraAutoAdjust& adjust = Make(1080, 1920, 8.0f, 9.0f, 16.0f);
    adjust.keepHeightOnWiderScreens = true;
    Tick(scene);
    EXPECT_FLOAT_EQ(Size(), SceneCameraSize);  // the design shape: untouched, as before

    engine::Screen::SetSize(1920, 1080);  // landscape: the whole 16-unit-high stage stays in view
    StepFor(1.05f);
    EXPECT_NEAR(Size(), 8.0f, 1e-4f);
    EXPECT_GT(VisibleWidth(), 9.0f);

    engine::Screen::SetSize(1080, 2400);  // taller than the design: the width is kept as ever
    StepFor(1.05f);
    EXPECT_NEAR(VisibleWidth(), 9.0f, 0.001f);

    adjust.keepHeightOnWiderScreens = false;  // the plain rule keeps the width even in landscape
    engine::Screen::SetSize(1920, 1080);
    StepFor(1.05f);
    EXPECT_NEAR(VisibleWidth(), 9.0f, 0.001f);
}

TEST_F(CameraAutoAdjustTest, FollowsADriftOnceItAddsUpAgainstTheLastAdjustment) {
    // Design ratio 0.5; each step is within 0.01 of the last check, not of the last adjustment.
    Make(1000, 500, 5.0f, 2.0f, 1.0f);
    const int heights[] = {505, 509, 510};
    for (int height : heights) {
        engine::Screen::SetSize(1000, height);
        StepFor(1.0f);
        EXPECT_FLOAT_EQ(Size(), SceneCameraSize) << "at " << height;
    }
    engine::Screen::SetSize(1000, 512);
    StepFor(1.0f);
    EXPECT_NEAR(Size(), 5.0f * 0.512f / 0.5f, 1e-4f);
}

TEST_F(CameraAutoAdjustTest, StopsForGoodOnceACheckFindsItDisabled) {
    CameraAutoAdjust& adjust = Make(1000, 500, 5.0f, 2.0f, 1.0f);
    Tick(scene);
    StepFor(0.5f);
    // Off and on again between two checks: it goes on.
    adjust.SetEnabled(false);
    StepFor(0.2f);
    adjust.SetEnabled(true);
    engine::Screen::SetSize(1000, 600);
    StepFor(0.5f);
    EXPECT_NEAR(Size(), 6.0f, 1e-4f);

    // Off at a check: it ends, and enabling it later does not bring it back.
    adjust.SetEnabled(false);
    StepFor(1.0f);
    adjust.SetEnabled(true);
    engine::Screen::SetSize(1000, 800);
    StepFor(3.0f);
    EXPECT_NEAR(Size(), 6.0f, 1e-4f);
}

TEST_F(CameraAutoAdjustTest, AMinimisedWindowLeavesTheCameraAlone) {
    Make(1080, 1920);
    Tick(scene);
    const float portrait = Size();
    engine::Screen::SetSize(0, 0);
    StepFor(2.0f);
    EXPECT_FLOAT_EQ(Size(), portrait);
    EXPECT_TRUE(std::isfinite(Size()));
}

TEST_F(CameraAutoAdjustTest, RefusesSceneDataItCannotWorkWith) {
    EXPECT_THROW(Make(1080, 1920, 5.0f, 0.0f, 9.0f), std::invalid_argument);
    EXPECT_THROW(Make(1080, 1920, 5.0f, 16.0f, 0.0f), std::invalid_argument);

    engine::SceneObject& lonely = scene.CreateObject("No Camera");
    auto& adjust = static_cast<CameraAutoAdjust&>(lonely.AttachUncreated(std::make_unique<CameraAutoAdjust>()));
    EXPECT_THROW(scene.CreateComponents({&adjust}), std::invalid_argument);
}

}  // namespace
}  // namespace murk::testing
