// The prover's search: winning states tick by tick backwards, as bit sets over the grid of x
// (one set per direction and jump phase); for a losing start, its ways forwards until none is
// left, to name the tick and the ghosts that end it.
//
// Inside the walls a choice moves every state of one set by the same number of grid steps, so a
// whole set moves with one shift; the few cells near a wall, where contacts turn the character
// and turns are ignored, are worked out one by one.
#include "game/fairness/FairnessProver.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace murk::fairness {

namespace {

using Word = std::uint64_t;

// Turn and jump, as a player's choice at one tick.
struct Choice {
    bool turn;
    bool jump;
};
constexpr Choice Choices[] = {{false, false}, {true, false}, {false, true}, {true, true}};

// Float slack for "touching counts" on positions the game computes in floats.
constexpr float Touch = 1e-4f;

class Grid {
public:
    explicit Grid(const CharacterMoves& moves) : _moves(moves) {
        const float ground = moves.groundSpeed * moves.frameTime;
        const float air = moves.airSpeed * moves.frameTime;
        if (!(ground > 0.0f) || !(air > 0.0f))
            throw std::invalid_argument("fairness: the character must move on the ground and in the air");
        if (moves.rise.empty()) throw std::invalid_argument("fairness: the character's jump has no ticks");
        if (!(moves.rightTurnX > moves.leftTurnX))
            throw std::invalid_argument("fairness: the walls leave the character no room");
        // The finest grid the two moves share, up to a step of a 64th of the ground move.
        int n = 1;
        for (; n <= 64; ++n) {
            const float cells = air / ground * static_cast<float>(n);
            if (std::fabs(cells - std::round(cells)) < 1e-3f) break;
        }
        exact = n <= 64;
        n = std::min(n, 64);
        step = ground / static_cast<float>(n);
        groundCells = n;
        airCells = std::max(1, static_cast<int>(std::lround(air / step)));
        const int reach = std::max(groundCells, airCells);
        margin = reach + 1;
        const int inner = static_cast<int>(std::floor((moves.rightTurnX - moves.leftTurnX) / step));
        cells = inner + 1 + 2 * margin;
        words = (cells + 63) / 64;
        phases = static_cast<int>(moves.rise.size()) + 1;
        into.resize(static_cast<std::size_t>(cells));
        border.assign(static_cast<std::size_t>(words), 0);
        for (auto& p : possible) p.assign(static_cast<std::size_t>(words), 0);
        const float overshoot = static_cast<float>(reach) * step + Touch;
        for (int i = 0; i < cells; ++i) {
            const float x = X(i);
            const bool left = x <= moves.leftTurnX + Touch, right = x >= moves.rightTurnX - Touch;
            into[static_cast<std::size_t>(i)] = left || right;
            // Past a wall by at most one move, and never running on into it: the touch turned it.
            if (x < moves.leftTurnX - overshoot || x > moves.rightTurnX + overshoot) continue;
            if (!left) possible[0][static_cast<std::size_t>(i / 64)] |= Word{1} << (i % 64);
            if (!right) possible[1][static_cast<std::size_t>(i / 64)] |= Word{1} << (i % 64);
        }
        // A cell is worked out alone when it, or a cell one move away, touches a wall.
        for (int i = 0; i < cells; ++i) {
            bool near = false;
            for (int d = -reach; d <= reach && !near; ++d) {
                const int j = i + d;
                near = j < 0 || j >= cells || into[static_cast<std::size_t>(j)];
            }
            if (near) {
                border[static_cast<std::size_t>(i / 64)] |= Word{1} << (i % 64);
                borderCells.push_back(i);
            }
        }
        WorkOutBorderSteps();
    }

    float X(int i) const { return _moves.leftTurnX + static_cast<float>(i - margin) * step; }
    float Rise(int phase) const { return phase == 0 ? 0.0f : _moves.rise[static_cast<std::size_t>(phase - 1)]; }
    int Jumped(int phase) const { return phase == 0 ? 0 : (phase < phases - 1 ? phase + 1 : 0); }

