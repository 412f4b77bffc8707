// The window's key sources: which keyboard keys and gamepad buttons stand for which engine
// key, and the merging of everything that holds one key, so letting go of one (a shoulder, an
// arrow key, an unplugged pad) never releases a key something else still holds.
#include "engine/backend/KeySources.h"
#include "engine/platform/Input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Checks the two lookup functions against expected values, then runs scripts of presses and
// releases through HeldKeys. HeldKeys writes the key edges of each call into an InputFrame, and
// the tests read them from there. A frame is filled by one call only, so the edges found in it
// belong to that step, while the HeldKeys object lives through the whole script and remembers who
// holds what. The last test hands the frames on to Input::Sample and asks the static Input
// getters, whose state is shared by the process and so is cleared before and after.
struct ButtonCase {
    int button;
    // Empty when the button stands for no engine key, as for d-pad up and down.
    std::optional<Key> key;
};

// INVALID and MAX lie just outside the real buttons at either end, so the lookup must answer them
// with nullopt rather than index or guess.
TEST(GamepadTest, ShouldersAndDpadLeftAndRightAreTheTwoHalvesAndAStartAndBPressButtons) {
    const ButtonCase cases[] = {
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::Left},   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::Right}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
        {SDL_CONTROLLER_BUTTON_A, Key::Accept},            {SDL_CONTROLLER_BUTTON_B, Key::Escape},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, std::nullopt},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, std::nullopt},
        {SDL_CONTROLLER_BUTTON_START, Key::Accept},        {SDL_CONTROLLER_BUTTON_INVALID, std::nullopt},
        {SDL_CONTROLLER_BUTTON_MAX, std::nullopt},
    };
    for (const ButtonCase& c : cases) EXPECT_EQ(KeyOfGamepadButton(c.button), c.key) << "button " << c.button;
}

TEST(GamepadTest, KeyboardKeysOfTheWindow) {
    EXPECT_EQ(KeyOfKeycode(SDLK_LEFT), Key::Left);
    EXPECT_EQ(KeyOfKeycode(SDLK_RIGHT), Key::Right);
    EXPECT_EQ(KeyOfKeycode(SDLK_ESCAPE), Key::Escape);
    EXPECT_EQ(KeyOfKeycode(SDLK_AC_BACK), Key::Escape);
    EXPECT_EQ(KeyOfKeycode(SDLK_F11), Key::F11);
    EXPECT_EQ(KeyOfKeycode(SDLK_RETURN), Key::Accept);
    EXPECT_EQ(KeyOfKeycode(SDLK_KP_ENTER), Key::Accept);
    EXPECT_EQ(KeyOfKeycode(SDLK_SPACE), Key::Accept);
    // A letter and the up arrow are ordinary keys without an engine key; they give nullopt, not
    // some default key.
    EXPECT_EQ(KeyOfKeycode(SDLK_a), std::nullopt);
    EXPECT_EQ(KeyOfKeycode(SDLK_UP), std::nullopt);
}

// One step of a held-keys script and the key edges it must produce ("L+", "R-"...).
struct Step {
    // The operation decides which fields count: Press and Release use key and holder, Unplug reads
    // only holder.device, and ReleaseAll reads neither. The key written in an Unplug or ReleaseAll
    // step is a filler.
    enum class Op { Press, Release, Unplug, ReleaseAll } op;
    Key key;
    KeyHolder holder;
    // Compared as a whole, order included. An empty list claims that the step changes nothing the
    // game could see.
    std::vector<std::string> edges;
};

// A holder is a device together with a code on that device. Both parts matter: the left shoulders
// of pads 3 and 7 share a code yet hold separately, and so do the shoulder and the d-pad of pad 3.
constexpr KeyHolder Arrow{KeyHolder::Keyboard, SDLK_LEFT};
constexpr KeyHolder RightArrow{KeyHolder::Keyboard, SDLK_RIGHT};
constexpr KeyHolder Escape{KeyHolder::Keyboard, SDLK_ESCAPE};
constexpr KeyHolder Back{KeyHolder::Keyboard, SDLK_AC_BACK};
constexpr KeyHolder PadLShoulder{3, SDL_CONTROLLER_BUTTON_LEFTSHOULDER};
constexpr KeyHolder PadLDpad{3, SDL_CONTROLLER_BUTTON_DPAD_LEFT};
constexpr KeyHolder PadRShoulder{3, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};
constexpr KeyHolder Pad2LShoulder{7, SDL_CONTROLLER_BUTTON_LEFTSHOULDER};

