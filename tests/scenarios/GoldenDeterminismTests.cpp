// The golden determinism table: fixed seeds and players (the bot, the random presser, a player's
// game written by hand with a paid continue and a resize), each played once while recording and
// once more from the recording alone. Both must end in the same state, and that state (every
// object's place, activity and text, the tick, the run's random generator) and the run's report
// must hash to the values checked in under tests/data/golden/determinism.json.
//
// Any change that alters a game fails here on purpose. When the change is meant (a retuned
// wave, a moved platform), re-bless the table with `make bless-golden` and commit the file with
// the change that caused it.
#include "app/Run.h"
#include "app/RunHooks.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/autoplay/Autoplay.h"
#include "support/Files.h"
#include "support/TempFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace murk::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kBlessVariable = "MURK_BLESS_GOLDEN";
const fs::path kGoldenFile = fs::path(MURK_TEST_DATA) / "golden" / "determinism.json";

enum class Player { Bot, Presser, Script };

struct GoldenRow {
    const char* name;
    Player player;
    std::uint64_t seed;
    double seconds;
    int width = 0, height = 0;  // 0: the headless default
    const char* script = nullptr;  // under tests/data
    int highScore = 0, coins = 0;  // the stored values the run starts from
};

void PrintTo(const GoldenRow& row, std::ostream* out) { *out << row.name; }

const GoldenRow kRows[] = {
    {"BotSeed1", Player::Bot, 1, 120.0},
    {"BotSeed2Upright", Player::Bot, 2, 120.0, 540, 960},
    {"BotSeed3WithCoinsToContinue", Player::Bot, 3, 180.0, 0, 0, nullptr, 20, 40},
    {"PresserSeed11", Player::Presser, 11, 120.0},
    {"PresserSeed12Landscape", Player::Presser, 12, 120.0, 960, 540},
    {"PlayerWithAPaidContinueAndAResize", Player::Script, 5, 60.0, 540, 960, "golden/continue-and-resize.input", 3, 10},
};

class Fnv1a {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_hash ^= bytes[i];
            m_hash *= 0x100000001b3ull;
        }
    }
    void Add(const std::string& text) { Add(text.data(), text.size() + 1); }
    void Add(float value) { Add(std::bit_cast<std::uint32_t>(value)); }
    void Add(std::uint64_t value) { Add(&value, sizeof value); }
    void Add(std::uint32_t value) { Add(&value, sizeof value); }
    std::string Hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(m_hash));
        return text;
    }

private:
    std::uint64_t m_hash = 0xcbf29ce484222325ull;
};

void HashObjects(const std::vector<engine::SceneObject*>& objects, Fnv1a& hash) {
    for (const engine::SceneObject* object : objects) {
        if (object->IsDestroyed()) continue;
        hash.Add(object->Name());
        hash.Add(std::uint32_t{object->ActiveSelf()});
        const engine::Vec3 position = object->GetTransform().Position();
        hash.Add(position.x);
        hash.Add(position.y);
        hash.Add(position.z);
        hash.Add(object->GetTransform().Rotation());
        if (const auto* text = object->GetComponent<engine::Text>()) hash.Add(text->GetText());
        HashObjects(object->Children(), hash);
    }
}

struct Outcome {
    int status = -1;
    std::string state;   // hash of the final state
    std::string report;  // hash of the report's text
    json games;
};

// One run in this process: the real program's wiring, the row's player, and a look at the
// scene as the loop ends.
Outcome Play(const GoldenRow& row, Options options) {
    Outcome outcome;
    RunHooks hooks = RunHooks::Default();
    if (row.player != Player::Script) {
        const AutoplayKind kind = row.player == Player::Bot ? AutoplayKind::Bot : AutoplayKind::RandomPresser;
        hooks.makeAutoplay = [kind](engine::Scene& scene) { return MakeAutoplay(scene, kind); };
    }
    hooks.reportContributors.push_back([&outcome](RunReport&, engine::Scene& scene) {
        Fnv1a hash;
        hash.Add(static_cast<std::uint64_t>(engine::Time::Tick()));
        HashObjects(scene.Roots(), hash);
        // The generator's place in its sequence: a draw more or less anywhere shows here.
        hash.Add(engine::Random::NextBits());
        outcome.state = hash.Hex();
    });
    outcome.status = Run(options, hooks);
    const std::string report = ReadFile(options.reportFile);
    Fnv1a hash;
    hash.Add(report);
    outcome.report = hash.Hex();
    if (!report.empty()) outcome.games = json::parse(report).at("games");
    return outcome;
}

