// The preferences store: integers by key, kept in preferences.json in the data folder as one
// JSON object ({"Coins": 10, "HighScore": 12}). Saving writes a temporary file, syncs it,
// renames it over the old one and syncs the folder, so a crash leaves the old or the new file,
// whole. A missing file reads as defaults; a corrupt one reads as defaults with one error line
// and is renamed aside (never overwritten), so a player can recover it.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Preferences {
public:
    // Loads the store from folder/preferences.json (creating nothing yet).
    static void Open(const std::filesystem::path& folder);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Writes the store if anything changed since the last save; false when the write failed,
    // leaving the old file in place. The first failure says why in an error line; the ones
    // after it say nothing more until a save has worked again (a full disk fails every save).
    static bool Save();
    static void Close();  // saves, then forgets the folder
    static const std::filesystem::path& FilePath();
};

}  // namespace engine
