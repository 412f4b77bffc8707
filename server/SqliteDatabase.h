// SQLite behind the server: one file in write-ahead mode, fully synced at every commit, so an
// answer sent after a commit survives a kill of the server or of the machine.
#pragma once

#include "server/Database.h"

#include <memory>
#include <string>

namespace murk::server {

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path);

}  // namespace murk::server
