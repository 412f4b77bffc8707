// The game's HTTP calls to murkhollow-server: register a player, submit a game, read the
// board and a player's standing. Each call answers with the HTTP status (0 when the server
// could not be reached) and the JSON body; nothing here keeps state between calls.
// Built over cpp-httplib where the build has it; elsewhere every call answers "unreachable".
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <mutex>
#include <string>

namespace murk::services {

struct ServerAnswer {
    int status = 0;  // 0: no answer (no network, no server, a timeout)
    nlohmann::json body;
    std::string problem;  // for status 0: why, for the log

    // The server's own {"error": "..."} text, or a description of the failure.
    std::string Error() const;
};

class LeaderboardServerConnection {
public:
    // http://HOST[:PORT] or https://HOST[:PORT], optionally with a path prefix for a reverse
    // proxy that serves the API under one (https://example.org/murkhollow).
    explicit LeaderboardServerConnection(std::string url) : m_url(std::move(url)) {}

    static bool Available();
    // True for a URL this client can talk to; `why` says what is wrong otherwise.
    static bool ValidUrl(const std::string& url, std::string& why);

    ServerAnswer RegisterPlayer(const std::string& name) const;
    ServerAnswer SubmitScore(const std::string& token, const std::string& submissionJson) const;
    ServerAnswer Top(const std::string& leaderboardId, int limit) const;
    ServerAnswer PlayerBest(const std::string& leaderboardId, const std::string& player) const;

    const std::string& Url() const { return m_url; }

    // Any thread: ends the exchange in progress at once (it answers "no answer"), and every
    // later one before it starts. For a game that is closing and cannot wait for a slow server.
    void Abort() const;

private:
    ServerAnswer Send(const std::string& method, const std::string& path, const std::string& body,
                      const std::string& token, int readSeconds) const;

    std::string m_url;
    mutable std::mutex m_mutex;
    mutable bool m_aborted = false;
    // The sockets of the exchanges in progress (the sending thread's and the screen's may
    // overlap), so Abort can shut them down.
    mutable std::set<int> m_activeSockets;
};

}  // namespace murk::services
