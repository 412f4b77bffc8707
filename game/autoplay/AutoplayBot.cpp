// The autoplay players: the taps that carry them from one game to the next, the bot's presses
// (its look-ahead is AutoplayPlanner) and the random presser.
#include "game/autoplay/AutoplayBot.h"

#include "engine/core/Log.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/autoplay/AutoplayPlanner.h"
#include "game/autoplay/AutoplayStage.h"
#include "game/autoplay/AutoplayTicks.h"
#include "game/character/MainCharacterBehaviour.h"
#include "game/elements/spawning/SpawningSystem.h"
#include "game/movement/JumpMovement.h"
#include "game/movement/LateralMovement.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace murk {

namespace {

using engine::Vec2;

// Taps are this far apart, so the panel a tap opens or closes has answered before the next.
constexpr double TapSpacingSeconds = 0.6;

// The random presser: a press every so often, held for a short while.
constexpr double RandomMeanGapSeconds = 0.7;
constexpr double RandomMinHoldSeconds = 0.05;
constexpr double RandomMaxHoldSeconds = 0.5;

bool ScreenPointOf(const engine::SceneObject& object, Vec2& point) {
    if (const auto* rect = object.GetComponent<engine::UIRect>()) {
        point = rect->ScreenRect().Center();
        return true;
    }
    if (const engine::Camera* camera = engine::Camera::Main()) {
        point = camera->WorldToScreen(object.GetTransform().Position().XY());
        return true;
    }
    return false;
}

}  // namespace

std::optional<AutoplayKind> ParseAutoplayKind(std::string_view text) {
    if (text == "bot") return AutoplayKind::Bot;
    if (text == "random") return AutoplayKind::RandomPresser;
    return std::nullopt;
}

AutoplayBot::AutoplayBot(engine::Scene& scene, AutoplayKind kind, std::uint64_t seed)
    : _kind(kind), _stage(std::make_unique<AutoplayStage>(scene)), _planner(std::make_unique<AutoplayPlanner>()),
      _randomState(seed) {}

AutoplayBot::~AutoplayBot() = default;

