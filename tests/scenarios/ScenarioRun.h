// One run of the real program on the main scene (headless, unless asked for a window), in a
// data folder of its own: an input file's lines, the preferences the player starts with, and a
// look at the scene before every tick (where the bot would stand; it may add fingers of its own
// to the tick's input). What the run left behind is read back: the report, the stored
// preferences, the analytics events, and the log's lines.
#pragma once

#include "app/Options.h"
#include "app/Run.h"
#include "app/RunHooks.h"
#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "engine/scene/Scene.h"
#include "support/Files.h"
#include "support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace murk::testing {

struct ScenarioResult {
    int exitCode = -1;
    nlohmann::json report;
    nlohmann::json preferences;           // as stored at the end; {} when nothing was stored
    std::vector<std::string> events;      // analytics event names, in order
    std::vector<std::string> errorLines;  // the log's error lines
    std::vector<std::string> infoLines;   // and its information lines
};

class ScenarioRun {
public:
    using Look = std::function<void(engine::Scene&, engine::InputFrame&)>;

    // {"HighScore": 5}: a returning player; nothing: a new one.
    ScenarioRun& Preferences(const nlohmann::json& values) {
        std::ofstream(m_data.Path() / "preferences.json") << values.dump();
        return *this;
    }
    ScenarioRun& Input(std::string lines) {
        m_input = std::move(lines);
        return *this;
    }
    ScenarioRun& Screen(int width, int height) {
        m_width = width;
        m_height = height;
        return *this;
    }
    // In a window, through the desktop backend, rather than headless; its ticks follow real time.
    ScenarioRun& Windowed() {
        m_headless = false;
        return *this;
    }
    ScenarioRun& EveryTick(Look look) {
        m_look = std::move(look);
        return *this;
    }
    // The run's data folder; every Play of one ScenarioRun uses the same one, as a player's next
    // start does.
    const std::filesystem::path& DataFolder() const { return m_data.Path(); }

    ScenarioResult Play(double quitAfterSeconds, std::uint64_t seed = 1) {
        namespace fs = std::filesystem;
        const fs::path inputFile = m_data.Path() / "input.txt";
        const fs::path reportFile = m_data.Path() / "report.json";
        std::ofstream(inputFile) << m_input;

        Options options;
        options.headless = m_headless;
        options.seed = seed;
        options.dataDir = m_data.Path().string();
        options.inputFile = inputFile.string();
        options.reportFile = reportFile.string();
        options.quitAfterSeconds = quitAfterSeconds;
        options.windowWidth = m_width;
        options.windowHeight = m_height;
        options.playerName = "scenario";
        options.autoplay = true;  // the look stands where the bot would

        RunHooks hooks = RunHooks::Default();
        hooks.makeAutoplay = [this](engine::Scene& scene) -> engine::Application::InputHook {
            return [this, &scene](engine::InputFrame& frame) {
                if (m_look) m_look(scene, frame);
            };
        };
        ScenarioResult result;
        std::mutex logMutex;
        engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
            std::lock_guard lock(logMutex);
            (level == engine::LogLevel::Error ? result.errorLines : result.infoLines).emplace_back(line);
        });
        result.exitCode = murk::Run(options, hooks);
        engine::Log::SetSink({});

        result.report = nlohmann::json::parse(ReadFile(reportFile));
        const std::string stored = ReadFile(m_data.Path() / "preferences.json");
        result.preferences = stored.empty() ? nlohmann::json::object() : nlohmann::json::parse(stored);
        for (const std::string& line : Lines(ReadFile(m_data.Path() / "analytics" / "events.jsonl")))
            if (!line.empty()) result.events.push_back(nlohmann::json::parse(line).at("event").get<std::string>());
        return result;
    }

    // "TIME EVENT ARGS\n", as an input file has it.
    static std::string Line(double time, const std::string& event) { return std::to_string(time) + " " + event + "\n"; }
    // A key pressed at `time` and let go a tenth of a second later.
    static std::string Press(double time, const std::string& key) {
        return Line(time, "key-down " + key) + Line(time + 0.1, "key-up " + key);
    }

private:
    TempFolder m_data;
    std::string m_input;
    int m_width = 0, m_height = 0;
    bool m_headless = true;
    Look m_look;
};

}  // namespace murk::testing