    // Where one choice takes a state, one tick on; false when the choice is no choice here (a
    // jump while jumping, a turn the wall ignores) or leaves the grid.
    struct Next {
        int cell, dir, phase;
    };
    bool Move(int i, int dir, int phase, Choice c, Next& out) const {
        const bool touching = into[static_cast<std::size_t>(i)];
        if (c.turn && touching) return false;
        if (c.jump && phase != 0) return false;
        const int d1 = c.turn ? 1 - dir : dir;
        const int p = c.jump ? 1 : Jumped(phase);
        const int cellsMoved = p != 0 ? airCells : groundCells;
        const int j = i + (d1 == 1 ? cellsMoved : -cellsMoved);
        if (j < 0 || j >= cells) return false;
        // A wall turns it on the tick its box comes to touch the wall's.
        const int d2 = into[static_cast<std::size_t>(j)] && !touching ? 1 - d1 : d1;
        out = {j, d2, p};
        return true;
    }
    // Move's answer for a border cell, worked out once: by direction, turn and whether the tick
    // is in the air, the cell and direction it leads to (cell -1: no such choice).
    struct Step {
        int cell, dir;
    };
    Step BorderStep(std::size_t b, int dir, bool turn, bool air) const {
        return borderSteps[((b * 2 + static_cast<std::size_t>(dir)) * 2 + (turn ? 1 : 0)) * 2 + (air ? 1 : 0)];
    }
    void WorkOutBorderSteps() {
        borderSteps.assign(borderCells.size() * 8, {-1, 0});
        for (std::size_t b = 0; b < borderCells.size(); ++b)
            for (int dir = 0; dir < 2; ++dir)
                for (const bool turn : {false, true})
                    for (const bool air : {false, true}) {
                        // A grounded jump is the move into the air; a running jump is one too.
                        Next n{};
                        const bool ok = air ? Move(borderCells[b], dir, 0, {turn, true}, n)
                                            : Move(borderCells[b], dir, 0, {turn, false}, n);
                        if (ok) borderSteps[((b * 2 + static_cast<std::size_t>(dir)) * 2 + (turn ? 1 : 0)) * 2 + (air ? 1 : 0)] = {n.cell, n.dir};
                    }
    }

    // The same move for a whole set, as a shift by this many cells.
    int Shift(int dir, int phase, Choice c) const {
        const int d1 = c.turn ? 1 - dir : dir;
        const int p = c.jump ? 1 : Jumped(phase);
        const int cellsMoved = p != 0 ? airCells : groundCells;
        return d1 == 1 ? cellsMoved : -cellsMoved;
    }

    const CharacterMoves& _moves;
    bool exact = true;
    float step = 0;
    int groundCells = 0, airCells = 0, margin = 0, cells = 0, words = 0, phases = 0;
    std::vector<bool> into;
    std::vector<Word> border;
    std::vector<int> borderCells;
    std::vector<Word> possible[2];  // by direction: the cells the character can be in
    std::vector<Step> borderSteps;
};

// dst |= src shifted by s cells (positive: towards larger x).
void OrShifted(Word* dst, const Word* src, int words, int s) {
    const int ws = s >= 0 ? s / 64 : -((-s + 63) / 64);
    const int bs = s - ws * 64;  // 0..63
    for (int k = 0; k < words; ++k) {
        const int from = k - ws;
        Word v = 0;
        if (from >= 0 && from < words) v = src[from] << bs;
        if (bs != 0 && from - 1 >= 0 && from - 1 < words) v |= src[from - 1] >> (64 - bs);
        dst[k] |= v;
    }
}

// Cells lo to hi, both included.
void SetRange(Word* bits, int lo, int hi) {
    if (lo > hi) return;
    const int a = lo / 64, b = hi / 64;
    const Word first = ~Word{0} << (lo % 64);
    const Word last = ~Word{0} >> (63 - hi % 64);
    if (a == b) {
        bits[a] |= first & last;
        return;
    }
    bits[a] |= first;
    for (int k = a + 1; k < b; ++k) bits[k] = ~Word{0};
    bits[b] |= last;
}

bool Test(const Word* bits, int i) { return (bits[i / 64] >> (i % 64)) & 1u; }
void Set(Word* bits, int i) { bits[i / 64] |= Word{1} << (i % 64); }
void Clear(Word* bits, int i) { bits[i / 64] &= ~(Word{1} << (i % 64)); }

class Search {
public:
    Search(const CharacterMoves& moves, const WaveFormation& formation)
        : _moves(moves), _formation(formation), _grid(moves) {
        _stride = static_cast<std::size_t>(_grid.words);
        _layer = _stride * 2 * static_cast<std::size_t>(_grid.phases);
        _tailMask.assign(_stride, ~Word{0});
        if (_grid.cells % 64 != 0) _tailMask.back() = (Word{1} << (_grid.cells % 64)) - 1;
    }

