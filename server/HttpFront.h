// The HTTP side of the server: cpp-httplib's server (HTTPS when given a certificate and key),
// a bounded pool of request threads, the 1 MiB body limit, and every answer as JSON, errors the
// library makes itself (413, 404) included.
#pragma once

#include "server/LeaderboardApi.h"

#include <atomic>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace murk::server {

struct HttpSettings {
    std::string tlsCert, tlsKey;
    int threads = 64;
    std::size_t maxBodyBytes = 1 << 20;
};

class HttpFront {
public:
    HttpFront(LeaderboardApi& api, const HttpSettings& settings);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // False when the certificate or key cannot be used.
    bool Valid() const;
    // The bound port (port 0: any free one), or -1 when the address cannot be had.
    int Bind(const std::string& host, int port);
    // Answers until Stop; returns false when listening failed.
    bool Serve();
    // Also when called before Serve has begun: Serve then returns at once.
    void Stop();
    bool Serving() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::atomic<bool> m_stopped{false};
};

}  // namespace murk::server
