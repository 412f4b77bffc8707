// The real scene in windows of every shape: once the camera has followed the window, the whole
// stage (both walls, the platform and the character on it) is on screen, whether the window is
// a phone's, a very tall one or a landscape desktop one, with the night behind it from the top
// of the screen to the bottom; and the credits, which open over the
// menu at any time, cover whatever of the UI they overlap and leave the best score readable;
// and the labels of growing numbers have room for them.
#include "app/Options.h"
#include "app/Run.h"
#include "app/RunHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "game/generic/CameraAutoAdjust.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>
#include <string>
#include <string_view>
#include <utility>

namespace murk::testing {
namespace {

struct Shape {
    const char* name;
    int width, height;
};

void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name << " " << shape.width << "x" << shape.height; }

// A headless run of the main scene in `data`; its checks stand where the bot would and press
// nothing. A zero size keeps the headless default.
Options CheckedRun(const TempFolder& data, double quitAfterSeconds, int width = 0, int height = 0) {
    Options options;
    options.headless = true;
    options.seed = 1;
    options.dataDir = data.Path().string();
    options.quitAfterSeconds = quitAfterSeconds;
    options.windowWidth = width;
    options.windowHeight = height;
    options.playerName = "scenario";
    options.autoplay = true;
    return options;
}

class WindowShape : public ::testing::TestWithParam<Shape> {};

TEST_P(WindowShape, TheWholeStageIsOnScreenOnceTheCameraHasFollowedTheWindow) {
    const Shape& shape = GetParam();
    TempFolder data;
    const Options options = CheckedRun(data, 2.5, shape.width, shape.height);

    int checks = 0;
    RunHooks hooks = RunHooks::Default();
    hooks.makeAutoplay = [&](engine::Scene& scene) -> engine::Application::InputHook {
        return [&scene, &checks, shape](engine::InputFrame&) {
            // Once, after the camera's once-a-second look at the window.
            if (engine::Time::GameTime() < 1.5 || checks > 0) return;
            const engine::Camera* camera = engine::Camera::Main();
            ASSERT_NE(camera, nullptr);
            const auto onScreen = [&](std::string_view path) {
                const engine::SceneObject* object = scene.Find(path);
                ASSERT_NE(object, nullptr) << path;
                const engine::Vec2 world{object->GetTransform().Position().x, object->GetTransform().Position().y};
                const engine::Vec2 pixel = camera->WorldToScreen(world, shape.width, shape.height);
                EXPECT_GE(pixel.x, 0.0f) << path;
                EXPECT_LE(pixel.x, static_cast<float>(shape.width)) << path;
                EXPECT_GE(pixel.y, 0.0f) << path;
                EXPECT_LE(pixel.y, static_cast<float>(shape.height)) << path;
            };
            for (const char* path : {"Stage/LeftWall", "Stage/RightWall", "Stage/Platform", "Stage/Character"})
                onScreen(path);

            // The night sky and the ground go on from the top of the screen to its bottom: no
            // band of bare clear colour above or below the background's picture.
            std::vector<std::pair<float, float>> spans;  // bottom, top, in world units
            for (const char* path : {"Stage/BackgroundBelow", "Stage/Background", "Stage/BackgroundAbove"}) {
                const engine::SceneObject* object = scene.Find(path);
                ASSERT_NE(object, nullptr) << path;
                const auto* renderer = object->GetComponent<engine::SpriteRenderer>();
                ASSERT_TRUE(renderer && renderer->sprite) << path;
                const float half = renderer->sprite->WorldSize().y * std::abs(object->GetTransform().LossyScale().y) * 0.5f;
                const float y = object->GetTransform().Position().y;
                spans.emplace_back(y - half, y + half);
            }
            const float cameraY = camera->Object().GetTransform().Position().y;
            EXPECT_LE(spans[0].first, cameraY - camera->OrthographicSize()) << "bare below the ground";
            EXPECT_GE(spans[2].second, cameraY + camera->OrthographicSize()) << "bare above the sky";
            for (std::size_t i = 1; i < spans.size(); ++i)
                EXPECT_LE(spans[i].first, spans[i - 1].second) << "a gap between the background's pieces";

            // The labels that belong to the stage keep their place beside it, as on the reference
            // phone: on a taller one the score no longer climbs into the moon while the stage
            // stays centred, and on a landscape one the purse no longer flees to the far corner.
            const auto* adjust = camera->Object().GetComponent<CameraAutoAdjust>();
            ASSERT_NE(adjust, nullptr);
            const float referencePixelsPerUnit = 1920.0f / (2.0f * adjust->targetSize);
            const float cameraX = camera->Object().GetTransform().Position().x;
            for (const char* path : {"Canvas/InGame/ScoreLabel", "Canvas/Menu/BestScorePanel", "Canvas/Menu/Buttons/Title",
                                     "Canvas/Menu/BestScorePanel/LastScore/LastScoreText", "Canvas/Menu/CoinPanel"}) {
                const engine::SceneObject* object = scene.Find(path);
                ASSERT_NE(object, nullptr) << path;
                const auto* rect = object->GetComponent<engine::UIRect>();
                const engine::Vec2 atReference = rect->ScreenRectFor(1080, 1920).Center();
                const float referenceX = cameraX + (atReference.x - 540.0f) / referencePixelsPerUnit;
                const float referenceY = cameraY + (960.0f - atReference.y) / referencePixelsPerUnit;
                const engine::Vec2 at = camera->ScreenToWorld(rect->ScreenRect().Center(), shape.width, shape.height);
                EXPECT_NEAR(at.x, referenceX, 0.05f) << path << " moved away from the stage";
                EXPECT_NEAR(at.y, referenceY, 0.05f) << path << " moved over the stage";
            }
            ++checks;
        };
    };
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    const int exitCode = murk::Run(options, hooks);
    engine::Log::SetSink({});
    EXPECT_EQ(exitCode, 0);
    EXPECT_GT(checks, 0);
}

// The credits are drawn last of the game's UI: the in-game score label, which stays on from the
// first game on, once showed through them. And the game's two modal panels dim all of any window.
TEST_P(WindowShape, TheCreditsAreDrawnOverTheRestOfTheUiAndThePanelsDimTheWholeScreen) {
    const Shape& shape = GetParam();
    TempFolder data;
    const Options options = CheckedRun(data, 0.1, shape.width, shape.height);

    bool checked = false;
    RunHooks hooks = RunHooks::Default();
    hooks.makeAutoplay = [&](engine::Scene& scene) -> engine::Application::InputHook {
        return [&scene, &checked](engine::InputFrame&) {
            if (checked) return;
            checked = true;
            const engine::SceneObject* canvas = scene.Find("Canvas");
            engine::SceneObject* credits = scene.Find("Canvas/CreditsPanel");
            ASSERT_NE(canvas, nullptr);
            ASSERT_NE(credits, nullptr);
            // Drawing order is hierarchy order: nothing that draws comes after the credits.
            std::vector<const engine::SceneObject*> order;
            std::function<void(const engine::SceneObject&)> walk = [&](const engine::SceneObject& object) {
                order.push_back(&object);
                for (const engine::SceneObject* child : object.Children()) walk(*child);
            };
            walk(*canvas);
            const engine::SceneObject* last = credits;
            while (!last->Children().empty()) last = last->Children().back();
            EXPECT_EQ(order.back(), last) << "drawn after the credits: " << order.back()->Name();

            // The panel as it stands open: closed, its tween has shrunk it.
            engine::Transform& transform = credits->GetTransform();
            const engine::Vec3 closedScale = transform.LocalScale();
            transform.SetLocalScale({1.0f, 1.0f, 1.0f});
            const auto panel = credits->GetComponent<engine::UIRect>()->ScreenRect();
            transform.SetLocalScale(closedScale);
            const auto best = scene.Find("Canvas/Menu/BestScorePanel")->GetComponent<engine::UIRect>()->ScreenRect();
            const bool apart = best.y + best.h <= panel.y + 0.5f || panel.y + panel.h <= best.y + 0.5f;
            EXPECT_TRUE(apart) << "the credits cover part of the best score";

            // The explanation and the continue question dim the whole screen, not a band of it.
            for (const char* path : {"Canvas/InGame/ExplainPanel", "Canvas/InGame/ContinuePanel"}) {
                engine::SceneObject* panelObject = scene.Find(path);
                const engine::SceneObject* dimObject =
                    scene.Find(std::string(path) + (panelObject && panelObject->Name() == "ExplainPanel" ? "/ExplainDim" : "/ContinueDim"));
                ASSERT_NE(panelObject, nullptr) << path;
                ASSERT_NE(dimObject, nullptr) << path;
                engine::Transform& panelTransform = panelObject->GetTransform();
                const engine::Vec3 scale = panelTransform.LocalScale();
                panelTransform.SetLocalScale({1.0f, 1.0f, 1.0f});
                const auto dim = dimObject->GetComponent<engine::UIRect>()->ScreenRect();
                panelTransform.SetLocalScale(scale);
                EXPECT_LE(dim.x, 0.0f) << path;
                EXPECT_LE(dim.y, 0.0f) << path;
                EXPECT_GE(dim.x + dim.w, static_cast<float>(engine::Screen::Width())) << path;
                EXPECT_GE(dim.y + dim.h, static_cast<float>(engine::Screen::Height())) << path;
            }
        };
    };
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    const int exitCode = murk::Run(options, hooks);
    engine::Log::SetSink({});
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(checked);
}

// Numbers grow: the labels that show them have room for the digits a long-time player reaches
// (a bold digit is taken as 0.7 of the font size, DejaVu Sans Bold's is about 0.696), and the
// purse's number keeps off its coin picture.
TEST(NumberLabels, HaveRoomForTheDigitsOfALongTimePlayer) {
    TempFolder data;
    const Options options = CheckedRun(data, 0.1);

    bool checked = false;
    RunHooks hooks = RunHooks::Default();
    hooks.makeAutoplay = [&](engine::Scene& scene) -> engine::Application::InputHook {
        return [&scene, &checked](engine::InputFrame&) {
            if (checked) return;
            checked = true;
            struct Label {
                const char* path;
                int digits;
            };
            for (const Label label : {Label{"Canvas/Menu/CoinPanel/CoinAmountText", 5},
                                      Label{"Canvas/Menu/BestScorePanel/BestScoreText", 6},
                                      Label{"Canvas/Menu/BestScorePanel/LastScore/LastScoreText", 5},
                                      Label{"Canvas/InGame/ScoreLabel", 5}}) {
                const engine::SceneObject* object = scene.Find(label.path);
                ASSERT_NE(object, nullptr) << label.path;
                const auto* text = object->GetComponent<engine::Text>();
                ASSERT_NE(text, nullptr) << label.path;
                EXPECT_GE(object->GetComponent<engine::UIRect>()->size.x,
                          static_cast<float>(label.digits) * 0.7f * text->fontSize)
                    << label.path << " has no room for " << label.digits << " digits";
            }
            const auto amount = scene.Find("Canvas/Menu/CoinPanel/CoinAmountText")->GetComponent<engine::UIRect>()->ScreenRect();
            const auto icon = scene.Find("Canvas/Menu/CoinPanel/CoinIcon")->GetComponent<engine::UIRect>()->ScreenRect();
            const auto panel = scene.Find("Canvas/Menu/CoinPanel")->GetComponent<engine::UIRect>()->ScreenRect();
            EXPECT_GE(amount.x, icon.x + icon.w - 0.5f) << "the purse's number runs over its coin";
            EXPECT_LE(amount.x + amount.w, panel.x + panel.w + 0.5f) << "the purse's number runs out of its panel";
        };
    };
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    const int exitCode = murk::Run(options, hooks);
    engine::Log::SetSink({});
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowShape,
                         ::testing::Values(Shape{"Phone", 1080, 1920}, Shape{"HalfPhone", 540, 960},
                                           Shape{"VeryTall", 720, 2400}, Shape{"Square", 1000, 1000},
                                           Shape{"Landscape", 1920, 1080}, Shape{"WideLandscape", 2560, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace murk::testing
