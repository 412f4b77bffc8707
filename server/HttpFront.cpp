// Translation between cpp-httplib's requests and the API's, and the JSON error bodies.
#include "server/HttpFront.h"

#include "server/ServerLog.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cmath>

namespace murk::server {

namespace {

std::string StatusText(int status) {
    switch (status) {
    case 400: return "the request cannot be read";
    case 404: return "there is nothing here";
    case 405: return "this method is not answered here";
    case 413: return "the body is larger than 1 MiB";
    case 414: return "the address is too long";
    default: return status >= 500 ? "the server failed on this request" : "the request was refused";
    }
}

}  // namespace

HttpFront::HttpFront(LeaderboardApi& api, const HttpSettings& settings) {
    if (!settings.tlsCert.empty())
        m_server = std::make_unique<httplib::SSLServer>(settings.tlsCert.c_str(), settings.tlsKey.c_str());
    else
        m_server = std::make_unique<httplib::Server>();
    const int threads = settings.threads;
    m_server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    m_server->set_payload_max_length(settings.maxBodyBytes);
    m_server->set_tcp_nodelay(true);
    m_server->set_read_timeout(10, 0);
    m_server->set_write_timeout(10, 0);

    const auto handle = [&api](const httplib::Request& request, httplib::Response& response) {
        ApiRequest in;
        in.method = request.method;
        in.path = request.path;
        for (const auto& [key, value] : request.params) in.query.emplace(key, value);
        in.authorization = request.get_header_value("Authorization");
        in.body = request.body;
        const ApiResponse out = api.Handle(in);
        response.status = out.status;
        if (out.retryAfterSeconds > 0)
            response.set_header("Retry-After", std::to_string(static_cast<long>(std::ceil(out.retryAfterSeconds))));
        response.set_content(out.body.dump(), "application/json");
    };
    m_server->Get(".*", handle);
    m_server->Post(".*", handle);
    m_server->Put(".*", handle);
    m_server->Delete(".*", handle);
    m_server->Patch(".*", handle);
    // Statuses the library answers by itself (a body over the limit, a request it cannot read)
    // get the API's form too.
    m_server->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            response.set_content(nlohmann::json{{"error", StatusText(response.status)}}.dump(), "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
    m_server->set_exception_handler([](const httplib::Request& request, httplib::Response& response, std::exception_ptr failure) {
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            LogError("{} {}: {}", request.method, request.path, e.what());
        } catch (...) {
            LogError("{} {}: an unknown failure", request.method, request.path);
        }
        response.status = 500;
        response.set_content(nlohmann::json{{"error", StatusText(500)}}.dump(), "application/json");
    });
}

HttpFront::~HttpFront() = default;

bool HttpFront::Valid() const { return m_server->is_valid(); }

int HttpFront::Bind(const std::string& host, int port) {
    // The library listens with a backlog of 5, which turns away a crowd of players connecting
    // at once; the listening socket is caught as it is made and listens again with a long one.
    std::atomic<int> listening{-1};
    m_server->set_socket_options([&listening](socket_t socket) {
        httplib::default_socket_options(socket);
        listening.store(socket);
    });
    const int bound = port == 0 ? m_server->bind_to_any_port(host.c_str()) : (m_server->bind_to_port(host.c_str(), port) ? port : -1);
    m_server->set_socket_options(httplib::default_socket_options);
    if (bound > 0 && listening.load() >= 0) ::listen(listening.load(), SOMAXCONN);
    return bound;
}

bool HttpFront::Serve() {
    if (m_stopped.load()) return true;
    return m_server->listen_after_bind();
}

// The library's stop only ends a loop that is already running, so a Stop that comes first is
// remembered, and repeated until the loop has seen it.
void HttpFront::Stop() {
    m_stopped.store(true);
    m_server->stop();
}

bool HttpFront::Serving() const { return m_server->is_running(); }

}  // namespace murk::server
