// murkhollow-server from its command line to its end: the game it replays with, the database
// and its schema, the API, and HTTP until SIGINT or SIGTERM.
#pragma once

#include "server/ServerOptions.h"

namespace murk::server {

// 0 after a normal stop; 1 when the server could not start.
int RunServer(const ServerOptions& options);
int ServerFromCommandLine(int argc, char** argv);

}  // namespace murk::server
