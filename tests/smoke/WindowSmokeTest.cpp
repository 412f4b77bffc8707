// The real program in a real window: the SDL2 backend on a private X server (Xvfb), the bot
// playing for a few seconds of game time, and the window's own last frame checked. The
// picture must be the one a headless run of the same seed draws (the game is deterministic
// and the bot acts only through input, so both runs reach the same tick with the same stage),
// and the stage's landmarks must be where the player expects them. And the game stands still
// while another window has the focus.
#include "tests/smoke/SmokeSupport.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <thread>
#include <sstream>

namespace smoke {
namespace {

constexpr int WindowWidth = 540, WindowHeight = 960;
constexpr const char* GameSeconds = "4";

// The environment of a windowed run on the display. Under the address sanitizer, its leak check
// is off for that run only: D-Bus and the GL driver that a real window loads keep allocations to
// the end that LeakSanitizer reports as leaks. The game's own code is leak-checked by the
// headless runs and by the window tests over SDL's dummy video driver.
std::vector<std::string> WindowEnvironment(const VirtualDisplay& display) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return EnvironmentWith({"DISPLAY=" + display.Display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                            std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0"});
}

std::vector<std::string> GameArgs(const fs::path& folder, const std::string& name) {
    return {MURK_BINARY,  "--autoplay", "--seed", "7", "--quit-after", GameSeconds,
            "--window",   std::to_string(WindowWidth) + "x" + std::to_string(WindowHeight),
            "--screenshot", (folder / (name + ".png")).string(),
            "--data-dir", (folder / (name + "-data")).string(),
            "--report",   (folder / (name + ".json")).string()};
}

// A colour that marks a part of the stage, taken from its sprite (so new art needs no change
// here): the sprite's most common opaque colour that the backdrop behind it does not have, looked
// for inside a region of the screen.
struct Landmark {
    const char* what;
    const char* sprite;    // under the assets folder
    const char* backdrop;  // the sprite behind it, or null
    float left, top, right, bottom;  // the region, in fractions of the screen
    int minPixels;
};

struct Histogram {
    std::vector<int> counts = std::vector<int>(16 * 16 * 16, 0);
    std::vector<Rgb> sums = std::vector<Rgb>(16 * 16 * 16);
    int total = 0;
    Rgb Mean(std::size_t bin) const { return {sums[bin].r / counts[bin], sums[bin].g / counts[bin], sums[bin].b / counts[bin]}; }
};

std::optional<Histogram> OpaqueColours(const fs::path& sprite) {
    const Surface s = LoadRgba(sprite);
    if (!s) return std::nullopt;
    Histogram h;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            if (p[3] < 250) continue;
            const std::size_t bin = static_cast<std::size_t>((p[0] >> 4) * 256 + (p[1] >> 4) * 16 + (p[2] >> 4));
            ++h.counts[bin];
            ++h.total;
            h.sums[bin].r += p[0];
            h.sums[bin].g += p[1];
            h.sums[bin].b += p[2];
        }
    return h;
}

std::optional<Rgb> DistinctColour(const fs::path& sprite, const std::vector<Rgb>& backdrop) {
    const std::optional<Histogram> h = OpaqueColours(sprite);
    if (!h) return std::nullopt;
    std::optional<std::size_t> best;
    for (std::size_t bin = 0; bin < h->counts.size(); ++bin) {
        if (h->counts[bin] == 0 || (best && h->counts[bin] <= h->counts[*best])) continue;
        const Rgb mean = h->Mean(bin);
        if (std::none_of(backdrop.begin(), backdrop.end(), [&](Rgb b) { return Near(mean, b, 40); })) best = bin;
    }
    if (!best) return std::nullopt;
    return h->Mean(*best);
}

// The colours that cover more than a two-hundredth of a backdrop sprite.
std::vector<Rgb> BackdropColours(const char* sprite) {
    std::vector<Rgb> colours;
    if (!sprite) return colours;
    const std::optional<Histogram> h = OpaqueColours(fs::path(MURK_SOURCE_ASSETS) / sprite);
    if (!h) return colours;
    for (std::size_t bin = 0; bin < h->counts.size(); ++bin)
        if (h->counts[bin] * 200 > h->total) colours.push_back(h->Mean(bin));
    return colours;
}

int CountNear(const SDL_Surface& shot, const Landmark& l, Rgb colour) {
    int count = 0;
    for (int y = static_cast<int>(l.top * shot.h); y < static_cast<int>(l.bottom * shot.h); ++y)
        for (int x = static_cast<int>(l.left * shot.w); x < static_cast<int>(l.right * shot.w); ++x)
            if (Near(PixelAt(shot, x, y), colour, 24)) ++count;
    return count;
}

// What the scene the program opens shows: the game's stage, or the sample scene while the
// game's is not there.
std::vector<Landmark> Landmarks() {
    if (fs::is_regular_file(fs::path(MURK_SOURCE_ASSETS) / "scenes/main.json")) {
        return {
            {"the platform", "sprites/platform.png", "sprites/background.png", 0.0f, 0.55f, 1.0f, 0.85f, 3000},
            {"the left wall", "sprites/wall.png", "sprites/background.png", 0.0f, 0.3f, 0.15f, 0.6f, 1500},
            {"the character", "sprites/character_run_0.png", "sprites/background.png", 0.05f, 0.2f, 0.95f, 0.75f, 100},
        };
    }
    return {
        {"the sample's gate", "samples/sprites/gate.png", nullptr, 0.35f, 0.4f, 0.65f, 0.8f, 1500},
        {"the sample's red square", "samples/sprites/red.png", nullptr, 0.0f, 0.1f, 0.5f, 0.4f, 5000},
    };
}

TEST(WindowSmokeTest, TheRealWindowShowsTheStageAndTheCharacterWhileTheBotPlays) {
    VirtualDisplay display(720, 1280);
    if (!display.Ready())
        GTEST_SKIP() << "Xvfb cannot start a virtual display here (" << display.Error()
                     << "), so the real window is not tested; scripts/setup installs Xvfb";

    TempFolder folder("window-smoke");
    const fs::path log = folder.Path() / "window.log";
    Process game(GameArgs(folder.Path(), "window"), WindowEnvironment(display), log);
    ASSERT_GT(game.Pid(), 0) << game.Error();
    // Four seconds of game time take about four seconds in a window; the rest is slack for a
    // busy machine. A window that stops ticking (paused for good) ends here, killed.
    const std::optional<int> status = game.Wait(std::chrono::seconds(90));
    ASSERT_TRUE(status.has_value()) << "the windowed run did not end within 90 seconds:\n" << ReadFile(log);
    ASSERT_EQ(*status, 0) << ReadFile(log);
    const std::string output = ReadFile(log);
    EXPECT_EQ(output.find("error"), std::string::npos) << output;
    EXPECT_NE(output.find("Renderer: "), std::string::npos) << "no window renderer was opened:\n" << output;

    const nlohmann::json report = nlohmann::json::parse(ReadFile(folder.Path() / "window.json"));
    EXPECT_EQ(report.at("ticks").get<int>(), 240) << "the window ran every tick of its game time";
    EXPECT_EQ(report.at("errors").get<int>(), 0);

    std::vector<std::string> headless = GameArgs(folder.Path(), "headless");
    headless.push_back("--headless");
    Process reference(headless, EnvironmentWith({"SDL_AUDIODRIVER=dummy"}), folder.Path() / "headless.log");
    ASSERT_GT(reference.Pid(), 0) << reference.Error();
    ASSERT_EQ(reference.Wait(std::chrono::seconds(60)), std::optional<int>(0)) << ReadFile(folder.Path() / "headless.log");

    const Surface shot = LoadRgba(folder.Path() / "window.png");
    const Surface expected = LoadRgba(folder.Path() / "headless.png");
    ASSERT_NE(shot, nullptr) << "the window's screenshot cannot be read: " << IMG_GetError();
    ASSERT_NE(expected, nullptr) << IMG_GetError();
    ASSERT_EQ(shot->w, WindowWidth);
    ASSERT_EQ(shot->h, WindowHeight);
    ASSERT_EQ(expected->w, shot->w);
    ASSERT_EQ(expected->h, shot->h);

    // The GPU and the software renderer smooth edges and glyphs a little differently; the
    // rest must agree.
    int same = 0;
    for (int y = 0; y < shot->h; ++y)
        for (int x = 0; x < shot->w; ++x)
            if (Near(PixelAt(*shot, x, y), PixelAt(*expected, x, y), 40)) ++same;
    const double fraction = static_cast<double>(same) / (shot->w * shot->h);
    EXPECT_GE(fraction, 0.95) << "the window shows something else than the headless run of the same seed";

    // A blank or single-coloured window would agree with a blank reference: the landmarks
    // must be there too.
    for (const Landmark& l : Landmarks()) {
        const std::optional<Rgb> colour = DistinctColour(fs::path(MURK_SOURCE_ASSETS) / l.sprite, BackdropColours(l.backdrop));
        ASSERT_TRUE(colour.has_value()) << "cannot read " << l.sprite << ", or it has no colour of its own";
        EXPECT_GE(CountNear(*shot, l, *colour), l.minPixels)
            << l.what << " (colour " << Describe(*colour) << ") is missing from the window";
    }
}

// Waits until the file (a program's log) holds `text`.
bool WaitForText(const fs::path& file, const std::string& text, std::chrono::seconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (ReadFile(file).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The game time of the first log line that holds `text` ("[12.345] info: text").
std::optional<double> StampOf(const std::string& log, const std::string& text) {
    const auto at = log.find(text);
    if (at == std::string::npos) return std::nullopt;
    const auto line = log.rfind('\n', at);
    const auto start = line == std::string::npos ? 0 : line + 1;
    if (log.compare(start, 1, "[") != 0) return std::nullopt;
    return std::stod(log.substr(start + 1));
}

TEST(WindowSmokeTest, TheGameStandsStillWhileAnotherWindowHasTheFocus) {
    VirtualDisplay display(720, 1280);
    if (!display.Ready())
        GTEST_SKIP() << "Xvfb cannot start a virtual display here (" << display.Error()
                     << "), so the real window is not tested; scripts/setup installs Xvfb";
    XFocus x(display.Display());
    ASSERT_TRUE(x.Ready()) << x.Error();

    TempFolder folder("focus-smoke");
    const fs::path log = folder.Path() / "focus.log";
    Process game({MURK_BINARY, "--autoplay", "--seed", "7", "--quit-after", "600", "--data-dir",
                  (folder.Path() / "data").string(), "--report", (folder.Path() / "focus.json").string()},
                 WindowEnvironment(display), log);
    ASSERT_GT(game.Pid(), 0) << game.Error();
    ASSERT_TRUE(WaitForText(log, "Renderer: ", std::chrono::seconds(30))) << ReadFile(log);
    XFocus::Window window = 0;
    for (int tries = 0; tries < 200 && !window; ++tries) {
        window = x.Find("Murkhollow");
        if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(window, 0u) << "the game's window is not on the display";

    x.Focus(window);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the bot plays a while
    x.Focus(x.Root());                                     // another window is chosen
    ASSERT_TRUE(WaitForText(log, "Out of focus: the game pauses", std::chrono::seconds(10))) << ReadFile(log);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    x.Focus(window);
    ASSERT_TRUE(WaitForText(log, "In focus again: the game goes on", std::chrono::seconds(10))) << ReadFile(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(game.Terminate(std::chrono::seconds(30)), std::optional<int>(0)) << ReadFile(log);

    const std::string output = ReadFile(log);
    const std::optional<double> paused = StampOf(output, "Out of focus: the game pauses");
    const std::optional<double> resumed = StampOf(output, "In focus again: the game goes on");
    ASSERT_TRUE(paused && resumed) << output;
    EXPECT_GT(*paused, 0.0) << "the game ran before the focus went";
    EXPECT_DOUBLE_EQ(*resumed, *paused) << "no game time passes out of focus";
    const nlohmann::json report = nlohmann::json::parse(ReadFile(folder.Path() / "focus.json"));
    EXPECT_GT(report.at("game_seconds").get<double>(), *resumed) << "and the game goes on after it";
    EXPECT_EQ(report.at("errors").get<int>(), 0) << output;
}

}  // namespace
}  // namespace smoke
