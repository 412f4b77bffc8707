// A player that is not a person: it plays only through the input a person has (pressing the
// left or the right half of the screen, tapping buttons), and looks at the stage to choose
// when, as a person looks at the screen (AutoplayStage). Two kinds:
//   - the bot looks two seconds ahead: it tries a few dozen short press plans on a
//     copy of the character's motion (run, wall turns, the jump arc) against where the ghosts
//     and pickups will be, and presses for the plan that lives and picks up most
//     (AutoplayPlanner);
//   - the random presser stands in for a new player: it presses a random half at random
//     moments and holds it for a random while.
// Both go through the menu and the panels the same way (play, the explanation, the continue:
// paid when the pay button is interactable, closed otherwise; the leaderboard closed), so
// games follow one another in one run. Neither reads the wall clock: the random presser draws
// from its own generator, seeded once from the run's.
#pragma once

#include "engine/platform/Input.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace murk {

class AutoplayPlanner;
struct AutoplayStage;

enum class AutoplayKind { Bot = 0, RandomPresser = 1 };

// "bot" or "random"; none for anything else.
std::optional<AutoplayKind> ParseAutoplayKind(std::string_view text);

class AutoplayBot {
public:
    // The buttons it taps, by scene object name.
    static constexpr const char* PlayButton = "PlayButton";
    static constexpr const char* ContinueOkayButton = "ContinueOkayButton";
    static constexpr const char* ContinueCloseButton = "ContinueCloseButton";
    static constexpr const char* ExplainOkayButton = "ExplainOkayButton";
    static constexpr const char* LeaderboardCloseButton = "LeaderboardCloseButton";

    // Its own fingers, apart from an input file's (1001 and up).
    static constexpr int LeftFinger = 2001;
    static constexpr int RightFinger = 2002;
    static constexpr int TapFinger = 2010;

    // The seed matters to the random presser only.
    AutoplayBot(engine::Scene& scene, AutoplayKind kind, std::uint64_t seed = 0);
    ~AutoplayBot();
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    // Step 1 of a tick: adds this tick's presses, releases and taps to the frame.
    void Apply(engine::InputFrame& frame);

    AutoplayKind Kind() const { return _kind; }

    // What it did so far.
    struct Tally {
        int jumps = 0;  // presses on the side the character runs toward
        int turns = 0;  // presses on the other side
        int presses = 0;  // every press of a half (the random presser does not tell them apart)
        std::vector<std::string> taps;  // button names, in order
        std::vector<double> gameSeconds;  // per finished game, the seconds the character was alive
    };
    const Tally& Done() const { return _tally; }

private:
    void TapButtons(engine::InputFrame& frame);
    void Tap(engine::InputFrame& frame, std::string_view name);
    void PlayAsBot(engine::InputFrame& frame);
    void PlayAtRandom(engine::InputFrame& frame);
    void Press(engine::InputFrame& frame, bool rightHalf);
    void Release(engine::InputFrame& frame, bool rightHalf);
    void FollowTheGame();
    double NextUniform();

    AutoplayKind _kind;
    std::unique_ptr<AutoplayStage> _stage;
    std::unique_ptr<AutoplayPlanner> _planner;
    Tally _tally;

    // Per half: whether our finger is down and the tick at which it is to be lifted.
    struct Half {
        bool down = false;
        std::int64_t releaseTick = 0;
    };
    Half _halves[2];
    bool _tapPending = false;  // a tap finger is down, to be lifted this tick
    engine::Vec2 _tapPoint{};
    std::int64_t _nextTapTick = 0;  // taps are spaced, so a panel's tween can answer

    // The game being played: counted from the first tick the character runs after a tap on
    // Play, over when the menu is back.
    bool _gameOpen = false;
    bool _wasInPlay = false;
    std::int64_t _aliveTicks = 0;

    std::uint64_t _randomState = 0;
    std::int64_t _nextRandomPressTick = 0;
};

}  // namespace murk