    const Grid& GridOf() const { return _grid; }

    // Cells of this jump phase that touch a deadly obstacle at formation tick t.
    void Unsafe(int t, int phase, Word* out) const {
        std::fill(out, out + _stride, 0);
        for (const ObstacleTrack& o : _formation.obstacles) AddUnsafe(t, phase, o, out);
    }
    void AddUnsafe(int t, int phase, const ObstacleTrack& o, Word* out) const {
        const float cy = _moves.groundY + _grid.Rise(phase) + _moves.offsetY;
        const auto k = static_cast<std::size_t>(t);
        if (k >= o.deadly.size() || !o.deadly[k]) return;
        if (std::fabs(cy - (o.y[k] + o.offsetY)) > _moves.halfHeight + o.halfHeight + Touch) return;
        const float c = o.x[k] + o.offsetX - _moves.offsetX;
        const float r = _moves.halfWidth + o.halfWidth + Touch;
        const int lo = std::max(0, static_cast<int>(std::ceil((c - r - _grid.X(0)) / _grid.step)));
        const int hi = std::min(_grid.cells - 1, static_cast<int>(std::floor((c + r - _grid.X(0)) / _grid.step)));
        SetRange(out, lo, hi);
    }

    std::size_t Offset(int t, int dir, int phase) const {
        return static_cast<std::size_t>(t) * _layer +
               (static_cast<std::size_t>(dir) * static_cast<std::size_t>(_grid.phases) + static_cast<std::size_t>(phase)) * _stride;
    }
    Word* At(std::vector<Word>& layers, int t, int dir, int phase) const { return layers.data() + Offset(t, dir, phase); }
    const Word* At(const std::vector<Word>& layers, int t, int dir, int phase) const {
        return layers.data() + Offset(t, dir, phase);
    }

    // win[t] for every formation tick, backwards.
    std::vector<Word> Backwards() const {
        const int ticks = std::max(1, _formation.ticks);
        std::vector<Word> win(static_cast<std::size_t>(ticks) * _layer, 0);
        std::vector<Word> unsafe(_stride * static_cast<std::size_t>(_grid.phases));
        std::vector<Word>& self = win;
        for (int t = ticks - 1; t >= 0; --t) {
            for (int p = 0; p < _grid.phases; ++p) Unsafe(t, p, unsafe.data() + static_cast<std::size_t>(p) * _stride);
            for (int dir = 0; dir < 2; ++dir)
                for (int p = 0; p < _grid.phases; ++p) {
                    Word* w = At(self, t, dir, p);
                    if (t == ticks - 1) {
                        std::copy(_tailMask.begin(), _tailMask.end(), w);
                    } else {
                        for (const Choice& c : Choices) {
                            if (c.jump && p != 0) continue;
                            const int d1 = c.turn ? 1 - dir : dir;
                            const int p1 = c.jump ? 1 : _grid.Jumped(p);
                            OrShifted(w, At(self, t + 1, d1, p1), _grid.words, -_grid.Shift(dir, p, c));
                        }
                        // Near the walls, one by one.
                        for (std::size_t b = 0; b < _grid.borderCells.size(); ++b) {
                            bool any = false;
                            for (const Choice& c : Choices) {
                                if (c.jump && p != 0) continue;
                                const int p1 = c.jump ? 1 : _grid.Jumped(p);
                                const Grid::Step n = _grid.BorderStep(b, dir, c.turn, p1 != 0);
                                if (n.cell >= 0 && Test(At(self, t + 1, n.dir, p1), n.cell)) {
                                    any = true;
                                    break;
                                }
                            }
                            const int i = _grid.borderCells[b];
                            any ? Set(w, i) : Clear(w, i);
                        }
                    }
                    const Word* bad = unsafe.data() + static_cast<std::size_t>(p) * _stride;
                    for (std::size_t k = 0; k < _stride; ++k) w[k] &= ~bad[k] & _tailMask[k];
                }
        }
        return win;
    }

