// PostgreSQL behind the server, through libpq: many server processes on many machines share one
// database, and keep no state of their own.
#pragma once

#include "server/Database.h"

#include <memory>
#include <string>

namespace murk::server {

// `url` is a libpq connection URI (postgresql://user@host:port/database?...).
std::unique_ptr<SqlConnection> OpenPostgres(const std::string& url);

}  // namespace murk::server