struct MergeCase {
    const char* name;
    std::vector<Step> steps;
};

// Writes the frame's edges as text in the order they were recorded, so a failure prints readably.
// Any key besides Left, Right and Escape comes out as "F", so a script that uses several other
// keys needs more letters here.
std::vector<std::string> Edges(const InputFrame& frame) {
    std::vector<std::string> edges;
    for (const auto& k : frame.keys)
        edges.push_back(std::string(k.key == Key::Left ? "L" : k.key == Key::Right ? "R" : k.key == Key::Escape ? "E" : "F") +
                        (k.down ? "+" : "-"));
    return edges;
}

TEST(GamepadTest, AKeyStaysDownWhileAnythingHoldsIt) {
    using Op = Step::Op;
    // Only the first holder of a key gives "+" and only the last one to let go gives "-". In the
    // unplugging script, pad 3 holds Left and Right when it goes: Right had no other holder and
    // gives "R-", while Left stays down through the arrow and pad 7. The arrow's release is then
    // silent, and "L-" comes when pad 7 goes too. The late release of pad 3's right shoulder finds
    // no holder and gives nothing.
    const MergeCase cases[] = {
        {"arrow, then shoulder; the arrow lets go first",
         {{Op::Press, Key::Left, Arrow, {"L+"}},
          {Op::Press, Key::Left, PadLShoulder, {}},
          {Op::Release, Key::Left, Arrow, {}},
          {Op::Release, Key::Left, PadLShoulder, {"L-"}}}},
        {"shoulder, then arrow; the shoulder lets go first",
         {{Op::Press, Key::Left, PadLShoulder, {"L+"}},
          {Op::Press, Key::Left, Arrow, {}},
          {Op::Release, Key::Left, PadLShoulder, {}},
          {Op::Release, Key::Left, Arrow, {"L-"}}}},
        {"shoulder and d-pad of one pad",
         {{Op::Press, Key::Left, PadLDpad, {"L+"}},
          {Op::Press, Key::Left, PadLShoulder, {}},
          {Op::Release, Key::Left, PadLDpad, {}},
          {Op::Release, Key::Left, PadLShoulder, {"L-"}}}},
        {"two pads",
         {{Op::Press, Key::Left, PadLShoulder, {"L+"}},
          {Op::Press, Key::Left, Pad2LShoulder, {}},
          {Op::Release, Key::Left, Pad2LShoulder, {}},
          {Op::Release, Key::Left, PadLShoulder, {"L-"}}}},
        {"the halves are independent",
         {{Op::Press, Key::Left, Arrow, {"L+"}},
          {Op::Press, Key::Right, PadRShoulder, {"R+"}},
          {Op::Release, Key::Left, Arrow, {"L-"}},
          {Op::Release, Key::Right, PadRShoulder, {"R-"}}}},
        {"auto-repeat and a second press by the same holder count once",
         {{Op::Press, Key::Left, Arrow, {"L+"}},
          {Op::Press, Key::Left, Arrow, {}},
          {Op::Release, Key::Left, Arrow, {"L-"}},
          {Op::Release, Key::Left, Arrow, {}}}},
        {"a release without its press (pressed before the focus) is ignored",
         {{Op::Release, Key::Right, RightArrow, {}},
          {Op::Press, Key::Left, Arrow, {"L+"}},
          {Op::Release, Key::Left, PadLShoulder, {}},
          {Op::Release, Key::Left, Arrow, {"L-"}}}},
        {"Escape and a phone's back button are two holders of one key",
         {{Op::Press, Key::Escape, Escape, {"E+"}},
          {Op::Press, Key::Escape, Back, {}},
          {Op::Release, Key::Escape, Escape, {}},
          {Op::Release, Key::Escape, Back, {"E-"}}}},
        {"unplugging a pad lets go of what only it held",
         {{Op::Press, Key::Left, Arrow, {"L+"}},
          {Op::Press, Key::Left, PadLShoulder, {}},
          {Op::Press, Key::Right, PadRShoulder, {"R+"}},
          {Op::Press, Key::Left, Pad2LShoulder, {}},
          {Op::Unplug, Key::Left, PadLShoulder, {"R-"}},
          {Op::Release, Key::Left, Arrow, {}},
          {Op::Unplug, Key::Left, Pad2LShoulder, {"L-"}},
          {Op::Release, Key::Right, PadRShoulder, {}}}},
        {"losing the focus lets go of everything, once",
         {{Op::Press, Key::Left, Arrow, {"L+"}},
          {Op::Press, Key::Left, PadLShoulder, {}},
          {Op::Press, Key::Right, PadRShoulder, {"R+"}},
          {Op::ReleaseAll, Key::Left, {}, {"L-", "R-"}},
          {Op::ReleaseAll, Key::Left, {}, {}},
          {Op::Release, Key::Left, PadLShoulder, {}},
          {Op::Press, Key::Left, PadLShoulder, {"L+"}},
          {Op::Release, Key::Left, PadLShoulder, {"L-"}}}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each script, so a holder left over from one cannot hide an edge in the next.
        HeldKeys keys;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            // New for each step; a frame kept across steps would still contain the earlier edges
            // and the comparison would fail.
            InputFrame frame;
            switch (s.op) {
                case Step::Op::Press: keys.Press(s.key, s.holder, frame); break;
                case Step::Op::Release: keys.Release(s.key, s.holder, frame); break;
                // Takes the device alone, so everything that pad holds is let go at once,
                // whichever button the step names.
                case Step::Op::Unplug: keys.ReleaseDevice(s.holder.device, frame); break;
                case Step::Op::ReleaseAll: keys.ReleaseAll(frame); break;
            }
            EXPECT_EQ(Edges(frame), s.edges) << "step " << i;
        }
        // Each script ends with its keys let go, so a holder that was forgotten without an edge
        // shows up here.
        EXPECT_FALSE(keys.IsHeld(Key::Left));
        EXPECT_FALSE(keys.IsHeld(Key::Right));
    }
}

