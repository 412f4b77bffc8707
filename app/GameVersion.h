// The game version string: the build's version and a hash of the game data it plays, one word,
// "0.1.0+data.1a2b3c4d5e6f7a8b". Two builds that print the same string play the same game from
// the same recording; a retuned wave table or a moved platform gives another string. Recordings
// carry it, `murkhollow --version` prints it as its last line, and a leaderboard server compares
// submissions against it, so it is computed here, in one place both can call.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace murk {

class GameVersion {
public:
    // The data hashed is every .json file under the folder's samples/, scenes/ and templates/ (the scenes
    // and the templates they name), by relative path and content, in path order. None when the
    // folder holds no such file or one cannot be read (`error` says which).
    static std::optional<std::string> Of(const std::filesystem::path& assetsFolder, std::string& error);
    // The build's own part, MURK_VERSION.
    static std::string Build();
};

}  // namespace murk
