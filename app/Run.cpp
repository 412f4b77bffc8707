// The run, start to end. The order matters at both ends: the preferences store is open before
// the scene's components are created (they read it in OnCreate) and is saved only after every
// component is destroyed (some store their values in OnDestroy); the report is taken while the
// scene still exists, except the stored values, which are read after it is gone.
#include "app/Run.h"

#include "app/AssetsFolder.h"
#include "app/DataFolder.h"
#include "app/GameVersion.h"
#include "app/InputPlayer.h"
#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "app/RecordingPlan.h"
#include "app/RunLoop.h"
#include "app/ServicesSetup.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/Backend.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Sanitizer.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentCatalogue.h"
#include "engine/data/SceneLoader.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Session.h"
#include "engine/platform/Input.h"
#include "engine/platform/Links.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>

#include <fmt/format.h>

namespace murk {

namespace {

namespace fs = std::filesystem;
using namespace engine;

constexpr const char* kMainScene = "scenes/main.json";
constexpr const char* kSampleScene = "samples/sample.json";
constexpr int kWindowWidth = 540, kWindowHeight = 960;        // fits a laptop screen upright
constexpr int kHeadlessWidth = 1080, kHeadlessHeight = 1920;  // the UI's reference resolution

// SIGINT and SIGTERM end the run as closing the window does. A signal before the loop exists
// is kept and stops the loop as soon as it starts.
std::atomic<Application*> s_application{nullptr};
std::atomic<bool> s_stopSignalled{false};
static_assert(std::atomic<Application*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int) {
    s_stopSignalled.store(true);
    if (Application* app = s_application.load()) app->Stop();
}

class StopSignals {
public:
    StopSignals() {
        s_stopSignalled.store(false);
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previousInt);
        sigaction(SIGTERM, &action, &m_previousTerm);
    }
    ~StopSignals() {
        s_application.store(nullptr);
        sigaction(SIGINT, &m_previousInt, nullptr);
        sigaction(SIGTERM, &m_previousTerm, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    void Attach(Application& app) {
        s_application.store(&app);
        if (s_stopSignalled.load()) app.Stop();
    }
    void Detach() { s_application.store(nullptr); }

private:
    struct sigaction m_previousInt {};
    struct sigaction m_previousTerm {};
};

// The sanitizer build frees everything at the end of every run, so its leak check sees the
// whole teardown of the program as well.
constexpr bool TeardownChecked = engine::AddressSanitized;

// The end of the program's process once the run has written and closed everything the player
// owns: the preferences (saved and synced to disk), the leaderboard (SQLite opens and closes
// its file for every statement), the analytics file and the online submissions (their workers
// joined by ShutdownServices), the recording and the report (closed and checked), the log
// (standard error, unbuffered; standard output is flushed here). What is left is the window,
// the renderer and the sound device: closing the mixer waits for its device to play out a
// buffer, and the renderer's and the libraries' teardown only gives back memory, threads and
// connections, which the system takes back from an ending process all the same.
[[noreturn]] void EndProcess(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

std::uint64_t FreshSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

std::string ChooseScene(const Options& options) {
    if (!options.scene.empty()) return options.scene;
    std::error_code error;
    if (fs::is_regular_file(Assets::FullPath(kMainScene), error)) return kMainScene;
    Log::Info("{} is not there yet: showing the sample scene {}", Assets::DisplayPath(kMainScene), Assets::DisplayPath(kSampleScene));
    return kSampleScene;
}

bool WriteReport(const std::string& where, const std::string& json, std::string& error) {
    if (where == "-") {
        std::fwrite(json.data(), 1, json.size(), stdout);
        if (std::fflush(stdout) != 0) {
            error = "cannot write the report to standard output";
            return false;
        }
        return true;
    }
    std::ofstream file(where, std::ios::binary | std::ios::trunc);
    file << json;
    file.close();
    if (!file) {
        error = fmt::format("cannot write the report {}", where);
        return false;
    }
    return true;
}

std::string RecordHead(const RecordingHeader& header) {
    return "# murkhollow recording: TIME EVENT ARGS, times in seconds of game time\n"
           "# replay: murkhollow --headless --replay FILE --report -\n" +
           InputScript::FormatHeader(header);
}

// What the leaderboard server replays a game from, read at each game over: the recording so
// far, ended on the tick after the one the game ended in.
services::RunRecordingSource RunRecordingOf(const InputRecorder* recorder, const std::string& gameVersion,
                                            std::uint64_t seed) {
    if (!recorder) return {};
    services::RunRecording start;
    start.version = gameVersion;
    start.seed = seed;
    const StartPreferences preferences = RecordingPlan::CurrentPreferences();
    start.start = {{"HighScore", preferences.highScore}, {"Coins", preferences.coins}};
    return [recorder, start] {
        services::RunRecording now = start;
        now.input = recorder->Text() + InputScript::FormatEnd(static_cast<double>(Time::Tick() + 1) * Time::FrameTime()) + "\n";
        return now;
    };
}

}  // namespace

// The run as a coroutine (see RunLoop.h); its arguments are copied into its frame, since in the
// browser it outlives the call that started it.
RunSteps RunInSteps(const Options given, const RunHooks hooks) {
    Log::ResetCounts();
    Options options = given;
    StopSignals signals;

    const std::string assets = AssetsFolder::Choose(options.assetsDir);
    std::error_code missing;
    if (!fs::is_directory(assets, missing)) {
        Log::Error("there is no assets folder at {}", assets);
        co_return 1;
    }
    Assets::Clear();
    Assets::SetRoot(assets);

    std::string error;
    std::optional<InputScript> script;
    if (!options.inputFile.empty()) {
        try {
            script = InputScript::Load(options.inputFile);
        } catch (const InputScriptError& bad) {
            Log::Error("{}", bad.what());
            co_return ExitRefused;
        }
    }
    const bool recording = script && script->Header();
    std::string gameVersion;
    if (recording || !options.recordFile.empty() || !options.leaderboardServer.empty()) {
        const auto version = GameVersion::Of(assets, error);
        if (!version) {
            Log::Error("{}", error);
            co_return 1;
        }
        gameVersion = *version;
    }
    if (script) {
        if (const int refused = RecordingPlan::Apply(*script, options.inputFile, gameVersion, options, error)) {
            Log::Error("{}", error);
            co_return refused;
        }
    }

    // A recording plays from its own stored values, into a folder of its own unless told.
    std::optional<ScratchFolder> scratch;
    if (recording && options.dataDir.empty()) {
        scratch.emplace(error);
        if (scratch->Path().empty()) {
            Log::Error("{}", error);
            co_return 1;
        }
        options.dataDir = scratch->Path().string();
    }
    const fs::path data = DataFolder::Prepare(options.dataDir, error);
    if (data.empty()) {
        Log::Error("{}", error);
        co_return 1;
    }

    const std::uint64_t seed = options.seed ? *options.seed : FreshSeed();
    ApplicationSettings settings;
    settings.quitAfterSeconds = options.quitAfterSeconds;
    settings.screenshotPath = options.screenshotFile;
    // Clock, generator, queue, input and links start fresh; all of it is cleared on every way out.
    SessionSettings sessionSettings;
    sessionSettings.tickSeconds = settings.tickSeconds;
    sessionSettings.seed = seed;
    const Session session(sessionSettings);

    ComponentCatalogue catalogue;
    if (hooks.registerComponents) hooks.registerComponents(catalogue);
    const std::string scenePath = ChooseScene(options);

    const int width = options.windowWidth > 0 ? options.windowWidth : (options.headless ? kHeadlessWidth : kWindowWidth);
    const int height = options.windowHeight > 0 ? options.windowHeight : (options.headless ? kHeadlessHeight : kWindowHeight);
    std::unique_ptr<Backend> backend = options.headless ? CreateHeadlessBackend(width, height) : CreateSdlBackend(width, height, error);
    if (!backend) {
        Log::Error("cannot open a window: {} (--headless runs without one)", error);
        co_return 1;
    }
    // Current before the scene exists: audio sources that play on creation need it.
    Backend::SetCurrent(backend.get());
    const auto releaseBackend = [&] {
        Backend::SetCurrent(nullptr);
        backend.reset();
    };

    Preferences::Open(data);
    if (recording && !RecordingPlan::StartFrom(script->Header()->preferences, error)) {
        Log::Error("{}", error);
        Preferences::Close();
        releaseBackend();
        co_return 1;
    }

    std::unique_ptr<InputRecorder> recorder;
    // The online leaderboard submits the run's recording: it records even without --record.
    if (!options.recordFile.empty() || !options.leaderboardServer.empty()) {
        const RecordingHeader head{gameVersion, seed, Screen::Width(), Screen::Height(), options.scene,
                                   RecordingPlan::CurrentPreferences()};
        recorder = InputRecorder::Create(options.recordFile, RecordHead(head), error);
        if (!recorder) {
            Log::Error("{}", error);
            Preferences::Close();
            releaseBackend();
            co_return 1;
        }
        if (!options.leaderboardServer.empty()) recorder->KeepText();
    }

    // Before the scene: its composition starts the analytics setup and the player's sign-in.
    ConfigureServices(options, data, RunRecordingOf(recorder.get(), gameVersion, seed));
    auto scene = std::make_unique<Scene>();
    try {
        LoadScene(*scene, scenePath, catalogue);
    } catch (const std::exception& broken) {
        // A broken file (SceneDataError), or a component that refused its data in OnCreate.
        Log::Error("{}", broken.what());
        scene.reset();
        ShutdownServices();
        Preferences::Close();
        releaseBackend();
        Assets::Clear();
        co_return 1;
    }

    RunReport report;
    report.seed = seed;
    bool ranWell = true;
    {
        Application app(*backend, *scene, settings);
        InputPlayer player(script ? script->Events() : std::vector<InputEvent>{});
        if (options.headless)
            player.SetResize([&backend](int w, int h) { static_cast<HeadlessBackend&>(*backend).Resize(w, h); });
        Application::InputHook bot;
        if (options.autoplay) {
            if (hooks.makeAutoplay) bot = hooks.makeAutoplay(*scene);
            if (!bot) Log::Info("autoplay is not available yet");
        }
        app.SetInputHook([&](InputFrame& frame) {
            if (script) player.Apply(frame, *scene);
            if (bot) bot(frame);
            if (recorder) recorder->Record(frame);
        });
        signals.Attach(app);
        try {
            ranWell = co_await RunLoop(app);
        } catch (const std::exception& failure) {
            // Nothing in the game catches its argument errors; the run ends, in order.
            Log::Error("the run stopped on an error: {}", failure.what());
            ranWell = false;
        }
        signals.Detach();

        report.ticks = Time::Tick();
        report.gameSeconds = Time::GameTime();
        report.links = Links::Opened();
        if (const AudioSource* music = AudioSource::Current()) {
            if (music->Clip()) report.musicClip = music->Clip()->path;
            report.musicVolume = music->Volume();
        }
        for (const auto& contribute : hooks.reportContributors) contribute(report, *scene);
    }
    // Off the screen before anything is saved: the player sees the game close at once.
    backend->Close();

    scene.reset();  // every component's OnDestroy: the game stores what it keeps
    ShutdownServices();
    if (!report.highscore) report.highscore = Preferences::GetInt("HighScore", 0);
    if (!report.coins) report.coins = Preferences::GetInt("Coins", 0);
    Preferences::Close();
    MainThread::Clear();
    const bool endProcess = hooks.endProcessWhenDone && !TeardownChecked;
    if (endProcess)
        Backend::SetCurrent(nullptr);  // left to the process's end
    else
        releaseBackend();
    Assets::Clear();  // templates point into this run's catalogue
    if (recorder && !recorder->Close(static_cast<double>(report.ticks) * Time::FrameTime(), error)) {
        Log::Error("{}", error);
        ranWell = false;
    }

    report.errors = Log::ErrorCount();
    int status = ranWell ? 0 : 1;
    if (!options.reportFile.empty() && !WriteReport(options.reportFile, report.ToJson(), error)) {
        Log::Error("{}", error);
        status = 1;
    }
    if (endProcess) {
        scratch.reset();  // a replay's own folder is removed as on any other way out
        EndProcess(status);
    }
    co_return status;
}

int Run(const Options& options, const RunHooks& hooks) {
    RunSteps steps = RunInSteps(options, hooks);
    steps.Start();  // on the desktop the loop runs in place: the run is done when this returns
    return steps.Status();
}

void StartRun(const Options& options, const RunHooks& hooks, std::function<void(int)> onEnd) {
    auto* steps = new RunSteps(RunInSteps(options, hooks));
    steps->Start([steps, onEnd = std::move(onEnd)](int status) {
        delete steps;
        if (onEnd) onEnd(status);
    });
}

int PrintVersion(const Options& options) {
    std::string error;
    const auto version = GameVersion::Of(AssetsFolder::Choose(options.assetsDir), error);
    if (!version) {
        std::cerr << "murkhollow: " << error << "\n";
        return 1;
    }
    std::cout << VersionText(*version);
    return 0;
}

int RunFromCommandLine(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedOptions parsed = ParseOptions(args);
    switch (parsed.action) {
        case OptionsAction::Help: std::cout << Usage(); return 0;
        case OptionsAction::Version: return PrintVersion(parsed.options);
        case OptionsAction::Usage: std::cerr << "murkhollow: " << parsed.error << "\n\n" << Usage(); return 2;
        case OptionsAction::Run: break;
    }
    RunHooks hooks = RunHooks::Default();
    hooks.endProcessWhenDone = true;
    return Run(parsed.options, hooks);
}

}  // namespace murk
