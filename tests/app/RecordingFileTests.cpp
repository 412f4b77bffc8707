// Recordings as files: a head reads back as it was written, a head that is incomplete or
// wrong names its line, whatever the recorder writes reads back as the same events (even from
// a frame the file could not hold as it was), the limits hold without reading a file whole, and
// --help lists exactly the event words the parser reads.
#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace murk {
namespace {

using Kind = InputEvent::Kind;

// Drives recordings through real files and text to show that writing and reading agree. The head
// tests parse built or broken heads, the recorder tests feed InputRecorder frame by frame and load
// its file, and the rest check the size limits and compare the help with the parser. The recorder
// tests share the global engine::Time and engine::Screen, so they reset or restore them for
// whichever test runs next. Their order matters: Create, then for a tick Record followed by
// Time::Advance, then Close, Load and remove. The process id in the temporary name keeps parallel
// runs apart, while two tests in one process need different names.
std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()))).string();
}

// The rows sit on the edges of what a head may hold: the largest 64-bit seed and zero, both ends
// of the int range among the preferences, and the smallest and largest screen sides, 16 and 16384,
// each used once as width and once as height. The first row's empty scene has to come back empty.
const RecordingHeader kHeads[] = {
    {"0.1.0+data.0123456789abcdef", 7, 540, 960, "", {0, 0, 0}},
    {"0.1.0+data.ffffffffffffffff", std::numeric_limits<std::uint64_t>::max(), 16, 16384, "scenes/main.json", {INT_MAX, INT_MIN, 1}},
    {"2.0.0-rc1+data.x", 0, 16384, 16, "samples/sample.json", {12, 3, 0}},
};

class RecordingHeads : public ::testing::TestWithParam<RecordingHeader> {};

// Mixes text from the formatting functions with two event lines typed by hand, so the head is read
// in the surroundings it has in a real recording.
TEST_P(RecordingHeads, ReadBackAsWrittenWithTheEventsAndTheEnd) {
    const RecordingHeader& head = GetParam();
    // The first event is appended directly to the head, so FormatHeader has to end its text with a
    // line break.
    const std::string text = InputScript::FormatHeader(head) + "0.5000 down left\n0.5167 screen 960 540\n" +
                             InputScript::FormatEnd(2.25) + "\n";
    const InputScript script = InputScript::Parse(text, "run.rec");
    // Has to hold before the lines below dereference the head.
    ASSERT_TRUE(script.Header());
    EXPECT_EQ(script.Header()->version, head.version);
    EXPECT_EQ(script.Header()->seed, head.seed);
    EXPECT_EQ(script.Header()->width, head.width);
    EXPECT_EQ(script.Header()->height, head.height);
    EXPECT_EQ(script.Header()->scene, head.scene);
    EXPECT_EQ(script.Header()->preferences, head.preferences);
    // The end line isn't an event: it is reported through EndTime alone, so two events are
    // expected from three lines.
    ASSERT_EQ(script.Events().size(), 2u);
    EXPECT_EQ(script.Events()[1].kind, Kind::Screen);
    EXPECT_EQ(script.Events()[1].width, 960);
    EXPECT_EQ(script.Events()[1].height, 540);
    // Exact comparison works because 2.25 has an exact binary value.
    EXPECT_EQ(script.EndTime(), 2.25);
}

INSTANTIATE_TEST_SUITE_P(Heads, RecordingHeads, ::testing::ValuesIn(kHeads));

// The end time isn't derived from the last event: the first text stops at 1 second and still has
// none.
TEST(RecordingFile, APlainInputFileHasNoHeadAndAnEndOnlyWhenItSaysSo) {
    const InputScript plain = InputScript::Parse("0.5 down left\n1 up left\n", "plain.txt");
    EXPECT_FALSE(plain.Header());
    EXPECT_FALSE(plain.EndTime());
    EXPECT_EQ(InputScript::Parse("0.5 down left\n3 end\n", "plain.txt").EndTime(), 3.0);
}

