// One run of the engine in this process. The engine keeps a few things process-wide because
// every part of a run reads them without being handed them: the tick clock, the seeded random
// generator, the main-thread queue, this tick's input, the recorded links, the log's counts, the
// loaded assets, the preferences store and the current backend. A session starts all of them
// fresh and clears them again when it ends, so a run (or a test) never sees another's leftovers
// and nobody resets them one by one. One session at a time: a second one is a programmer error.
// The layers above keep a little process-wide state of their own (the game's service slots):
// each part registers how to clear its own once, and every session clears it at its start and
// its end, as it does its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

struct SessionSettings {
    float tickSeconds = 1.0f / 60.0f;
    std::uint64_t seed = 0;
    std::string assetsFolder;          // empty: the assets root stays as it is
    std::filesystem::path dataFolder;  // empty: the preferences store lives in memory only
};

class Session {
public:
    explicit Session(const SessionSettings& settings = {});
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // Saves and closes the preferences store, forgets the assets (templates point into the
    // run's catalogue), the queued work, the input and the links, and lets go of the backend.
    ~Session();

    static bool Active();

    // Registered for the rest of the process; run at every session's start and end, in the order
    // registered, after the queued work is gone (it may still read what the step clears).
    static void AddClearStep(std::function<void()> step);
};

}  // namespace engine
