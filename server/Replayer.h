// Playing a submitted run again with the game's own simulation. The real replayer runs the
// murkhollow binary headless as a separate process for each replay: the game keeps process-wide
// state, so replays cannot share a process, and a hostile input that crashed or hung the game
// would take only its own worker with it. Each worker has a wall-clock limit (then it is
// killed), limits on CPU time, memory, file size and open files, and a scratch data folder that
// is removed afterwards.
#pragma once

#include "server/Submission.h"

#include <cstdint>
#include <string>

namespace murk::server {

struct ReplayResult {
    enum class Kind {
        Ended,     // game number `game` ended, with `score`
        NotEnded,  // the replay stopped before that game was over
        Failed,    // the game refused the run (an input that does not parse, a crash)
        TimedOut,  // killed at the wall-clock limit
    };
    Kind kind = Kind::Failed;
    std::int64_t score = 0;
    std::string detail;  // for Failed: what the game said
};

class IReplayer {
public:
    virtual ~IReplayer() = default;
    // Called from many request threads at once; the pool in front bounds how many.
    virtual ReplayResult Replay(const Submission& submission) = 0;
};

struct GameProcessSettings {
    std::string binary;           // the murkhollow executable
    std::string assetsDir;        // passed as --assets when set
    std::string scratchRoot;      // where each replay's data folder is made (default: the temp folder)
    double wallSeconds = 30.0;    // real time for one replay
    double maxGameSeconds = 3600; // game time a run may ask to be replayed for
    std::uint64_t memoryBytes = 2ull << 30;
};

class GameProcessReplayer final : public IReplayer {
public:
    explicit GameProcessReplayer(GameProcessSettings settings) : m_settings(std::move(settings)) {}
    ReplayResult Replay(const Submission& submission) override;

    // The last line of `binary --version`: the game version this server verifies. Throws
    // std::runtime_error when the binary does not answer.
    static std::string QueryVersion(const std::string& binary);

private:
    GameProcessSettings m_settings;
};

// Where the recording's head and the submission part ways (its version, seed or a starting
// value), or empty when they agree: the game plays the head, the board lists the submission.
std::string RecordingDisagreement(const Submission& submission);

// The time of the recording's end line ("TIME end"), or -1 when it has none; infinity for a
// time beyond a double's range.
double ReplayGameSeconds(const std::string& input);

}  // namespace murk::server
