// The sample scene end to end, headless: the program loads it, runs a second of game time and
// saves the last frame through the software screenshot path. Every sprite must show where the
// orthographic camera puts it (size 5: ten world units of height over the picture, so 96 pixels
// a unit at 540x960, the origin in the middle), in its own colour, with the mover (which went
// from x = -2 at 2 units a second) drawn over the gate because its sorting layer is in front.
#include "app/Options.h"
#include "app/Run.h"
#include "app/RunHooks.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/platform/Screen.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace murk {
namespace {

namespace fs = std::filesystem;

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr LoadRgba(const fs::path& file) {
    SurfacePtr loaded(IMG_Load(file.c_str()), &SDL_FreeSurface);
    if (!loaded) return {nullptr, &SDL_FreeSurface};
    return {SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface};
}

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const SDL_Surface& surface, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch + x * 4;
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult Near(Rgb got, Rgb expected, const std::string& where) {
    constexpr int Tolerance = 6;
    if (std::abs(got.r - expected.r) <= Tolerance && std::abs(got.g - expected.g) <= Tolerance &&
        std::abs(got.b - expected.b) <= Tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << where << " is (" << got.r << ", " << got.g << ", " << got.b
                                         << "), expected (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ")";
}

// The sprites are flat colours: the middle pixel of the file is the sprite's colour.
Rgb SpriteColour(const std::string& relative) {
    const SurfacePtr sprite = LoadRgba(fs::path(MURK_SOURCE_ASSETS) / relative);
    if (!sprite) {
        ADD_FAILURE() << "cannot read " << relative << ": " << IMG_GetError();
        return {-100, -100, -100};
    }
    return PixelAt(*sprite, sprite->w / 2, sprite->h / 2);
}

class SampleSceneScreenshot : public ::testing::Test {
protected:
    static constexpr int Width = 540;
    static constexpr int Height = 960;
    static constexpr float PixelsPerUnit = Height / 10.0f;

    ~SampleSceneScreenshot() override {
        engine::Assets::SetRoot(oldRoot);
        engine::Screen::SetSize(oldWidth, oldHeight);
    }

    // Pixel of a world point through the sample's camera (at the origin, y up).
    static int X(float worldX) { return static_cast<int>(Width / 2.0f + worldX * PixelsPerUnit); }
    static int Y(float worldY) { return static_cast<int>(Height / 2.0f - worldY * PixelsPerUnit); }

    murk::testing::TempFolder folder{"murk-sample"};
    std::string oldRoot = engine::Assets::Root();
    int oldWidth = engine::Screen::Width();
    int oldHeight = engine::Screen::Height();
};

TEST_F(SampleSceneScreenshot, ShowsEachSpriteWhereTheCameraPutsIt) {
    Options options;
    options.headless = true;
    options.seed = 1;
    options.dataDir = (folder / "data").string();
    options.assetsDir = MURK_SOURCE_ASSETS;
    options.scene = "samples/sample.json";
    options.quitAfterSeconds = 1.0;
    options.screenshotFile = (folder / "sample.png").string();
    options.windowWidth = Width;
    options.windowHeight = Height;
    options.analytics = false;
    options.playerName = "sample";

    std::vector<std::string> errors;
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    const int status = murk::Run(options, RunHooks::Default());
    engine::Log::SetSink({});
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();

    const SurfacePtr shot = LoadRgba(folder / "sample.png");
    ASSERT_TRUE(shot) << IMG_GetError();
    ASSERT_EQ(shot->w, Width);
    ASSERT_EQ(shot->h, Height);
    const SDL_Surface& s = *shot;

    const Rgb background{20, 20, 41};  // the camera's [0.08, 0.08, 0.16]
    const Rgb red = SpriteColour("samples/sprites/red.png");
    const Rgb green = SpriteColour("samples/sprites/green.png");
    const Rgb gate = SpriteColour("samples/sprites/gate.png");
    const Rgb blue = SpriteColour("samples/sprites/blue.png");

    // Red and green: one unit squares at (-1, 2.5) and (1, 2.5); the gap between them and the
    // space just past their edges is background.
    EXPECT_TRUE(Near(PixelAt(s, X(-1), Y(2.5f)), red, "the red square's middle"));
    EXPECT_TRUE(Near(PixelAt(s, X(-1.4f), Y(2.9f)), red, "inside the red square's top-left corner"));
    EXPECT_TRUE(Near(PixelAt(s, X(-1.6f), Y(2.5f)), background, "left of the red square"));
    EXPECT_TRUE(Near(PixelAt(s, X(-1), Y(3.1f)), background, "above the red square"));
    EXPECT_TRUE(Near(PixelAt(s, X(1), Y(2.5f)), green, "the green square's middle"));
    EXPECT_TRUE(Near(PixelAt(s, X(1.4f), Y(2.1f)), green, "inside the green square's bottom-right corner"));
    EXPECT_TRUE(Near(PixelAt(s, X(0), Y(2.5f)), background, "between the squares"));

    // The gate: half a unit wide, two high, at (0, -1); the mover, half a unit square, has
    // reached x = 0 and covers the gate's middle.
    EXPECT_TRUE(Near(PixelAt(s, X(0), Y(-1)), blue, "the mover over the gate's middle"));
    EXPECT_TRUE(Near(PixelAt(s, X(0), Y(-0.2f)), gate, "the gate above the mover"));
    EXPECT_TRUE(Near(PixelAt(s, X(0), Y(-1.8f)), gate, "the gate below the mover"));
    EXPECT_TRUE(Near(PixelAt(s, X(0.35f), Y(-0.2f)), background, "right of the gate"));
    EXPECT_TRUE(Near(PixelAt(s, X(0), Y(-2.2f)), background, "below the gate"));
    EXPECT_TRUE(Near(PixelAt(s, X(-2), Y(-1)), background, "where the mover started from, a second ago"));
}

}  // namespace
}  // namespace murk
