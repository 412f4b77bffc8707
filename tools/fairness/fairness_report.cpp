// The fairness report: records waves 1 to W of seeds S to S + N - 1 with the real spawning
// systems and proves each one, then prints how many are passable, the tightest passable
// wave's room, every unpassable wave with its contact, and how long the recording and the
// proving took per wave. The balance runner (tools/balance/run_balance.py) reads its --json.
//
//   fairness_report [--seeds N] [--first-seed S] [--waves W] [--assets DIR] [--json FILE] [--all] [--detail WAVE]
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "game/fairness/FairnessProver.h"
#include "game/fairness/FairnessStage.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// Bad arguments end here with status 2, kept apart from the 1 of a run that found an unpassable
// wave and the 3 of one that threw.
int Usage() {
    std::fputs("usage: fairness_report [--seeds N] [--first-seed S] [--waves W] [--assets DIR] [--json FILE] [--all] [--detail WAVE]\n",
               stderr);
    return 2;
}

// Each obstacle of a wave: where it turns deadly, which way it goes, where it stops being so.
void PrintFormation(const murk::fairness::WaveFormation& f) {
    // The casts give printf the exact types its %llu and %lld read, whatever 64-bit type the
    // platform uses.
    std::printf("seed %llu wave %d: %d ticks from game tick %lld\n", static_cast<unsigned long long>(f.seed), f.wave, f.ticks,
                static_cast<long long>(f.startTick));
    for (const murk::fairness::ObstacleTrack& o : f.obstacles) {
        // Both stay -1 for an obstacle that is never deadly. Otherwise they are the outer ends of
        // its deadly ticks, with harmless ticks between them not shown: deadly flags 0 1 1 0 1
        // give first 1 and last 4.
        int first = -1, last = -1;
        for (std::size_t k = 0; k < o.deadly.size(); ++k)
            if (o.deadly[k]) {
                if (first < 0) first = static_cast<int>(k);
                last = static_cast<int>(k);
            }
        // Also keeps -1 from being cast to a huge index into x and y below.
        if (first < 0) continue;
        // Only the net shift between the two end ticks sets the printed direction. An obstacle
        // deadly for a single tick has a shift of 0 and reads as going right.
        const float dx = last > first ? o.x[static_cast<std::size_t>(last)] - o.x[static_cast<std::size_t>(first)] : 0.0f;
        std::printf("  %s of wave %d at y %.2f: deadly from tick %d at x %.2f, going %s, to tick %d at x %.2f\n", o.name.c_str(),
                    o.wave, static_cast<double>(o.y[static_cast<std::size_t>(first)]), first,
                    static_cast<double>(o.x[static_cast<std::size_t>(first)]), dx < 0 ? "left" : "right", last,
                    static_cast<double>(o.x[static_cast<std::size_t>(last)]));
    }
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

// Exit status: 0 when every proved wave is passable, 1 when at least one is not, 2 for bad
// arguments, 3 when an exception stopped the run.
int main(int argc, char** argv) {
    int seeds = 20, waves = 40;
    std::uint64_t firstSeed = 1;
    std::string assets = MURK_SOURCE_ASSETS, jsonPath;
    bool all = false;
    int detailWave = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // An option that needs a value but comes last matches no branch below, so it ends in the
        // usage text instead of reading past argv.
        const bool hasValue = i + 1 < argc;
        // std::stoi and std::stoull throw on text that does not start with a number and on one out
        // of range; both cases become the usage text.
        try {
            if (a == "--seeds" && hasValue) seeds = std::stoi(argv[++i]);
            else if (a == "--first-seed" && hasValue) firstSeed = std::stoull(argv[++i]);
            else if (a == "--waves" && hasValue) waves = std::stoi(argv[++i]);
            else if (a == "--assets" && hasValue) assets = argv[++i];
            else if (a == "--json" && hasValue) jsonPath = argv[++i];
            else if (a == "--all") all = true;
            else if (a == "--detail" && hasValue) detailWave = std::stoi(argv[++i]);
            else return Usage();
        } catch (const std::exception&) {
            return Usage();
        }
    }
    // The averages at the end divide by the number of waves proved, so a run needs at least one
    // seed and one wave.
    if (seeds < 1 || waves < 1) return Usage();

    // Only errors pass, and they go to stderr, so the report on stdout stays free of log lines. A
    // string_view need not end in a null, hence the explicit length.
    engine::Log::SetSink([](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    try {
        // Set before the stage is built, so the chosen folder is in force from its construction
        // on.
        engine::Assets::SetRoot(assets);
        const murk::fairness::FairnessStage stage;
        const murk::fairness::CharacterMoves& moves = stage.Moves();
        // The height printed is the largest entry of rise, which must not be empty: max_element
        // would then give the end iterator, which may not be dereferenced.
        std::printf("character: %.2f on the ground, %.2f in the air, jump %zu ticks rising %.3f; walls turn it at %.3f and %.3f\n",
                    static_cast<double>(moves.groundSpeed), static_cast<double>(moves.airSpeed), moves.rise.size(),
                    static_cast<double>(*std::max_element(moves.rise.begin(), moves.rise.end())),
                    static_cast<double>(moves.leftTurnX), static_cast<double>(moves.rightTurnX));

        int proved = 0, passable = 0;
        // A room of -1 means no passable wave has been seen yet; if none comes, the JSON carries
        // -1 here and zeros in the other tightest numbers.
        std::int64_t tightestRoom = -1, tightestStates = 0;
        std::uint64_t tightestSeed = 0;
        int tightestWave = 0, tightestTick = 0;
        std::string tightest;
        double recordSeconds = 0, proveSeconds = 0, slowestProve = 0;
        nlohmann::json unpassable = nlohmann::json::array();
        nlohmann::json perWave = nlohmann::json::array();
        for (int s = 0; s < seeds; ++s) {
            // --first-seed 5 --seeds 3 runs seeds 5, 6 and 7.
            const std::uint64_t seed = firstSeed + static_cast<std::uint64_t>(s);
            // One call records all waves of a seed, so recording is timed per seed and only
            // averaged per wave at the end.
            const auto t0 = std::chrono::steady_clock::now();
            const auto formations = stage.RecordWaves(seed, waves);
            recordSeconds += Seconds(std::chrono::steady_clock::now() - t0);
            for (const murk::fairness::WaveFormation& f : formations) {
                const auto t1 = std::chrono::steady_clock::now();
                const murk::fairness::FairnessVerdict v = murk::fairness::Prove(moves, f);
                // Taken before the verdict is described or printed, so the proving time holds the
                // proof alone.
                const double took = Seconds(std::chrono::steady_clock::now() - t1);
                proveSeconds += took;
                slowestProve = std::max(slowestProve, took);
                ++proved;
                const std::string line = fmt::format("seed {} wave {}: {}", seed, f.wave, v.Describe(f));
                // Printed once for each seed, just ahead of that wave's verdict when --all is
                // given or the wave is unpassable.
                if (f.wave == detailWave) PrintFormation(f);
                if (all) std::printf("%s\n", line.c_str());
                // Every wave goes into the JSON, whether or not --all prints it.
                perWave.push_back({{"seed", seed}, {"wave", f.wave}, {"passable", v.passable}, {"room", v.room}});
                if (v.passable) {
                    ++passable;
                    // The strict comparison keeps the earliest wave on a tie: rooms 40, 12, 12
                    // report the second wave.
                    if (tightestRoom < 0 || v.room < tightestRoom) {
                        tightestRoom = v.room;
                        tightestStates = v.states;
                        tightestSeed = seed;
                        tightestWave = f.wave;
                        tightestTick = v.roomTick;
                        tightest = fmt::format("seed {} wave {} (room {} at tick {})", seed, f.wave, v.room, v.roomTick);
                    }
                } else {
                    // With --all the line is already out, so it is not printed twice.
                    if (!all) std::printf("%s\n", line.c_str());
                    unpassable.push_back({{"seed", seed}, {"wave", f.wave}, {"contact", v.Describe(f)}});
                }
            }
        }
        std::printf("passable: %d of %d waves (%d seeds x waves 1-%d)\n", passable, proved, seeds, waves);
        std::printf("tightest passable wave: %s\n", tightest.empty() ? "none" : tightest.c_str());
        // For example, 20 seeds of 40 waves are 800 proofs, and 1.6 s of recording in total reads
        // as 2.0 ms per wave.
        std::printf("time per wave: recording %.1f ms, proving %.1f ms (slowest %.1f ms)\n", 1000.0 * recordSeconds / proved,
                    1000.0 * proveSeconds / proved, 1000.0 * slowestProve);
        if (!jsonPath.empty()) {
            // Built only after the last proof, so an exception while recording or proving leaves
            // an earlier JSON file as it was.
            const nlohmann::json report = {{"seeds", seeds},
                                           {"first_seed", firstSeed},
                                           {"waves", waves},
                                           {"proved", proved},
                                           {"passable", passable},
                                           {"tightest_room", tightestRoom},
                                           {"tightest_states", tightestStates},
                                           {"tightest_seed", tightestSeed},
                                           {"tightest_wave", tightestWave},
                                           {"tightest_tick", tightestTick},
                                           {"tightest", tightest},
                                           {"record_ms_per_wave", 1000.0 * recordSeconds / proved},
                                           {"prove_ms_per_wave", 1000.0 * proveSeconds / proved},
                                           {"unpassable", unpassable},
                                           {"per_wave", perWave}};
            std::ofstream(jsonPath) << report.dump(1) << '\n';
        }
        // Unpassable waves still give a complete report and JSON; only the status tells a calling
        // script about them.
        return passable == proved ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fairness_report: %s\n", e.what());
        return 3;
    }
}
