// A murkhollow-server process on a free loopback port, for tests and load runs, with small
// HTTP helpers to talk to it, and recorded autoplay runs to submit to it.
#pragma once

#include "server/harness/Processes.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace murk::harness {

struct ServerPaths {
    std::string server;  // murkhollow-server
    std::string game;    // murkhollow
    std::string assets;  // the game's assets folder
};

class ServerProcess {
public:
    // Starts the server on `db` and waits until it listens; throws std::runtime_error with its
    // log when it does not.
    ServerProcess(ServerPaths paths, std::string db, std::string folder, std::vector<std::string> extra = {});
    ~ServerProcess();

    const std::string& Url() const { return m_url; }
    int Port() const { return m_port; }
    // Kills it with `signal` and, for Restart, starts it again on the same port and database.
    int Kill(int signal);
    void Restart();
    std::string Log() const;

private:
    void Launch(int port);

    ServerPaths m_paths;
    std::string m_db, m_folder;
    std::vector<std::string> m_extra;
    std::unique_ptr<Background> m_process;
    std::string m_url;
    int m_port = 0;
};

struct Answer {
    int status = 0;  // 0: no answer
    nlohmann::json body;
};

Answer HttpPost(const std::string& url, const std::string& path, const std::string& body, const std::string& token = {},
                int readSeconds = 60);
Answer HttpGet(const std::string& url, const std::string& path);

// A run of the game played by the random presser, recorded: what a player's game sends the server.
struct RecordedRun {
    std::uint64_t seed = 0;
    std::string input;
    std::vector<std::int64_t> scores;  // the report's games, in order
    std::vector<bool> over;
};

RecordedRun RecordAutoplay(const ServerPaths& paths, std::uint64_t seed, double gameSeconds, const std::string& folder);

// The body of POST /v1/scores for game `game` of `run`.
nlohmann::json SubmissionOf(const RecordedRun& run, int game, const std::string& version,
                            const std::string& leaderboard = "murkhollow-global");

}  // namespace murk::harness