    // The states reachable from `from` one tick on, kept where `keep` allows (a layer).
    void Forward(std::vector<Word>& layers, int t, const std::vector<Word>* keepLayers, int keepT) const {
        for (int dir = 0; dir < 2; ++dir)
            for (int p = 0; p < _grid.phases; ++p) {
                const Word* src = At(layers, t, dir, p);
                std::vector<Word> inner(src, src + _stride);
                for (std::size_t k = 0; k < _stride; ++k) inner[k] &= ~_grid.border[k];
                for (const Choice& c : Choices) {
                    if (c.jump && p != 0) continue;
                    const int d1 = c.turn ? 1 - dir : dir;
                    const int p1 = c.jump ? 1 : _grid.Jumped(p);
                    OrShifted(At(layers, t + 1, d1, p1), inner.data(), _grid.words, _grid.Shift(dir, p, c));
                }
                for (const int i : _grid.borderCells) {
                    if (!Test(src, i)) continue;
                    for (const Choice& c : Choices) {
                        Grid::Next n{};
                        if (_grid.Move(i, dir, p, c, n)) Set(At(layers, t + 1, n.dir, n.phase), n.cell);
                    }
                }
            }
        for (int dir = 0; dir < 2; ++dir)
            for (int p = 0; p < _grid.phases; ++p) {
                Word* dst = At(layers, t + 1, dir, p);
                if (keepLayers) {
                    const Word* keep = At(*keepLayers, keepT, dir, p);
                    for (std::size_t k = 0; k < _stride; ++k) dst[k] &= keep[k];
                }
                for (std::size_t k = 0; k < _stride; ++k) dst[k] &= _tailMask[k];
            }
    }

    std::size_t Layer() const { return _layer; }
    std::size_t Stride() const { return _stride; }

private:
    const CharacterMoves& _moves;
    const WaveFormation& _formation;
    Grid _grid;
    std::size_t _stride = 0;
    std::size_t _layer = 0;
    std::vector<Word> _tailMask;
};

std::int64_t Count(const Word* bits, std::size_t n) {
    std::int64_t total = 0;
    for (std::size_t k = 0; k < n; ++k) total += std::popcount(bits[k]);
    return total;
}

}  // namespace