double AutoplayBot::NextUniform() {
    // splitmix64: the same numbers everywhere, unlike the standard distributions.
    std::uint64_t z = (_randomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

void AutoplayBot::Apply(engine::InputFrame& frame) {
    const std::int64_t now = engine::Time::Tick();
    if (_tapPending) {
        frame.fingers.push_back({engine::InputFrame::FingerEvent::Kind::Up, TapFinger, _tapPoint});
        _tapPending = false;
    }
    for (int side = 0; side < 2; ++side)
        if (_halves[side].down && now >= _halves[side].releaseTick) Release(frame, side == 1);

    _stage->Refresh(now);
    FollowTheGame();

    if (!_stage->InPlay()) {
        TapButtons(frame);
        return;
    }
    if (_kind == AutoplayKind::Bot)
        PlayAsBot(frame);
    else
        PlayAtRandom(frame);
}

void AutoplayBot::FollowTheGame() {
    const std::int64_t now = engine::Time::Tick();
    const bool inPlay = _stage->InPlay();
    if (_wasInPlay && !inPlay) {
        if (MainCharacterBehaviour* c = _stage->Character(); c && c->IsDead()) {
            const engine::Vec3 p = c->GetTransform().Position();
            engine::Log::Info("autoplay: hit at ({:.2f}, {:.2f}){}", p.x, p.y,
                              _stage->jump->IsJumping() ? " in the air" : "");
        }
    }
    _wasInPlay = inPlay;
    if (inPlay) {
        _gameOpen = true;
        ++_aliveTicks;
        return;
    }
    bool settled = false;
    if (_gameOpen && _stage->Visible(PlayButton, now, settled) && settled) {
        const double seconds = static_cast<double>(_aliveTicks) * engine::Time::FrameTime();
        _tally.gameSeconds.push_back(seconds);
        SpawningSystem* waves = _stage->spawning.Get();
        engine::Log::Info("autoplay: game {} over after {:.2f} seconds alive, at wave {}", _tally.gameSeconds.size(),
                          seconds, waves ? waves->CurrentWaveNum() : 0);
        _gameOpen = false;
        _aliveTicks = 0;
    }
}

void AutoplayBot::TapButtons(engine::InputFrame& frame) {
    const std::int64_t now = engine::Time::Tick();
    // In the order a player answers them: the continue question, then what lies over the menu
    // (the explanation, the leaderboard screen), then Play. The first one on screen is the
    // one to answer, once it has settled; those under it wait, even when they could be tapped
    // (the leaderboard screen opens over a menu whose Play button is already there).
    struct Seen {
        const char* name;
        engine::Button* button;
        bool settled;
    };
    std::array<Seen, 5> seen{};
    const std::array<const char*, 5> order{ContinueOkayButton, ContinueCloseButton, ExplainOkayButton,
                                           LeaderboardCloseButton, PlayButton};
    // Looked at every tick, so each button knows how long it has been on screen.
    for (std::size_t i = 0; i < order.size(); ++i) {
        seen[i].name = order[i];
        seen[i].button = _stage->Visible(order[i], now, seen[i].settled);
    }
    if (now < _nextTapTick || _tapPending) return;

    const Seen& okay = seen[0];
    const Seen& close = seen[1];
    if (okay.button || close.button) {
        // Pay when the pay button can be pressed, else close the question.
        if (okay.button && okay.button->Interactable()) {
            if (okay.settled) Tap(frame, okay.name);
        } else if (close.button && close.settled && close.button->Interactable()) {
            Tap(frame, close.name);
        }
        return;
    }
    for (std::size_t i = 2; i < seen.size(); ++i) {
        if (!seen[i].button) continue;
        if (seen[i].settled && seen[i].button->Interactable()) Tap(frame, seen[i].name);
        return;
    }
}

void AutoplayBot::Tap(engine::InputFrame& frame, std::string_view name) {
    bool settled = false;
    engine::Button* button = _stage->Visible(name, engine::Time::Tick(), settled);
    Vec2 point{};
    if (!button || !ScreenPointOf(button->Object(), point)) return;
    frame.fingers.push_back({engine::InputFrame::FingerEvent::Kind::Down, TapFinger, point});
    _tapPoint = point;
    _tapPending = true;
    _nextTapTick = engine::Time::Tick() + TicksFor(TapSpacingSeconds);
    _tally.taps.emplace_back(name);
    engine::Log::Info("autoplay: tap {}", name);
}

void AutoplayBot::PlayAsBot(engine::InputFrame& frame) {
    // One press at a time: a half just pressed is lifted in this tick.
    if (_halves[0].down || _halves[1].down) return;
    const std::int64_t now = engine::Time::Tick();
    const AutoplayPlanner::Action action = _planner->Choose(*_stage, now);
    if (action == AutoplayPlanner::Action::None) return;
    const bool runsRight = _stage->movement->CurrentDirection() == Direction::Right;
    // The side it runs toward jumps; the other side turns.
    const bool rightHalf = action == AutoplayPlanner::Action::Jump ? runsRight : !runsRight;
    Press(frame, rightHalf);
    _halves[rightHalf ? 1 : 0].releaseTick = now + 1;
    ++(action == AutoplayPlanner::Action::Jump ? _tally.jumps : _tally.turns);
}

void AutoplayBot::PlayAtRandom(engine::InputFrame& frame) {
    const std::int64_t now = engine::Time::Tick();
    if (_halves[0].down || _halves[1].down) return;
    if (_nextRandomPressTick == 0) _nextRandomPressTick = now + 1;
    if (now < _nextRandomPressTick) return;
    const bool rightHalf = NextUniform() < 0.5;
    const double hold = RandomMinHoldSeconds + NextUniform() * (RandomMaxHoldSeconds - RandomMinHoldSeconds);
    // Gaps drawn from an exponential: presses come at random moments, not to a beat.
    // Our own log: the presser's presses become a recording, which must not differ by build.
    const double gap = -RandomMeanGapSeconds * engine::PortableMath::Log(1.0 - NextUniform());
    Press(frame, rightHalf);
    _halves[rightHalf ? 1 : 0].releaseTick = now + std::max<std::int64_t>(1, TicksFor(hold));
    _nextRandomPressTick = _halves[rightHalf ? 1 : 0].releaseTick + TicksFor(gap);
}

void AutoplayBot::Press(engine::InputFrame& frame, bool rightHalf) {
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    const Vec2 point{rightHalf ? w * 0.75f : w * 0.25f, h * 0.5f};
    frame.fingers.push_back({engine::InputFrame::FingerEvent::Kind::Down, rightHalf ? RightFinger : LeftFinger, point});
    _halves[rightHalf ? 1 : 0].down = true;
    ++_tally.presses;
}

void AutoplayBot::Release(engine::InputFrame& frame, bool rightHalf) {
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    const Vec2 point{rightHalf ? w * 0.75f : w * 0.25f, h * 0.5f};
    frame.fingers.push_back({engine::InputFrame::FingerEvent::Kind::Up, rightHalf ? RightFinger : LeftFinger, point});
    _halves[rightHalf ? 1 : 0].down = false;
}

}  // namespace murk
