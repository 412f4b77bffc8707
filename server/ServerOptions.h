// The command line of murkhollow-server.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace murk::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8470;
    std::string db = "sqlite:murkhollow-server.sqlite";
    std::string tlsCert, tlsKey;
    std::string game;     // the murkhollow binary; empty: the one beside this program, else on PATH
    std::string assets;   // passed on to the game as --assets
    std::string scratch;  // where replays keep their data folders; empty: the temp folder
    int workers = 0;      // replays at once; 0: one per processor
    int queue = -1;       // replays waiting for a worker; negative: 8 per worker
    int threads = 64;     // HTTP request threads
    double replaySeconds = 30;
    double maxGameSeconds = 3600;
    double ratePerMinute = 30;
    double rateBurst = 10;
    std::string portFile;  // writes the bound port there once listening (tests, --listen HOST:0)
};

enum class ServerAction { Run, Help, Version, Usage };

struct ParsedServerOptions {
    ServerAction action = ServerAction::Run;
    ServerOptions options;
    std::string error;
};

ParsedServerOptions ParseServerOptions(const std::vector<std::string>& args);
std::string ServerUsage();
std::string ServerVersionText();

}  // namespace murk::server
