// The summary of a run that --report writes at exit:
//   {"seed", "ticks", "game_seconds", "highscore", "coins",
//    "games": [{"score", "coins_collected", "wave", "deaths", "continued", "over"}],
//    "links": [...], "music": {"clip", "volume"}, "errors"}
// The app fills what the engine knows (seed, ticks, links, music, errors, and the high score and
// coins from the preferences store); the game's part (the games played) comes from the
// contributors in RunHooks (app/RunHooks.h), which read the game's own records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace murk {

// One game of the run, from the moment its waves and character started; a game still under way
// when the run ends is listed with its values of that moment.
struct GameSummary {
    int score = 0;
    int coinsCollected = 0;
    int wave = 0;
    int deaths = 0;
    bool continued = false;
    bool over = false;  // the game ended (game over) before the run did
};

struct RunReport {
    std::uint64_t seed = 0;
    std::int64_t ticks = 0;
    double gameSeconds = 0.0;
    // Left empty by a contributor, they are read from the preferences store ("HighScore",
    // "Coins") after the scene is gone, when the game has stored its last values.
    std::optional<int> highscore;
    std::optional<int> coins;
    std::vector<GameSummary> games;
    std::vector<std::string> links;
    std::optional<std::string> musicClip;  // what the audio source holds at exit; none: null
    float musicVolume = 0.0f;
    int errors = 0;

    // One JSON object, keys in the order above, and a newline.
    std::string ToJson() const;
};

}  // namespace murk