// One head that must be refused. A plain pointer is enough for the text, as no row contains a zero
// byte.
struct BadHead {
    const char* name;
    const char* text;
    const char* message;
};

void PrintTo(const BadHead& c, std::ostream* out) { *out << c.name; }

// It has no scene line, so it also shows that a head is complete without one. It ends in a line
// break so that event lines can be appended directly.
constexpr const char* kWhole =
    "murkhollow-recording 1\nversion v\nseed 1\nscreen 540 960\npreference HighScore 0\npreference Coins 0\n"
    "preference IsAudioMuted 0\n";

const BadHead kBadHeads[] = {
    {"HeadWithoutItsFirstLine", "seed 1\n0.5 down left", "rec:1: expected \"murkhollow-recording 1\" before the head of a recording, found \"seed\""},
    {"AnotherForm", "murkhollow-recording 2\n", "rec:1: expected the recording form 1 (this build reads no other), found \"2\""},
    {"NoSeedBeforeTheFirstEvent",
     "murkhollow-recording 1\nversion v\nscreen 540 960\npreference HighScore 0\npreference Coins 0\npreference IsAudioMuted 0\n"
     "0.5 down left",
     "rec:7: the recording's head (from line 1) has no \"seed\" line before the first event"},
    {"NoCoinsAndNoEvents",
     "murkhollow-recording 1\nversion v\nseed 1\nscreen 540 960\npreference HighScore 0\npreference IsAudioMuted 0\n",
     "rec: the recording's head (from line 1) has no \"Coins\" line"},
    {"SecondSeed", "murkhollow-recording 1\nseed 1\n# again\nseed 2\n", "rec:4: a second \"seed\" line (line 2 has the first)"},
    {"SecondStart", "murkhollow-recording 1\nmurkhollow-recording 1\n",
     "rec:2: a second \"murkhollow-recording\" line (line 1 has the first)"},
    {"SecondPreference", "murkhollow-recording 1\npreference Coins 1\npreference Coins 1\n",
     "rec:3: a second \"preference Coins\" line (line 2 has the first)"},
    {"HeadAfterAnEvent", "0.5 down left\nseed 3\n", "rec:2: \"seed\" belongs to the head of a recording, before the first event"},
    {"NegativeSeed", "murkhollow-recording 1\nseed -1\n",
     "rec:2: expected a seed (a whole number from 0 to 18446744073709551615), found \"-1\""},
    {"SeedBeyond64Bits", "murkhollow-recording 1\nseed 18446744073709551616\n",
     "rec:2: expected a seed (a whole number from 0 to 18446744073709551615), found \"18446744073709551616\""},
    {"UnknownPreference", "murkhollow-recording 1\npreference Lives 3\n",
     "rec:2: expected HighScore, Coins or IsAudioMuted, found \"Lives\""},
    {"PreferenceBeyondAnInt", "murkhollow-recording 1\npreference Coins 2147483648\n",
     "rec:2: expected a whole number from -2147483648 to 2147483647, found \"2147483648\""},
    {"SceneOutsideTheAssets", "murkhollow-recording 1\nscene ../../etc/passwd\n",
     "rec:2: expected a scene file under the assets folder (scenes/main.json), found \"../../etc/passwd\""},
    {"SceneByAbsolutePath", "murkhollow-recording 1\nscene /etc/passwd\n",
     "rec:2: expected a scene file under the assets folder (scenes/main.json), found \"/etc/passwd\""},
    {"ScreenOfNothing", "murkhollow-recording 1\nscreen 0 0\n", "rec:2: expected a width in pixels (16 to 16384), found \"0\""},
    {"VersionOfTwoWords", "murkhollow-recording 1\nversion 1 2\n", "rec:2: expected the end of the line, found \"2\""},
};

class RecordingHeadErrors : public ::testing::TestWithParam<BadHead> {};

