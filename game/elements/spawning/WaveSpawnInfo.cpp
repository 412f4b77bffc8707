// The wave tables' two evaluators and the endless progress they share with the lateral
// spawning system's pacing.
#include "game/elements/spawning/WaveSpawnInfo.h"

#include "engine/core/Random.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace murk {

// Asking twice for the same starting wave draws twice and can give two different values, so a
// caller that needs one steady number has to keep it. An endless wave involves no draw and gives
// the same value each time.
float WaveSpawnInfo::GetSpawnNumber(int atWave) const {
    if (atWave < 1) throw std::out_of_range(fmt::format("wave numbers start at 1, was {}", atWave));
    const int starting = static_cast<int>(startingWaveValues.size());
    if (atWave <= starting) return EvaluateStartingWave(atWave);
    return EvaluateEndlessWave(atWave);
}

WaveSpawnInfo::Range WaveSpawnInfo::PossibleSpawnNumbers(int atWave) const {
    if (atWave < 1) throw std::out_of_range(fmt::format("wave numbers start at 1, was {}", atWave));
    if (atWave <= static_cast<int>(startingWaveValues.size())) {
        const MinMaxVal& entry = startingWaveValues[static_cast<std::size_t>(atWave - 1)];
        // A table may hold a pair in either order. Sorting it here keeps lowest the true lower
        // end, which CheckCountTable relies on.
        return {std::min(entry.minVal, entry.maxVal), std::max(entry.minVal, entry.maxVal)};
    }
    const float value = EvaluateEndlessWave(atWave);
    return {value, value};
}

void WaveSpawnInfo::CheckEndlessTableIsPresent() const {
    if (endlessWaveValues.empty())
        throw std::invalid_argument(
            fmt::format("endlessWaveValues is empty, so wave {} (after the {} entries of startingWaveValues) has no value",
                        startingWaveValues.size() + 1, startingWaveValues.size()));
}

void WaveSpawnInfo::CheckCountTable(std::string_view owner) const {
    try {
        CheckEndlessTableIsPresent();
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(fmt::format("{}: {}", owner, e.what()));
    }
    // Past FirstSettledWave the values only repeat: one more endless cycle covers them all.
    const int last = FirstSettledWave() + static_cast<int>(endlessWaveValues.size());
    // With 3 starting and 2 endless entries, FirstSettledWave is 3 + 2 * 2 + 1 = 8 and last is 10,
    // so waves 1 to 10 are tried.
    for (int wave = 1; wave <= last; ++wave) {
        const float lowest = PossibleSpawnNumbers(wave).lowest;
        // Rounded down as in ObjectCountForWave, so a lowest value of -0.5 counts as -1 and is
        // refused.
        if (std::floor(lowest) < 0.0f)
            throw std::invalid_argument(fmt::format("{}: wave {} can count {} objects", owner, wave, lowest));
    }
}

int WaveSpawnInfo::ObjectCountForWave(int atWave, std::string_view owner) const {
    float value = 0.0f;
    try {
        value = GetSpawnNumber(atWave);
    } catch (const std::out_of_range& e) {
        throw std::out_of_range(fmt::format("{}: {}", owner, e.what()));
    }
    const float n = std::floor(value);
    // Written as a negated comparison so that NaN is refused too; n < 0 would let it through to
    // the cast.
    if (!(n >= 0.0f))
        throw std::invalid_argument(fmt::format("{} gives {} objects for wave {}", owner, value, atWave));
    return static_cast<int>(n);
}

float WaveSpawnInfo::EvaluateStartingWave(int waveNum) const {
    if (waveNum > static_cast<int>(startingWaveValues.size()))
        throw std::invalid_argument(fmt::format("Wrong waveNum = {} for starting", waveNum));
    const MinMaxVal& entry = startingWaveValues[static_cast<std::size_t>(waveNum - 1)];
    return engine::Random::Float(entry.minVal, entry.maxVal);
}

float WaveSpawnInfo::EvaluateEndlessWave(int waveNum) const {
    const int starting = static_cast<int>(startingWaveValues.size());
    // An earlier wave would make the remainder below negative, and its cast to size_t a huge
    // index.
    if (waveNum <= starting)
        throw std::invalid_argument(fmt::format("Wrong waveNum = {} for endless", waveNum));
    const int endless = static_cast<int>(endlessWaveValues.size());
    if (endless == 0)
        throw std::out_of_range(fmt::format("wave {} is past the {} starting entries and the endless table is empty",
                                            waveNum, starting));
    // With 3 starting and 2 endless entries, waves 4, 5 and 6 take entries 0, 1 and 0.
    const int index = (waveNum - starting - 1) % endless;
    const MinMaxVal& entry = endlessWaveValues[static_cast<std::size_t>(index)];
    const float t = std::clamp(GetEndlessNormalizedValueForDifficulty(waveNum), 0.0f, 1.0f);
    // For a pair of 2 and 6, t = 0.5 gives 4.
    return entry.minVal + t * (entry.maxVal - entry.minVal);
}

float WaveSpawnInfo::GetEndlessNormalizedValueForDifficulty(int waveNum) const {
    // The first endless wave has n = 1, so the step rises on the last wave of a cycle, not after
    // it. With 3 starting and 2 endless entries, wave 4 gives 0, waves 5 and 6 give 0.5, and wave
    // 7 onwards gives 1.
    const int n = waveNum - static_cast<int>(startingWaveValues.size());
    if (n < 0) return 0.0f;
    // Without endless entries there is no cycle to count. Only n = 0 gets here (the last
    // starting wave): any later wave of such a table has already failed in GetSpawnNumber.
    if (endlessWaveValues.empty()) return 0.0f;
    const float q = static_cast<float>(n) / static_cast<float>(endlessWaveValues.size());
    const float steps = std::floor(q);
    return std::min(steps / static_cast<float>(MaxEndlessForMaxValue), 1.0f);
}

}  // namespace murk