FairnessVerdict Prove(const CharacterMoves& moves, const WaveFormation& formation) {
    const Search search(moves, formation);
    const Grid& grid = search.GridOf();
    FairnessVerdict verdict;
    verdict.gridStep = grid.step;
    verdict.exactGrid = grid.exact;
    const int ticks = std::max(1, formation.ticks);

    std::vector<Word> win = search.Backwards();

    // Starts: anywhere between the walls, either way, on the ground or at any tick of a jump.
    bool firstLosing = true;
    for (int p = 0; p < grid.phases; ++p)
        for (int dir = 0; dir < 2; ++dir)
            for (int i = 0; i < grid.cells; ++i) {
                if (grid.into[static_cast<std::size_t>(i)]) continue;
                ++verdict.starts;
                if (Test(search.At(win, 0, dir, p), i)) continue;
                ++verdict.losingStarts;
                if (firstLosing) {
                    firstLosing = false;
                    verdict.losingStartX = grid.X(i);
                    verdict.losingStartRunsRight = dir == 1;
                    verdict.losingStartJumpTick = p;
                }
            }
    verdict.passable = verdict.losingStarts == 0;

    // The room: the narrowest tick, counted in winning states the character can be in.
    verdict.room = -1;
    const auto countPossible = [&](const std::vector<Word>& layers, int t) {
        std::int64_t n = 0;
        for (int dir = 0; dir < 2; ++dir)
            for (int p = 0; p < grid.phases; ++p) {
                const Word* w = search.At(layers, t, dir, p);
                for (std::size_t k = 0; k < search.Stride(); ++k) n += std::popcount(w[k] & grid.possible[dir][k]);
            }
        return n;
    };
    for (int t = 0; t < ticks; ++t) {
        const std::int64_t n = countPossible(win, t);
        if (verdict.room < 0 || n < verdict.room) {
            verdict.room = n;
            verdict.roomTick = t;
        }
    }
    verdict.states = (Count(grid.possible[0].data(), grid.possible[0].size()) +
                      Count(grid.possible[1].data(), grid.possible[1].size())) * grid.phases;
    if (!verdict.passable) verdict.room = 0;

    if (!verdict.passable) {
        // From the first losing start, every way on until none is left.
        std::vector<Word> ways(2 * search.Layer(), 0);
        const int startCell = static_cast<int>(std::lround((verdict.losingStartX - grid.X(0)) / grid.step));
        const int startDir = verdict.losingStartRunsRight ? 1 : 0;
        Set(search.At(ways, 0, startDir, verdict.losingStartJumpTick), startCell);
        std::vector<Word> unsafe(search.Stride()), one(search.Stride());
        // The last tick at which each obstacle ended one of the ways.
        std::vector<int> lastTouch(formation.obstacles.size(), -1);
        for (int t = 0; t < ticks; ++t) {
            std::int64_t alive = 0;
            for (int dir = 0; dir < 2; ++dir)
                for (int p = 0; p < grid.phases; ++p) {
                    Word* w = search.At(ways, 0, dir, p);
                    for (std::size_t o = 0; o < formation.obstacles.size(); ++o) {
                        std::fill(one.begin(), one.end(), 0);
                        search.AddUnsafe(t, p, formation.obstacles[o], one.data());
                        for (std::size_t k = 0; k < search.Stride(); ++k)
                            if (w[k] & one[k]) {
                                lastTouch[o] = t;
                                break;
                            }
                    }
                    search.Unsafe(t, p, unsafe.data());
                    for (std::size_t k = 0; k < search.Stride(); ++k) w[k] &= ~unsafe[k];
                    alive += Count(w, search.Stride());
                }
            if (alive == 0) {
                verdict.contactTick = t;
                // What closed in on it: every obstacle that ended a way in the last second.
                const int since = t - static_cast<int>(std::lround(1.0f / moves.frameTime));
                for (std::size_t o = 0; o < formation.obstacles.size(); ++o)
                    if (lastTouch[o] >= since) verdict.formation.push_back(o);
                break;
            }
            if (t + 1 >= ticks) break;
            std::fill(ways.begin() + static_cast<std::ptrdiff_t>(search.Layer()), ways.end(), 0);
            search.Forward(ways, 0, nullptr, 0);
            std::copy(ways.begin() + static_cast<std::ptrdiff_t>(search.Layer()), ways.end(), ways.begin());
        }
    }
    return verdict;
}

std::vector<CharacterState> PlayChoices(const CharacterMoves& moves, float startX, bool runsRight,
                                        const std::vector<PlayerChoice>& choices) {
    const Grid grid(moves);
    int cell = static_cast<int>(std::lround((startX - grid.X(0)) / grid.step));
    int dir = runsRight ? 1 : 0, phase = 0;
    std::vector<CharacterState> states;
    for (const PlayerChoice& choice : choices) {
        Grid::Next n{};
        if (!grid.Move(cell, dir, phase, {choice.turn, choice.jump}, n) &&
            !grid.Move(cell, dir, phase, {choice.turn, false}, n) && !grid.Move(cell, dir, phase, {false, choice.jump}, n))
            grid.Move(cell, dir, phase, {false, false}, n);
        cell = n.cell;
        dir = n.dir;
        phase = n.phase;
        states.push_back({grid.X(cell), moves.groundY + grid.Rise(phase), dir == 1, phase != 0});
    }
    return states;
}

}  // namespace murk::fairness
