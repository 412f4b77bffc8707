// Where the player's data lives: --data-dir, else $XDG_DATA_HOME/murkhollow, else
// ~/.local/share/murkhollow (SDL's preference path when there is no home either).
#pragma once

#include <filesystem>
#include <string>

namespace murk {

class DataFolder {
public:
    // The folder to use, created if missing; empty with `error` set when there is none.
    static std::filesystem::path Prepare(const std::string& requested, std::string& error);
    // Only the choice, without touching the disk.
    static std::filesystem::path Choose(const std::string& requested);
};

}  // namespace murk
