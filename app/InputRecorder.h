// Writes the real input of a run (finger and arrow-key events, each stamped with the game time
// of the tick it reached) in the input-file form, so that --input of the file plays the same
// game again with the same seed, scene and window size.
#pragma once

#include "engine/platform/Input.h"

#include <cstdio>
#include <memory>
#include <string>

namespace murk {

class InputRecorder {
public:
    // Null with `error` set when the file cannot be created. An empty path records to memory
    // only (see KeepText).
    static std::unique_ptr<InputRecorder> Create(const std::string& path, const std::string& header, std::string& error);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // In the input hook, after every other source has added its events: what the tick about to
    // run will see.
    void Record(const engine::InputFrame& frame);
    // Keeps what is recorded, header included, in memory too: the online leaderboard submits
    // the run's input so far at each game over.
    void KeepText() { m_keepText = true; }
    const std::string& Text() const { return m_text; }
    // Flushes and closes; false with `error` when something was not written.
    bool Close(std::string& error);

private:
    InputRecorder(std::FILE* file, std::string path) : m_file(file), m_path(std::move(path)) {}
    void Write(const std::string& line);
    std::FILE* m_file;
    std::string m_path;
    bool m_failed = false;
    bool m_keepText = false;
    std::string m_text;
};

}  // namespace murk