// The name given to Parse has to be "rec", since the expected messages begin with it.
TEST_P(RecordingHeadErrors, NameTheLineAndWhatWasExpected) {
    const BadHead& c = GetParam();
    try {
        InputScript::Parse(c.text, "rec");
        FAIL() << "parsed without an error";
    } catch (const InputScriptError& error) {
        EXPECT_STREQ(error.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, RecordingHeadErrors, ::testing::ValuesIn(kBadHeads),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart to kBadHeads: a head with nothing missing is accepted, so the missing-line rows
// fail because of the absent line and not because of the lines around it.
TEST(RecordingFile, AWholeHeadWithEventsReadsWithoutError) {
    // The fixture the error table leaves out one line of at a time.
    EXPECT_NO_THROW(InputScript::Parse(std::string(kWhole) + "0.5 down left\n1 end\n", "rec"));
}

// A small generator of our own, so the events are the same on every machine.
class Bits {
public:
    // Any seed will do, zero included, because Next adds a constant before it mixes.
    explicit Bits(std::uint64_t seed) : m_state(seed) {}
    // The state only ever moves by a fixed step, and the shifts and multiplications work on the
    // copy z, so mixing never feeds back into the sequence. The step is odd, so the state goes
    // through all 2^64 values before it repeats. The arithmetic is unsigned, where overflow wraps
    // by definition, and that keeps the numbers equal on every platform.
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Any float at all, by its bits: infinities, NaNs, the tiniest and the largest.
    float AnyFloat() { return std::bit_cast<float>(static_cast<std::uint32_t>(Next())); }

private:
    std::uint64_t m_state;
};

// Feeds 400 ticks of three finger events each to a recorder and compares the loaded file with the
// frames as they stood after Record.
TEST(RecordingFile, WhatTheRecorderWritesFromAnyFrameReadsBackAsWhatTheGameSaw) {
    const std::string path = TempPath("murk-any-frame");
    // The expected ticks below are worked out from the event's index, which holds only if the
    // clock starts at zero.
    engine::Time::Reset();
    std::string error;
    auto recorder = InputRecorder::Create(path, "", error);
    ASSERT_TRUE(recorder) << error;
    Bits bits(15);
    // Filled after Record and not before, because Record may change the frame it is given. Raw
    // values such as NaN would otherwise be compared with what the file could hold.
    std::vector<engine::InputFrame::FingerEvent> seen;
    for (int tick = 0; tick < 400; ++tick) {
        engine::InputFrame frame;
        for (int i = 0; i < 3; ++i) {
            // Next is called in a fixed order: kind, finger, the choice of position, then x and y,
            // whose order is guaranteed by the braces. Moving one of these calls changes the
            // events that follow.
            const auto kind = static_cast<engine::InputFrame::FingerEvent::Kind>(bits.Next() % 4);
            const int finger = static_cast<int>(bits.Next() % 2000);
            // Half of them ordinary pixels, half any float at all.
            const engine::Vec2 position = bits.Next() % 2 ? engine::Vec2{bits.AnyFloat(), bits.AnyFloat()}
                                                          : engine::Vec2{static_cast<float>(bits.Next() % 1080) / 3.0f,
                                                                         static_cast<float>(bits.Next() % 1920) / 7.0f};
            frame.fingers.push_back({kind, finger, position});
        }
        recorder->Record(frame);
        // The game takes the frame as the recorder left it.
        seen.insert(seen.end(), frame.fingers.begin(), frame.fingers.end());
        // Advanced only after the whole frame is recorded, so the frame's three events carry the
        // same tick.
        engine::Time::Advance();
    }
    // The end may not lie before the last event, and the last frame is expected at tick 400, so
    // 400/60 is the earliest end that fits.
    ASSERT_TRUE(recorder->Close(400.0 / 60.0, error)) << error;
    const InputScript script = InputScript::Load(path);
    std::filesystem::remove(path);

    // Both sides must hold 400 * 3 = 1200 events. The loop pairs them by index, so one dropped
    // event would shift all the comparisons after it.
    ASSERT_EQ(script.Events().size(), seen.size());
    // Events 0 to 2 belong to tick 1, events 3 to 5 to tick 2, and event 1199 to 1199 / 3 + 1 =
    // 400. Adding 0.5 before the cast rounds to the nearest tick, so a time written as 0.0167
    // gives 1.502 and lands on 1.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const InputEvent& e = script.Events()[i];
        EXPECT_EQ(e.finger, seen[i].fingerId) << i;
        // Bit for bit: a replay's finger lands on the very pixel, and -0 stays -0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(std::array{e.position.x, e.position.y}),
                  std::bit_cast<std::uint64_t>(std::array{seen[i].position.x, seen[i].position.y}))
            << i << ": " << InputScript::Format(e);
        // And it lands on the tick it was recorded at.
        EXPECT_EQ(static_cast<long>(e.time * 60.0 + 0.5), static_cast<long>(i / 3) + 1) << i;
        // Written again, it is the same text: the reading lost nothing.
        const InputScript again = InputScript::Parse(InputScript::Format(e), "again");
        EXPECT_EQ(InputScript::Format(again.Events().at(0)), InputScript::Format(e));
    }
    engine::Time::Reset();
}

// The order matters to a replay: the touch at x = 900 lies outside the old width of 540 and makes
// sense only once the size has changed.
TEST(RecordingFile, AResizeIsRecordedBeforeTheInputOfItsTick) {
    const std::string path = TempPath("murk-resize");
    const int oldWidth = engine::Screen::Width(), oldHeight = engine::Screen::Height();
    // Set before Create, so the recorder starts out knowing 540 by 960 and the later size counts
    // as a change.
    engine::Screen::SetSize(540, 960);
    engine::Time::Reset();
    std::string error;
    auto recorder = InputRecorder::Create(path, "", error);
    ASSERT_TRUE(recorder) << error;
    engine::InputFrame nothing;
    recorder->Record(nothing);  // the size it started with is the head's, not a change
    engine::Time::Advance();
    // Nothing tells the recorder about the new size; the Record call below has to notice it by
    // itself.
    engine::Screen::SetSize(960, 540);
    engine::InputFrame touch;
    touch.fingers.push_back({engine::InputFrame::FingerEvent::Kind::Down, 1, {900.0f, 500.0f}});
    recorder->Record(touch);
    engine::Time::Advance();
    // Two ticks have passed, so the end falls on the touch's own tick. That is allowed, since a
    // line may repeat the time of the one before it.
    ASSERT_TRUE(recorder->Close(2.0 / 60.0, error)) << error;
    engine::Screen::SetSize(oldWidth, oldHeight);
    engine::Time::Reset();

    const InputScript script = InputScript::Load(path);
    std::filesystem::remove(path);
    // One screen event and one touch. A third would mean that the empty first frame had written
    // something.
    ASSERT_EQ(script.Events().size(), 2u);
    EXPECT_EQ(script.Events()[0].kind, Kind::Screen);
    EXPECT_EQ(script.Events()[0].width, 960);
    EXPECT_EQ(script.Events()[1].kind, Kind::TouchBegin);
    EXPECT_EQ(script.Events()[0].time, script.Events()[1].time);
}

// One text that goes over a limit, with its expected message.
struct LimitCase {
    const char* name;
    // Owns its text, since the rows are built at run time from the limits.
    std::string text;
    const char* message;
};

// Returns an empty string for zero. A negative count isn't allowed: the cast would turn it into a
// huge size to reserve.
std::string Repeated(const std::string& line, int times) {
    std::string text;
    text.reserve(line.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) text += line;
    return text;
}

TEST(RecordingFile, TheLimitsHoldAndNameTheLine) {
    // Each row breaks one limit and the message shows which check comes first. The million "#"
    // lines take only about 2 MB, well within the byte limit. The text of spaces is also one
    // overlong line, yet it must be reported for its size, without a line number.
    const LimitCase cases[] = {
        {"LineTooLong", "0.5 down left\n1 tap " + std::string(InputScript::MaxLineLength, 'A') + "\n",
         "in:2: the line is longer than 1024 bytes"},
        {"TooManyLines", Repeated("#\n", InputScript::MaxLines) + "1 down left\n", "in:1000001: the file has more than 1000000 lines"},
        {"TooManyBytes", std::string(InputScript::MaxBytes + 1, ' '), "in: the file holds more than 32 MiB"},
    };
    for (const LimitCase& c : cases) {
        try {
            InputScript::Parse(c.text, "in");
            // ADD_FAILURE doesn't return from the test as FAIL would, so the remaining rows still
            // run.
            ADD_FAILURE() << c.name << ": parsed without an error";
        } catch (const InputScriptError& error) {
            EXPECT_STREQ(error.what(), c.message) << c.name;
        }
    }
    // The longest line allowed still reads.
    const std::string longest = "1 tap " + std::string(InputScript::MaxLineLength - 6, 'A');
    // "1 tap " takes 6 bytes, so with a limit of 1024 the name has 1018 letters and the line is
    // exactly at the limit.
    EXPECT_EQ(InputScript::Parse(longest, "in").Events().at(0).target.size(), InputScript::MaxLineLength - 6);
}

// The size limit has to be applied while reading, and before the lines are looked at: the bytes
// are all zero and would otherwise be reported as a control character.
TEST(RecordingFile, AnEndlessFileIsReadNoFurtherThanTheLimit) {
    // /dev/zero never ends: the loader reads one byte past the limit and stops.
    try {
        InputScript::Load("/dev/zero");
        FAIL() << "read an endless file";
    } catch (const InputScriptError& error) {
        EXPECT_STREQ(error.what(), "/dev/zero: the file holds more than 32 MiB");
    }
}

// Takes the help text apart and builds real input lines from it, then checks the other direction
// for keys, so neither side can gain a word without the other.
TEST(RecordingFile, TheHelpListsEveryEventWordTheParserReadsAndNoOther) {
    // Each form the help gives, with its words filled in, must read; and the help is in --help.
    const std::string forms = InputScript::EventForms();
    EXPECT_NE(Usage().find("  key-down|key-up left|right|accept|escape\n"), std::string::npos) << Usage();
    std::istringstream lines(forms);
    std::string line;
    int read = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string names, args;
        words >> names;
        // Takes the rest of the line with its leading space, which is why the comparisons below
        // start with one. A form without arguments leaves it empty.
        std::getline(words, args);
        // The values to try after the event word. Capital placeholders get a sample value, and
        // whatever else is left is split at "|" as a choice of literal words. A new placeholder
        // needs its own branch here, or its name would be tried as a word.
        std::vector<std::string> fills;
        if (args == " NAME") fills = {"PlayButton"};
        else if (args == " FINGER X Y") fills = {"1 2 3"};
        else if (args == " WIDTH HEIGHT") fills = {"540 960"};
        else if (args.empty()) fills = {""};
        else {
            std::istringstream choices(args.substr(1));
            for (std::string choice; std::getline(choices, choice, '|');) fills.push_back(choice);
        }
        // The event words can be alternatives too: "key-down|key-up left|right|accept|escape"
        // gives 2 * 4 = 8 lines to parse.
        std::istringstream each(names);
        for (std::string name; std::getline(each, name, '|');) {
            for (const std::string& fill : fills) {
                const std::string event = "1 " + name + (fill.empty() ? "" : " " + fill);
                EXPECT_NO_THROW(InputScript::Parse(event, "help")) << event;
                ++read;
            }
        }
    }
    // Every key the file has a word for is in the help.
    for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k) {
        if (const char* word = InputScript::KeyWordOf(static_cast<engine::Key>(k))) {
            EXPECT_NE(forms.find(word), std::string::npos) << word;
        }
    }
    // Guards against an empty help text, with which the loops above would check nothing and still
    // pass.
    EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace murk
