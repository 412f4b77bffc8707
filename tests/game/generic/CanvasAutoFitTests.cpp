// The UI's reference layout stays whole on screen: taller screens scale it by width, wider
// ones by height, and a window resized either way is followed at the next frame.
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/generic/CanvasAutoFit.h"
#include "game/fakes/TestStage.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace murk::testing {
namespace {

struct FitCase {
    const char* name;
    int width, height;
    float scale;  // canvas units to pixels
};

class CanvasFit : public ::testing::TestWithParam<FitCase> {
protected:
    EngineReset reset;
    engine::Scene scene;
};

TEST_P(CanvasFit, TheReferenceLayoutFitsInsideTheScreen) {
    const FitCase& c = GetParam();
    engine::SceneObject& object = scene.CreateObject("Canvas");
    engine::Canvas& canvas = object.AddComponent<engine::Canvas>();
    canvas.referenceResolution = {1080.0f, 1920.0f};
    engine::Screen::SetSize(c.width, c.height);
    object.AddComponent<CanvasAutoFit>();
    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f);
    EXPECT_LE(1080.0f * canvas.ScaleFactor(), static_cast<float>(c.width) + 0.01f);
    EXPECT_LE(1920.0f * canvas.ScaleFactor(), static_cast<float>(c.height) + 0.01f);

    // Turned the other way: followed at the next frame.
    engine::Screen::SetSize(c.height, c.width);
    Tick(scene);
    EXPECT_LE(1080.0f * canvas.ScaleFactor(), static_cast<float>(c.height) + 0.01f);
    EXPECT_LE(1920.0f * canvas.ScaleFactor(), static_cast<float>(c.width) + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasFit,
                         ::testing::Values(FitCase{"Reference", 1080, 1920, 1.0f},
                                           FitCase{"HalfWindow", 540, 960, 0.5f},
                                           FitCase{"TallPhone", 1080, 2400, 1.0f},
                                           FitCase{"Tablet", 1200, 1600, 1600.0f / 1920.0f},
                                           FitCase{"Landscape", 900, 700, 700.0f / 1920.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasAutoFit, RefusesAnObjectWithoutACanvas) {
    EngineReset reset;
    engine::Scene scene;
    engine::SceneObject& object = scene.CreateObject("NotACanvas");
    EXPECT_THROW(object.AddComponent<CanvasAutoFit>(), std::invalid_argument);
}

}  // namespace
}  // namespace murk::testing
