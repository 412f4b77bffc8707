// The per-wave value table behind every number of the waves: a wave's duration in seconds,
// and how many objects of one kind a wave places. The opening waves each draw their value at
// random from their own min/max pair; after them an endless table is cycled, and each entry's
// value climbs from its minimum to its maximum in two steps as the player gets through cycles.
#pragma once

#include "engine/data/Fields.h"

#include <string_view>
#include <vector>

namespace murk {

class WaveSpawnInfo {
public:
    struct MinMaxVal {
        float minVal = 0.0f;
        float maxVal = 0.0f;

        static void DescribeFields(engine::FieldList<MinMaxVal>& f) {
            f.Add("minVal", &MinMaxVal::minVal);
            f.Add("maxVal", &MinMaxVal::maxVal);
        }
    };

    // Completed endless cycles after which an endless entry stands at its maximum.
    static constexpr int MaxEndlessForMaxValue = 2;

    std::vector<MinMaxVal> startingWaveValues;  // entry i belongs to wave i + 1
    std::vector<MinMaxVal> endlessWaveValues;   // cycled for every wave after the starting ones

    static void DescribeFields(engine::FieldList<WaveSpawnInfo>& f) {
        f.Add("startingWaveValues", &WaveSpawnInfo::startingWaveValues);
        f.Add("endlessWaveValues", &WaveSpawnInfo::endlessWaveValues);
    }

    // The value for wave atWave (1 or more). Throws std::out_of_range for a wave below 1 and
    // when an endless wave is asked of a table whose endless part is empty: the modulo over
    // zero entries has no answer, and the holder names its table in the message it passes on.
    float GetSpawnNumber(int atWave) const;

    // How far the endless phase has got at waveNum, in steps of 1 / MaxEndlessForMaxValue.
    float GetEndlessNormalizedValueForDifficulty(int waveNum) const;

    // The values GetSpawnNumber can give for atWave, drawing nothing (so checking a table never
    // changes the game's random sequence): a starting entry's two ends, or the one endless
    // value twice. Same errors as GetSpawnNumber.
    struct Range {
        float lowest = 0.0f;
        float highest = 0.0f;
    };
    Range PossibleSpawnNumbers(int atWave) const;

    // The waves never end, so every table is asked, sooner or later, for a wave after its
    // starting entries: an empty endless table cannot be played. Throws std::invalid_argument
    // saying so.
    void CheckEndlessTableIsPresent() const;
    // For a table of object counts, whose errors start with `owner`, the name a designer finds
    // it by ("platform spawning: count table of Ghost"): also refuses a wave that can get a
    // negative count.
    void CheckCountTable(std::string_view owner) const;
    // The objects such a table places at atWave: the drawn value rounded down. Throws, naming
    // the owner, std::out_of_range as GetSpawnNumber does and std::invalid_argument for a count
    // below zero.
    int ObjectCountForWave(int atWave, std::string_view owner) const;

    // The first wave from which the values repeat with the endless table's length: every
    // endless entry stands at its maximum from there on.
    int FirstSettledWave() const {
        return static_cast<int>(startingWaveValues.size()) +
               MaxEndlessForMaxValue * static_cast<int>(endlessWaveValues.size()) + 1;
    }

private:
    float EvaluateStartingWave(int waveNum) const;
    float EvaluateEndlessWave(int waveNum) const;
};

}  // namespace murk