// What the game reads: a jump held with the arrow key and the shoulder together goes on
// while either is held, and ends the tick the last one lets go.
TEST(GamepadTest, TheGameSeesOneHeldKeyAcrossBothSources) {
    // Input is static, so keys left down by an earlier test would spoil the first tick.
    Input::Clear();
    HeldKeys keys;
    struct Tick {
        Step::Op op;
        KeyHolder holder;
        // The expected getters after the tick: down only on the tick the key goes down, held while
        // anything holds it, up only on the tick it ends.
        bool down, held, up;
    };
    // Tick 3 presses the arrow again while the shoulder still holds Left, so it must not count as
    // a new press: down stays false from tick 1 on, and up turns true only at tick 5.
    const Tick ticks[] = {
        {Step::Op::Press, Arrow, true, true, false},
        {Step::Op::Press, PadLShoulder, false, true, false},
        {Step::Op::Release, Arrow, false, true, false},
        {Step::Op::Press, Arrow, false, true, false},
        {Step::Op::Release, PadLShoulder, false, true, false},
        {Step::Op::Release, Arrow, false, false, true},
    };
    for (std::size_t i = 0; i < std::size(ticks); ++i) {
        const Tick& t = ticks[i];
        InputFrame frame;
        if (t.op == Step::Op::Press)
            keys.Press(Key::Left, t.holder, frame);
        else
            keys.Release(Key::Left, t.holder, frame);
        // Sampled on every tick, even with an empty frame: that is what ends the down of tick 0 at
        // tick 1.
        Input::Sample(frame);
        EXPECT_EQ(Input::GetKeyDown(Key::Left), t.down) << "tick " << i;
        EXPECT_EQ(Input::GetKey(Key::Left), t.held) << "tick " << i;
        EXPECT_EQ(Input::GetKeyUp(Key::Left), t.up) << "tick " << i;
    }
    Input::Clear();
}

}  // namespace
}  // namespace engine
