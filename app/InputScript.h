// Input files and recordings: one line each, "#" starts a comment, blank lines are skipped.
//
// Event lines, "TIME EVENT ARGS", TIME in seconds of game time (0 to 86400), applied at the first
// tick at or after it; times never go back:
//   tap NAME                                        a finger pressed at the centre of the scene
//                                                   object NAME, released one tick later
//   down left|right, up left|right                  a finger pressed or lifted on the middle of
//                                                   that half of the screen
//   touch-begin|touch-move|touch-end|touch-cancel FINGER X Y    raw, in pixels
//   key-down|key-up left|right|accept|escape        the arrow keys, Enter (or Space) and Escape
//   screen WIDTH HEIGHT                             the screen took this size (a resize, full
//                                                   screen and back), before this tick's input
//   end                                             the run ended here; the last line
// The words come from one table (kEventForms in InputScript.cpp) that --help also prints.
//
// A recording (what --record writes) is an input file whose first lines, before any event,
// describe the run, so the file alone plays it again exactly:
//   murkhollow-recording 1          first: this is a recording, in form 1
//   version 0.1.0+data.1a2b3c4d...  the game version that played it (app/GameVersion.h)
//   seed 12345                      the run's seed
//   screen 540 960                  the screen size in pixels at the start
//   scene scenes/main.json          the scene, under the assets folder (optional: the default)
//   preference HighScore 12         the stored values the run started from: HighScore, Coins
//   preference Coins 3              and IsAudioMuted, each once
//   preference IsAudioMuted 0
// and whose last line is "TIME end". A recording needs every line but scene; a plain input
// file (event lines only) is still read as before.
//
// Limits, because a recording may come from a stranger (a leaderboard replays what it is
// sent): at most 32 MiB, 1,000,000 lines of at most 1,024 bytes, no control characters, times
// up to a day, positions within a million pixels, screens of 16 to 16384 pixels a side.
// Every number is finite and in range, so whatever the recorder writes reads back as the same
// events.
#pragma once

#include "engine/core/Math.h"
#include "engine/platform/Input.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace murk {

enum class InputSide { Left = 0, Right = 1 };

struct InputEvent {
    enum class Kind { Tap, Down, Up, TouchBegin, TouchMove, TouchEnd, TouchCancel, KeyDown, KeyUp, Screen };
    double time = 0.0;
    Kind kind = Kind::Tap;
    std::string target;  // tap: the object's name (or path)
    InputSide side = InputSide::Left;     // down, up
    engine::Key key = engine::Key::Left;  // key-down, key-up
    int finger = 0;
    engine::Vec2 position{};
    int width = 0;  // screen
    int height = 0;
    int line = 0;

    bool operator==(const InputEvent& other) const = default;
};

// The stored values a run starts from.
struct StartPreferences {
    int highScore = 0;
    int coins = 0;
    int audioMuted = 0;
    bool operator==(const StartPreferences& other) const = default;
};

// What a recording's head says about its run.
struct RecordingHeader {
    std::string version;
    std::uint64_t seed = 0;
    int width = 0;
    int height = 0;
    std::string scene;  // empty: the default scene
    StartPreferences preferences;
};

// "input.txt:3: expected left or right, found \"middle\"".
class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InputScript {
public:
    static constexpr std::size_t MaxBytes = 32u << 20;
    static constexpr int MaxLines = 1'000'000;
    static constexpr std::size_t MaxLineLength = 1024;
    static constexpr double MaxTime = 86400.0;
    static constexpr float MaxPixel = 1e6f;
    static constexpr int MinScreen = 16;
    static constexpr int MaxScreen = 16384;

    // fileName only names the file in errors.
    static InputScript Parse(std::string_view text, const std::string& fileName);
    static InputScript Load(const std::string& path);

    const std::vector<InputEvent>& Events() const { return m_events; }
    // A recording's head; none for a plain input file.
    const std::optional<RecordingHeader>& Header() const { return m_header; }
    // The time of the "end" line; none when the file has none.
    std::optional<double> EndTime() const { return m_endTime; }

    // One line (without the newline) that Parse reads back as the same event.
    static std::string Format(const InputEvent& event);
    // The head lines of a recording, each with its newline.
    static std::string FormatHeader(const RecordingHeader& header);
    static std::string FormatEnd(double time);
    // The word of a key in the file, or null for a key the file has no word for.
    static const char* KeyWordOf(engine::Key key);
    // The event lines' forms, one per line, for --help: "tap NAME", "down left|right", ...
    static std::string EventForms();
    // A position made writable: non-finite or beyond MaxPixel becomes the nearest value in range.
    static float WritablePixel(float value);

private:
    std::vector<InputEvent> m_events;
    std::optional<RecordingHeader> m_header;
    std::optional<double> m_endTime;
};

}  // namespace murk
