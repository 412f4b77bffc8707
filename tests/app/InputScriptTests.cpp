// Input files: every line form reads as its event, comments and blank lines count as lines, what
// the recorder writes reads back as the same event, and a line that does not parse stops the
// load naming the file, its line number and what was expected there.
#include "app/InputRecorder.h"
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace murk {
namespace {

using Kind = InputEvent::Kind;

// Checks the text form of game input in both directions, reading and writing. A table of good
// lines feeds one parameterised test, which parses a line, compares the event with its row, writes
// it out through Format and parses that text again. A second table holds texts that have to fail,
// and its test catches InputScriptError and compares the whole message. The single tests cover
// what a row can't show: line counting, a position with no short decimal form, a missing file, and
// a real InputRecorder, which has to be created, fed and closed before its file is loaded.
struct LineCase {
    const char* line;
    double time;
    Kind kind;
    // Set by the tap rows alone; the other rows expect an empty string, so an event that picked up
    // a stray word would fail.
    const char* target;
    InputSide side;
    int finger;
    engine::Vec2 position;
    engine::Key key;  // key-down, key-up
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase. With it a failing case prints its input line instead of a dump of the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.line; }

// A column that a line form doesn't use holds the value the event must still have: "4 key-up
// right" expects side Left, because its "right" goes into key and must leave side alone. The
// second tap row shows that a target runs on past its spaces. The last rows pin the number forms:
// ".5" and "9." are valid, "-2.5E+2" is -250, and 1e-45 has to survive as the smallest float above
// zero instead of becoming 0.
const LineCase kLines[] = {
    {"0.5 tap PlayButton", 0.5, Kind::Tap, "PlayButton", InputSide::Left, 0, {}, engine::Key::Left},
    {"1 tap Canvas/Menu Panel/Play Button", 1.0, Kind::Tap, "Canvas/Menu Panel/Play Button", InputSide::Left, 0, {}, engine::Key::Left},
    {"2.25 down left", 2.25, Kind::Down, "", InputSide::Left, 0, {}, engine::Key::Left},
    {"3 down right", 3.0, Kind::Down, "", InputSide::Right, 0, {}, engine::Key::Left},
    {"3.5 up right", 3.5, Kind::Up, "", InputSide::Right, 0, {}, engine::Key::Left},
    {"4 key-down left", 4.0, Kind::KeyDown, "", InputSide::Left, 0, {}, engine::Key::Left},
    {"4 key-up right", 4.0, Kind::KeyUp, "", InputSide::Left, 0, {}, engine::Key::Right},
    {"5 touch-begin 0 120 640.5", 5.0, Kind::TouchBegin, "", InputSide::Left, 0, {120.0f, 640.5f}, engine::Key::Left},
    {"5 touch-move 2 -3 7", 5.0, Kind::TouchMove, "", InputSide::Left, 2, {-3.0f, 7.0f}, engine::Key::Left},
    {"6 touch-end 2 10 20", 6.0, Kind::TouchEnd, "", InputSide::Left, 2, {10.0f, 20.0f}, engine::Key::Left},
    {"6 touch-cancel 11 0 0", 6.0, Kind::TouchCancel, "", InputSide::Left, 11, {0.0f, 0.0f}, engine::Key::Left},
    {"\t 7   down\tleft  # spaces, tabs and a comment \r", 7.0, Kind::Down, "", InputSide::Left, 0, {}, engine::Key::Left},
    {"8 key-down accept", 8.0, Kind::KeyDown, "", InputSide::Left, 0, {}, engine::Key::Accept},
    {"8.5 key-up escape", 8.5, Kind::KeyUp, "", InputSide::Left, 0, {}, engine::Key::Escape},
    {".5 touch-move 3 1e-45 -2.5E+2", 0.5, Kind::TouchMove, "", InputSide::Left, 3, {1e-45f, -250.0f}, engine::Key::Left},
    {"9. touch-end 0 5. .25", 9.0, Kind::TouchEnd, "", InputSide::Left, 0, {5.0f, 0.25f}, engine::Key::Left},
};

class InputScriptLines : public ::testing::TestWithParam<LineCase> {};

// Format is checked through the parser and not against fixed text, so its spelling may change as
// long as the parser still gets the same event from it.
TEST_P(InputScriptLines, EachFormReadsAsItsEventAndWritesBackTheSame) {
    const LineCase& c = GetParam();
    const InputScript script = InputScript::Parse(c.line, "input.txt");
    // ASSERT and not EXPECT, because the next line takes element 0 and an empty list has none.
    ASSERT_EQ(script.Events().size(), 1u);
    const InputEvent& e = script.Events()[0];
    EXPECT_DOUBLE_EQ(e.time, c.time);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.target, c.target);
    EXPECT_EQ(e.side, c.side);
    EXPECT_EQ(e.finger, c.finger);
    EXPECT_EQ(e.position, c.position);
    EXPECT_EQ(e.key, c.key);
    // Lines count from 1, and the text of a row is a single line.
    EXPECT_EQ(e.line, 1);

    // What the recorder writes for it reads back as the same event.
    const InputScript again = InputScript::Parse(InputScript::Format(e), "recorded.txt");
    ASSERT_EQ(again.Events().size(), 1u) << InputScript::Format(e);
    const InputEvent& r = again.Events()[0];
    // Time alone gets a tolerance, so the written form may round it. 1e-4 s is far below a 1/60 s
    // tick (about 0.0167 s), while the position below has to match exactly.
    EXPECT_NEAR(r.time, e.time, 1e-4);
    EXPECT_EQ(r.kind, e.kind);
    EXPECT_EQ(r.target, e.target);
    EXPECT_EQ(r.side, e.side);
    EXPECT_EQ(r.finger, e.finger);
    EXPECT_EQ(r.position, e.position);
    EXPECT_EQ(r.key, e.key);
}

// Without a name generator the cases are named by their index in kLines, so a row added in the
// middle renames the ones after it.
INSTANTIATE_TEST_SUITE_P(EveryForm, InputScriptLines, ::testing::ValuesIn(kLines));

TEST(InputScript, CommentsAndBlankLinesAreSkippedButCountedAsLines) {
    const InputScript script = InputScript::Parse("# a recorded game\n\n0.5 down left\r\n   \n# done\n1 up left", "input.txt");
    ASSERT_EQ(script.Events().size(), 2u);
    EXPECT_EQ(script.Events()[0].line, 3);
    EXPECT_EQ(script.Events()[1].line, 6);
    // Empty text is a valid script with no events, not an error.
    EXPECT_TRUE(InputScript::Parse("", "empty.txt").Events().empty());
}

// Neither 100/3 nor 0.1 has an exact binary value, and a float can need up to nine significant
// digits to be read back unchanged. A writer that printed fewer would pass the round numbers in
// kLines and fail here.
TEST(InputScript, AFractionalPixelWritesBackAsTheSameFloat) {
    InputEvent event;
    event.time = 1.0 / 60.0;
    event.kind = Kind::TouchMove;
    event.finger = 1;
    event.position = {100.0f / 3.0f, 0.1f};
    // The event is copied, since the script it comes from is a temporary that is gone at the end
    // of the statement.
    const InputEvent back = InputScript::Parse(InputScript::Format(event), "recorded.txt").Events().at(0);
    EXPECT_EQ(back.position, event.position) << InputScript::Format(event);
}

// One text that must be refused, with the exact message it must give.
struct BadCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    // A view and not a plain pointer, because the text may contain a zero byte. The NulByte row
    // gives its length itself: 14 bytes for the first line with its break, 7 for "1 tap A", then
    // the zero and the B make 23. Measured as a C string it would end before the zero and parse
    // without an error.
    std::string_view text;
    const char* message;
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

// The wording tells two mistakes apart: a wrong word gives "found", a line that stops early gives
// "after" with the last word read. A position that isn't a number gets the short message, while a
// number that is too large also gets the permitted range, so "inf" and "1e39" differ. Times may
// not go backwards, and the message names the earlier line that set the bound. After an end line a
// comment is still accepted, but an event is not.
const BadCase kBad[] = {
    {"TimeNotANumber", "soon tap Play", "input.txt:1: expected a time in seconds (0 to 86400), found \"soon\""},
    {"NegativeTime", "-1 down left", "input.txt:1: expected a time in seconds (0 to 86400), found \"-1\""},
    {"TimeNotFinite", "inf down left", "input.txt:1: expected a time in seconds (0 to 86400), found \"inf\""},
    {"UnknownEvent", "1 press left",
     "input.txt:1: expected an event (tap, down, up, touch-begin, touch-move, touch-end, touch-cancel, key-down, key-up, "
     "screen, end), found \"press\""},
    {"NoEvent", "1", "input.txt:1: expected an event (tap, down, up, touch-begin, touch-move, touch-end, touch-cancel, "
                     "key-down, key-up, screen, end) after \"1\""},
    {"NoSide", "1 down", "input.txt:1: expected left or right after \"down\""},
    {"WrongSide", "1 up middle", "input.txt:1: expected left or right, found \"middle\""},
    {"WrongKey", "1 key-up f11", "input.txt:1: expected left, right, accept or escape, found \"f11\""},
    {"TapWithoutName", "1 tap   ", "input.txt:1: expected the name of a scene object after \"tap\""},
    {"FingerFraction", "1 touch-begin 1.5 0 0", "input.txt:1: expected a finger number (0 or more), found \"1.5\""},
    {"FingerNegative", "1 touch-begin -2 0 0", "input.txt:1: expected a finger number (0 or more), found \"-2\""},
    {"NoX", "1 touch-move 0", "input.txt:1: expected an x position in pixels after \"0\""},
    {"NoY", "1 touch-end 0 10", "input.txt:1: expected a y position in pixels after \"10\""},
    {"YNotANumber", "1 touch-end 0 10 top", "input.txt:1: expected a y position in pixels, found \"top\""},
    {"ExtraWords", "1 down left now", "input.txt:1: expected the end of the line, found \"now\""},
    {"LineNumberCountsCommentsAndBlanks", "# header\n0.5 down left\n\n1 up sideways",
     "input.txt:4: expected left or right, found \"sideways\""},
    {"OutOfOrder", "2 down left\n# later\n1 up left",
     "input.txt:3: expected a time of 2 or later (line 1 has it), found 1"},
    // Numbers a float or the game cannot hold: the writer could never write them back.
    {"TimeBeyondADay", "86401 down left", "input.txt:1: expected a time in seconds (0 to 86400), found \"86401\""},
    {"TimeOverflows", "1e400 down left", "input.txt:1: expected a time in seconds (0 to 86400), found \"1e400\""},
    {"TimeNotANumberAtAll", "nan down left", "input.txt:1: expected a time in seconds (0 to 86400), found \"nan\""},
    {"PositionBeyondAFloat", "1 touch-begin 0 1e39 0",
     "input.txt:1: expected an x position in pixels from -1000000 to 1000000, found \"1e39\""},
    {"PositionBeyondADouble", "1 touch-begin 0 0 -1e400",
     "input.txt:1: expected a y position in pixels from -1000000 to 1000000, found \"-1e400\""},
    {"PositionBeyondTheRange", "1 touch-move 0 2000000 0",
     "input.txt:1: expected an x position in pixels from -1000000 to 1000000, found \"2000000\""},
    {"PositionInfinite", "1 touch-end 0 inf 0", "input.txt:1: expected an x position in pixels, found \"inf\""},
    {"PositionHex", "1 touch-end 0 0x10 0", "input.txt:1: expected an x position in pixels, found \"0x10\""},
    {"PositionWithPlus", "1 touch-end 0 +5 0", "input.txt:1: expected an x position in pixels, found \"+5\""},
    {"PositionJustAPoint", "1 touch-end 0 . 0", "input.txt:1: expected an x position in pixels, found \".\""},
    {"PositionBareExponent", "1 touch-end 0 5e 0", "input.txt:1: expected an x position in pixels, found \"5e\""},
    {"TimeHexFloat", "0x1p3 down left", "input.txt:1: expected a time in seconds (0 to 86400), found \"0x1p3\""},
    {"TimeWithSpaceInside", "1,5 down left", "input.txt:1: expected a time in seconds (0 to 86400), found \"1,5\""},
    {"FingerBeyondAnInt", "1 touch-begin 99999999999999999999 0 0",
     "input.txt:1: expected a finger number (0 or more), found \"99999999999999999999\""},
    {"ScreenTooSmall", "1 screen 15 960", "input.txt:1: expected a width in pixels (16 to 16384), found \"15\""},
    {"ScreenTooLarge", "1 screen 540 20000", "input.txt:1: expected a height in pixels (16 to 16384), found \"20000\""},
    {"ControlCharacter", "1 tap Play\x1b[2J", "input.txt:1: the line holds a control character (byte 0x1b)"},
    {"NulByte", std::string_view("0.5 down left\n1 tap A\0B", 23), "input.txt:2: the line holds a control character (byte 0x00)"},
    {"AfterTheEnd", "1 down left\n2 end\n# a comment is fine\n3 up left", "input.txt:4: expected nothing after the end (line 2)"},
    {"EndWithWords", "2 end now", "input.txt:1: expected the end of the line, found \"now\""},
    {"EndBeforeAnEvent", "2 down left\n1 end", "input.txt:2: expected a time of 2 or later (line 1 has it), found 1"},
};

class InputScriptErrors : public ::testing::TestWithParam<BadCase> {};

// FAIL is reached only if Parse returns. An exception of another type isn't caught here, and
// GoogleTest reports it as a failure of its own. EXPECT_STREQ compares the characters; EXPECT_EQ
// would compare two pointers.
TEST_P(InputScriptErrors, NameTheLineAndWhatWasExpected) {
    const BadCase& c = GetParam();
    try {
        InputScript::Parse(c.text, "input.txt");
        FAIL() << "parsed without an error";
    } catch (const InputScriptError& error) {
        EXPECT_STREQ(error.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, InputScriptErrors, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

// The frame holds four key changes and three must reach the file, in the frame's order. F11 is the
// one left out.
TEST(InputScript, TheRecorderWritesEveryKeyThatSteersTheGameAndNotTheWindowsOwn) {
    // Enter and Escape press buttons, so a replay without them would play another game.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("murk-record-" + std::to_string(::getpid()) + ".txt")).string();
    std::string error;
    auto recorder = InputRecorder::Create(path, "# keys\n", error);
    ASSERT_TRUE(recorder) << error;
    engine::InputFrame frame;
    // The flag is true for a press and false for a release, so Escape has to come back as KeyUp.
    frame.keys = {{engine::Key::Accept, true}, {engine::Key::F11, true}, {engine::Key::Escape, false},
                  {engine::Key::Right, true}};
    recorder->Record(frame);
    // Close comes before Load because it completes the file: the end time given here is what
    // EndTime has to return below.
    ASSERT_TRUE(recorder->Close(1.0, error)) << error;
    const InputScript script = InputScript::Load(path);
    // Removed before the checks, as a failing ASSERT returns from the test and would leave the
    // file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(script.Events().size(), 3u);
    // An empty optional compares unequal to 1.0, so a missing end line fails this check instead of
    // causing a bad access.
    EXPECT_EQ(script.EndTime(), 1.0);
    EXPECT_EQ(script.Events()[0].key, engine::Key::Accept);
    EXPECT_EQ(script.Events()[1].key, engine::Key::Escape);
    EXPECT_EQ(script.Events()[1].kind, Kind::KeyUp);
    EXPECT_EQ(script.Events()[2].key, engine::Key::Right);
}

// The message has no line number because no line was read. Its last part is the system's own text
// for a missing file, so the expected string depends on the platform.
TEST(InputScript, AMissingFileIsAnErrorNamingIt) {
    try {
        InputScript::Load("/nonexistent-folder/input.txt");
        FAIL() << "loaded a file that is not there";
    } catch (const InputScriptError& error) {
        EXPECT_STREQ(error.what(), "/nonexistent-folder/input.txt: cannot read the input file: No such file or directory");
    }
}

}  // namespace
}  // namespace murk
