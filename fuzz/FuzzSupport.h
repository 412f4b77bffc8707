// What the fuzz targets share: a scratch folder (on a memory file system where there is one,
// since every input is written to a file), the game's own assets seen through a folder of links
// so that one scene or template can be swapped for the fuzzed bytes, a log that keeps quiet, and
// one short headless run of the real program, as a player's machine would start it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace murk::fuzz {

// Made once per process: $MURK_FUZZ_SCRATCH, else /dev/shm/murk-fuzz-PID, else under /tmp.
const std::filesystem::path& Scratch();

void WriteFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);
void WriteFile(const std::filesystem::path& path, const std::string& text);

// scratch/assets: links to every folder of the game's assets, except scenes/ and templates/,
// which are real folders of links to the game's files, so a fuzzed file can be written there.
const std::filesystem::path& FuzzAssets();

// Every log line is dropped: a fuzzer's inputs are almost all broken files, each with its line.
void QuietLog();

// The real program, headless, over `scene` (under the fuzz assets) for a few ticks of game
// time with a fixed seed and a data folder in the scratch folder. Its exit status.
int RunScene(const std::string& scene);

}  // namespace murk::fuzz