json LoadGolden() {
    const std::string text = ReadFile(kGoldenFile);
    return text.empty() ? json::object() : json::parse(text);
}

class GoldenDeterminism : public ::testing::TestWithParam<GoldenRow> {};

TEST_P(GoldenDeterminism, TheRecordedRunAndItsReplayEndAsTheTableSays) {
    const GoldenRow& row = GetParam();
    TempFolder data, files;
    std::ofstream(data.Path() / "preferences.json")
        << json{{"HighScore", row.highScore}, {"Coins", row.coins}, {"IsAudioMuted", 0}}.dump();

    Options first;
    first.headless = true;
    first.seed = row.seed;
    first.quitAfterSeconds = row.seconds;
    first.windowWidth = row.width;
    first.windowHeight = row.height;
    first.dataDir = data.Path().string();
    first.recordFile = (files.Path() / "recording.txt").string();
    first.reportFile = (files.Path() / "first.json").string();
    first.autoplay = row.player != Player::Script;
    if (row.script) first.inputFile = (fs::path(MURK_TEST_DATA) / row.script).string();
    const Outcome recorded = Play(row, first);
    ASSERT_EQ(recorded.status, 0);

    // The recording alone: no seed, window, data folder or end on the command line.
    Options second;
    second.headless = true;
    second.inputFile = first.recordFile;
    second.replay = true;
    second.reportFile = (files.Path() / "second.json").string();
    const Outcome replayed = Play(GoldenRow{row.name, Player::Script, 0, 0.0}, second);
    ASSERT_EQ(replayed.status, 0);
    EXPECT_EQ(replayed.state, recorded.state) << "the replay of " << row.name << " ended in another state";
    EXPECT_EQ(replayed.report, recorded.report) << ReadFile(first.reportFile) << "\nreplayed:\n" << ReadFile(second.reportFile);

    if (row.player == Player::Script) {
        // The row is only worth its name if the game it plays has what the name says.
        ASSERT_FALSE(recorded.games.empty());
        EXPECT_TRUE(recorded.games.at(0).at("continued").get<bool>()) << recorded.games.dump();
        EXPECT_NE(ReadFile(first.recordFile).find(" screen "), std::string::npos);
    }

    const json entry = {{"state", recorded.state}, {"report", recorded.report}, {"games", recorded.games}};
    if (std::getenv(kBlessVariable)) {
        json golden = LoadGolden();
        golden[row.name] = entry;
        std::ofstream(kGoldenFile) << golden.dump(2) << "\n";
        return;
    }
    const json golden = LoadGolden();
    const std::string howToBless = fmt::format(
        "\nThis change plays another game than the golden table of {}. If it is meant to (the waves or the scene were "
        "retuned), re-bless the table with `make bless-golden` (or {}=1 and this test) and commit the file with the change.",
        kGoldenFile.string(), kBlessVariable);
    ASSERT_TRUE(golden.contains(row.name)) << row.name << " is not in the table yet." << howToBless;
    EXPECT_EQ(entry.at("state"), golden.at(row.name).at("state")) << "the final state differs." << howToBless;
    EXPECT_EQ(entry.at("report"), golden.at(row.name).at("report"))
        << "the report differs: games " << recorded.games.dump() << ", the table has "
        << golden.at(row.name).at("games").dump() << "." << howToBless;
}

INSTANTIATE_TEST_SUITE_P(Table, GoldenDeterminism, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace murk::testing
