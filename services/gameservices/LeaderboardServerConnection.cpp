// The HTTP exchanges. A submission's answer waits for the server's replay, so its read time
// limit is long; the board's reads are short, as a player waits for them.
#include "services/gameservices/LeaderboardServerConnection.h"

#include <fmt/format.h>

#include <sys/socket.h>

#if MURK_HAVE_HTTP
#include <httplib.h>
#endif

namespace murk::services {

namespace {

// Used only where the build has an HTTP client (the browser build has none yet).
[[maybe_unused]] constexpr int SubmitReadSeconds = 90;
[[maybe_unused]] constexpr int BoardReadSeconds = 5;
[[maybe_unused]] constexpr int ConnectSeconds = 3;

struct SplitUrl {
    std::string origin;  // scheme://host[:port]
    std::string prefix;  // path before /v1, without a trailing '/'
};

bool Split(const std::string& url, SplitUrl& out, std::string& why) {
    const bool plain = url.rfind("http://", 0) == 0;
    const bool secure = url.rfind("https://", 0) == 0;
    if (!plain && !secure) {
        why = "it must start with http:// or https://";
        return false;
    }
    const std::size_t hostStart = plain ? 7 : 8;
    const std::size_t slash = url.find('/', hostStart);
    out.origin = url.substr(0, slash);
    if (out.origin.size() <= hostStart) {
        why = "it names no host";
        return false;
    }
    out.prefix = slash == std::string::npos ? std::string() : url.substr(slash);
    while (!out.prefix.empty() && out.prefix.back() == '/') out.prefix.pop_back();
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == '\x7f') {
            why = "it has a space or a control character";
            return false;
        }
    return true;
}

// Path pieces (a leaderboard id, a player's name with spaces) are sent percent-encoded.
std::string Escaped(const std::string& piece) {
    std::string out;
    for (const unsigned char c : piece) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out += static_cast<char>(c);
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

}  // namespace

std::string ServerAnswer::Error() const {
    if (status == 0) return problem.empty() ? "no answer" : problem;
    if (body.is_object() && body.contains("error") && body["error"].is_string())
        return body["error"].get<std::string>();
    return fmt::format("status {}", status);
}

bool LeaderboardServerConnection::ValidUrl(const std::string& url, std::string& why) {
    SplitUrl split;
    return Split(url, split, why);
}

ServerAnswer LeaderboardServerConnection::RegisterPlayer(const std::string& name) const {
    return Send("POST", "/v1/players", nlohmann::json{{"name", name}}.dump(), "", BoardReadSeconds);
}

ServerAnswer LeaderboardServerConnection::SubmitScore(const std::string& token, const std::string& submissionJson) const {
    return Send("POST", "/v1/scores", submissionJson, token, SubmitReadSeconds);
}

ServerAnswer LeaderboardServerConnection::Top(const std::string& leaderboardId, int limit) const {
    return Send("GET", fmt::format("/v1/leaderboards/{}?limit={}", Escaped(leaderboardId), limit), "", "",
                BoardReadSeconds);
}

ServerAnswer LeaderboardServerConnection::PlayerBest(const std::string& leaderboardId, const std::string& player) const {
    return Send("GET", fmt::format("/v1/leaderboards/{}/players/{}", Escaped(leaderboardId), Escaped(player)), "", "",
                BoardReadSeconds);
}

void LeaderboardServerConnection::Abort() const {
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    for (const int socket : m_activeSockets) ::shutdown(socket, SHUT_RDWR);
}

#if MURK_HAVE_HTTP

bool LeaderboardServerConnection::Available() { return true; }

ServerAnswer LeaderboardServerConnection::Send(const std::string& method, const std::string& path,
                                               const std::string& body, const std::string& token,
                                               int readSeconds) const {
    ServerAnswer answer;
    SplitUrl url;
    if (!Split(m_url, url, answer.problem)) return answer;
    httplib::Client client(url.origin);
    {
        std::lock_guard lock(m_mutex);
        if (m_aborted) {
            answer.problem = "the game is closing";
            return answer;
        }
    }
    int active = -1;
    struct Forget {
        const LeaderboardServerConnection& connection;
        const int& socket;
        ~Forget() {
            std::lock_guard lock(connection.m_mutex);
            connection.m_activeSockets.erase(socket);
        }
    } forget{*this, active};
    // The library's own stop does not end a request that waits for its answer; shutting the
    // socket down does. The socket is caught as the library makes it.
    client.set_socket_options([this, &active](socket_t socket) {
        std::lock_guard lock(m_mutex);
        active = socket;
        m_activeSockets.insert(socket);
        if (m_aborted) ::shutdown(socket, SHUT_RDWR);
    });
    client.set_connection_timeout(ConnectSeconds, 0);
    // Small requests and answers: without it each exchange waits out a delayed acknowledgement.
    client.set_tcp_nodelay(true);
    client.set_read_timeout(readSeconds, 0);
    client.set_write_timeout(10, 0);
    client.enable_server_certificate_verification(true);
    httplib::Headers headers;
    // The token travels only in this header, and only to the server it came from.
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    const std::string target = url.prefix + path;
    const httplib::Result result = method == "POST" ? client.Post(target, headers, body, "application/json")
                                                    : client.Get(target, headers);
    if (!result) {
        answer.problem = fmt::format("{} cannot be reached ({})", url.origin, httplib::to_string(result.error()));
        return answer;
    }
    answer.status = result->status;
    answer.body = nlohmann::json::parse(result->body, nullptr, false);
    if (answer.body.is_discarded()) answer.body = nlohmann::json::object();
    return answer;
}

#else

bool LeaderboardServerConnection::Available() { return false; }

ServerAnswer LeaderboardServerConnection::Send(const std::string&, const std::string&, const std::string&,
                                               const std::string&, int) const {
    ServerAnswer answer;
    answer.problem = "this build of the game has no HTTP client";
    return answer;
}

#endif

}  // namespace murk::services
