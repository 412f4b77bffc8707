// The run report as JSON, its keys in the documented order.
#include "app/RunReport.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace murk {

namespace {

// Tick counts times a float tick length print as 1.0000000521540642; nobody reading the
// report means that much.
// Divided rather than multiplied back, so 0.7 prints as 0.7 and not 0.7000000000000001.
double Rounded(double value, double stepsPerUnit) { return std::round(value * stepsPerUnit) / stepsPerUnit; }

}  // namespace

std::string RunReport::ToJson() const {
    nlohmann::ordered_json report;
    report["seed"] = seed;
    report["ticks"] = ticks;
    report["game_seconds"] = Rounded(gameSeconds, 1e6);
    report["highscore"] = highscore.value_or(0);
    report["coins"] = coins.value_or(0);
    report["games"] = nlohmann::ordered_json::array();
    for (const GameSummary& game : games) {
        nlohmann::ordered_json entry;
        entry["score"] = game.score;
        entry["coins_collected"] = game.coinsCollected;
        entry["wave"] = game.wave;
        entry["deaths"] = game.deaths;
        entry["continued"] = game.continued;
        entry["over"] = game.over;
        report["games"].push_back(std::move(entry));
    }
    report["links"] = links;
    nlohmann::ordered_json music;
    music["clip"] = musicClip ? nlohmann::ordered_json(*musicClip) : nlohmann::ordered_json(nullptr);
    music["volume"] = Rounded(musicVolume, 1e4);
    report["music"] = std::move(music);
    report["errors"] = errors;
    return report.dump(2) + "\n";
}

}  // namespace murk
