// Start-up order: the game's version first (a server that cannot replay must not take scores),
// then the database and its schema, then the port. SIGINT and SIGTERM are taken by one thread
// that waits for them, so the stop runs as ordinary code and not inside a signal handler.
#include "server/ServerMain.h"

#include "server/ConnectionPool.h"
#include "server/HttpFront.h"
#include "server/LeaderboardApi.h"
#include "server/RateLimiter.h"
#include "server/ReplayGate.h"
#include "server/Replayer.h"
#include "server/ScoreStore.h"
#include "server/ServerLog.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

namespace murk::server {

namespace {

namespace fs = std::filesystem;

// Looks in order at the chosen file, the folder of the running program and the folders of PATH;
// empty means none was found. A chosen path is only made absolute, not looked up, so a wrong one
// shows when RunServer asks it for its version.
std::string FindGame(const std::string& chosen) {
    if (!chosen.empty()) return fs::absolute(chosen).string();
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path beside = self.parent_path() / "murkhollow";
        if (fs::is_regular_file(beside, error)) return beside.string();
    }
    if (const char* path = std::getenv("PATH")) {
        std::string folders = path;
        std::size_t from = 0;
        // Walks the colon-separated list, with the end of the text standing in for the last colon.
        // For "/usr/bin:/bin" (13 characters) from goes 0, 9, 14, and 14 ends the loop. Using <=
        // also tries the empty entry after a trailing colon.
        while (from <= folders.size()) {
            const std::size_t to = std::min(folders.find(':', from), folders.size());
            const fs::path candidate = fs::path(folders.substr(from, to - from)) / "murkhollow";
            if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
            from = to + 1;
        }
    }
    return {};
}

}  // namespace

int RunServer(const ServerOptions& options) {
    // Blocked before any thread exists, so every thread inherits the mask and only the waiter
    // below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Without this, writing to a connection whose client has gone would end the whole process;
    // ignored, the write just fails with an error.
    signal(SIGPIPE, SIG_IGN);

    const std::string game = FindGame(options.game);
    if (game.empty()) {
        LogError("there is no murkhollow program beside this one or on PATH: name it with --game FILE");
        return 1;
    }
    std::string version;
    try {
        version = GameProcessReplayer::QueryVersion(game);
    } catch (const std::exception& failure) {
        LogError("{}", failure.what());
        return 1;
    }

    // Opening the database hands back a live connection as well as the factory, so a bad URL or an
    // unreachable server ends the start here. The pool below takes that connection over as its
    // first.
    std::unique_ptr<SqlConnection> first;
    ConnectionFactory connect;
    try {
        connect = OpenDatabase(options.db, first);
    } catch (const DatabaseError& failure) {
        LogError("{}", failure.what());
        return 1;
    }
    // hardware_concurrency may answer 0 when the count is unknown, hence the floor of one worker.
    const int workers = options.workers > 0 ? options.workers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // The limit follows the request threads up to 16: 8 threads give 8, the default 64 give 16.
    ConnectionPool pool(connect, std::move(first), std::min(options.threads, 16));
    ScoreStore store(pool);
    try {
        store.Migrate();
    } catch (const DatabaseError& failure) {
        LogError("{}: {}", DescribeDatabase(options.db), failure.what());
        return 1;
    }

    GameProcessSettings replaySettings;
    replaySettings.binary = game;
    replaySettings.assetsDir = options.assets.empty() ? std::string() : fs::absolute(options.assets).string();
    replaySettings.scratchRoot = options.scratch;
    replaySettings.wallSeconds = options.replaySeconds;
    replaySettings.maxGameSeconds = options.maxGameSeconds;
    GameProcessReplayer replayer(replaySettings);
    // Zero is a real queue length, so only a negative value means the default: 4 workers then get
    // a queue of 32. The time limit goes over in milliseconds, 2.5 seconds as 2500.
    ReplayGate gate(workers, options.queue >= 0 ? options.queue : 8 * workers,
                    std::chrono::milliseconds(static_cast<long>(options.replaySeconds * 1000)));
    RateLimiter limiter(options.ratePerMinute, options.rateBurst);
    // The API is built on the store, replayer, gate and limiter, and the HTTP front on the API.
    // Locals are destroyed in reverse order, so keep these declarations in this order.
    LeaderboardApi api(store, replayer, gate, limiter, version);

    HttpFront front(api, HttpSettings{options.tlsCert, options.tlsKey, options.threads});
    if (!front.Valid()) {
        LogError("the certificate {} or the key {} cannot be used", options.tlsCert, options.tlsKey);
        return 1;
    }
    // The result is the port really bound, which differs from options.port when that is 0; the
    // port file and the log line below use this one.
    const int port = front.Bind(options.host, options.port);
    if (port < 0) {
        LogError("cannot listen on {}:{}", options.host, options.port);
        return 1;
    }
    if (!options.portFile.empty()) {
        // Written under another name and then renamed, so a program polling for the port file
        // never reads it empty or half written.
        const std::string temporary = options.portFile + ".tmp";
        std::ofstream(temporary) << port << "\n";
        fs::rename(temporary, options.portFile);
    }
    LogInfo("murkhollow-server verifies {} with {} ({} workers), scores in {}, listening on {}://{}:{}", version, game,
            workers, DescribeDatabase(options.db), options.tlsCert.empty() ? "http" : "https", options.host, port);

    // Whichever side sets this first decides how the run ends: the waiter on a real signal, or the
    // main thread when Serve returns by itself. The exchange lets just one of them win.
    std::atomic<bool> signalled{false};
    std::thread waiter([&front, &signalled, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        if (signalled.exchange(true)) return;  // woken by the server's own end below
        LogInfo("stopping on signal {}", received);
        front.Stop();
    });
    const bool served = front.Serve();
    // Serving ended without a signal (listening failed): wake the waiter so it can end.
    if (!signalled.exchange(true)) pthread_kill(waiter.native_handle(), SIGTERM);
    // The waiter holds references to front and signalled, so it must have ended before they go;
    // destroying a thread not yet joined would also terminate the process.
    waiter.join();
    LogInfo("stopped");
    return served ? 0 : 1;
}

// Turns the parsed action into an exit status: help and version print to standard output and give
// 0, a usage error goes to standard error and gives 2, which keeps it apart from the 1 of a failed
// start. The program name is skipped, and argc 0 gives an empty list.
int ServerFromCommandLine(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedServerOptions parsed = ParseServerOptions(args);
    switch (parsed.action) {
    case ServerAction::Help: std::cout << ServerUsage(); return 0;
    case ServerAction::Version: std::cout << ServerVersionText(); return 0;
    case ServerAction::Usage: std::cerr << "murkhollow-server: " << parsed.error << "\n\n" << ServerUsage(); return 2;
    case ServerAction::Run: break;
    }
    return RunServer(parsed.options);
}

}  // namespace murk::server
