// Starting, killing and restarting the server process, and the HTTP exchanges of the tests.
#include "server/harness/ServerProcess.h"

#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace murk::harness {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so Log() works even before a log exists.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Without a response the status stays 0, which callers can tell from any HTTP status and retry.
// Parsing with exceptions off turns a body that is not JSON into a discarded value, so the status
// can still be checked.
Answer AnswerOf(const httplib::Result& result) {
    Answer answer;
    if (!result) return answer;
    answer.status = result->status;
    answer.body = nlohmann::json::parse(result->body, nullptr, false);
    return answer;
}

// A fresh data folder per run: its start is then HighScore 0 and Coins 0.
std::string DataFolder(const std::string& folder, std::uint64_t seed) {
    const fs::path data = fs::path(folder) / fmt::format("data-{}", seed);
    // Removing a folder that does not exist is no error. The path is handed on without being
    // created here.
    fs::remove_all(data);
    return data.string();
}

}  // namespace

ServerProcess::ServerProcess(ServerPaths paths, std::string db, std::string folder, std::vector<std::string> extra)
    : m_paths(std::move(paths)), m_db(std::move(db)), m_folder(std::move(folder)), m_extra(std::move(extra)) {
    // The folder must exist before Launch, which puts the port file and the log in it. Port 0 lets
    // the system choose a free port.
    fs::create_directories(m_folder);
    Launch(0);
}

ServerProcess::~ServerProcess() {
    // SIGTERM lets the server shut down by itself, and Stop waits until it has. If the constructor
    // throws, this does not run and Background's own destructor ends the child.
    if (m_process) m_process->Stop(SIGTERM);
}

// The port file doubles as the ready signal: the server is given its path, and its appearance ends
// the wait and tells which port was bound.
void ServerProcess::Launch(int port) {
    const fs::path portFile = fs::path(m_folder) / "port";
    // A file left by the previous start would end the wait below at once, before the new server is
    // up.
    fs::remove(portFile);
    std::vector<std::string> args = {m_paths.server, "--listen", fmt::format("127.0.0.1:{}", port), "--port-file",
                                     portFile.string(), "--db", m_db, "--game", m_paths.game, "--assets", m_paths.assets,
                                     "--scratch", m_folder};
    args.insert(args.end(), m_extra.begin(), m_extra.end());
    // The new child starts before the old Background is destroyed, so a restart on the same port
    // counts on Kill having come first.
    m_process = std::make_unique<Background>(args, (fs::path(m_folder) / "server.log").string());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(portFile)) {
        // Checking Running() as well reports a server that exits early at once instead of after
        // the full 30 seconds.
        if (!m_process->Running() || std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("murkhollow-server did not start:\n" + Log());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_port = std::stoi(ReadAll(portFile));
    m_url = fmt::format("http://127.0.0.1:{}", m_port);
}

int ServerProcess::Kill(int signal) { return m_process ? m_process->Stop(signal) : -1; }

void ServerProcess::Restart() {
    // The old port may linger a moment after a kill; the server binds with reuse, so it is
    // free again at once, but a few tries cover a slow machine.
    for (int attempt = 0;; ++attempt) {
        try {
            // Using the same port keeps m_url valid for clients that copied it. A failed Launch
            // throws before it sets m_port, so the next try asks for the same port again.
            Launch(m_port);
            return;
        } catch (const std::runtime_error&) {
            // Attempts 0 to 20 make 21 launches with 20 pauses of 100 ms between them, so 2
            // seconds of pauses on top of the launches themselves. The last error goes to the
            // caller.
            if (attempt >= 20) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

std::string ServerProcess::Log() const { return ReadAll(fs::path(m_folder) / "server.log"); }

// Each call makes its own client, so threads can post at the same time without sharing a
// connection. An empty token sends no Authorization header at all.
Answer HttpPost(const std::string& url, const std::string& path, const std::string& body, const std::string& token,
                int readSeconds) {
    httplib::Client client(url);
    client.set_tcp_nodelay(true);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(readSeconds, 0);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return AnswerOf(client.Post(path, headers, body, "application/json"));
}

Answer HttpGet(const std::string& url, const std::string& path) {
    httplib::Client client(url);
    client.set_tcp_nodelay(true);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(30, 0);
    return AnswerOf(client.Get(path));
}

// Plays one headless game run to its end and takes two results from it: the input from the record
// file and the games from the report, which is read from stdout. Anything else printed on stdout
// would make the parse throw.
RecordedRun RecordAutoplay(const ServerPaths& paths, std::uint64_t seed, double gameSeconds, const std::string& folder) {
    fs::create_directories(folder);
    const std::string record = (fs::path(folder) / fmt::format("run-{}.txt", seed)).string();
    const Finished run = RunToEnd({paths.game, "--headless", "--autoplay", "--seed", std::to_string(seed), "--quit-after",
                                   fmt::format("{}", gameSeconds), "--data-dir", DataFolder(folder, seed),
                                   "--assets", paths.assets, "--no-analytics", "--record", record, "--report", "-"},
                                  // The random presser: its games end within seconds, whatever the bot's skill.
                                  {"SDL_AUDIODRIVER=dummy", "MURK_AUTOPLAY_KIND=random"});
    if (run.status != 0) throw std::runtime_error("the recorded run failed:\n" + run.err.substr(0, 2000));
    RecordedRun recorded;
    recorded.seed = seed;
    recorded.input = ReadAll(record);
    const nlohmann::json report = nlohmann::json::parse(run.out);
    // Scores and over flags are pushed together, so the same index in both means the same game.
    for (const auto& game : report.at("games")) {
        recorded.scores.push_back(game.at("score").get<std::int64_t>());
        recorded.over.push_back(game.at("over").get<bool>());
    }
    return recorded;
}

// The start values match the fresh data folder RecordAutoplay plays in. A game index outside the
// report, a negative one included, makes at() throw instead of sending a wrong score.
nlohmann::json SubmissionOf(const RecordedRun& run, int game, const std::string& version, const std::string& leaderboard) {
    return {{"leaderboard", leaderboard},
            {"version", version},
            {"seed", run.seed},
            {"start", {{"HighScore", 0}, {"Coins", 0}}},
            {"input", run.input},
            {"game", game},
            {"score", run.scores.at(static_cast<std::size_t>(game))}};
}

}  // namespace murk::harness
