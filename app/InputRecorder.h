// Writes the real input of a run (finger and key events, and every change of the screen's
// size, each stamped with the game time of the tick it reached) as a recording in the
// input-file form (app/InputScript.h), so that --replay of the file alone plays the same game.
#pragma once

#include "engine/platform/Input.h"

#include <cstdio>
#include <memory>
#include <string>

namespace murk {

class InputRecorder {
public:
    // Null with `error` set when the file cannot be created. `head` is written first (a
    // recording's head, or a comment); the screen size now is the one the head names. An empty
    // path records to memory only (see KeepText).
    static std::unique_ptr<InputRecorder> Create(const std::string& path, const std::string& head, std::string& error);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // In the input hook, after every other source has added its events: what the tick about to
    // run will see. A position the file could not hold is brought into range here, in the
    // frame itself, so the game sees what the replay will.
    void Record(engine::InputFrame& frame);
    // Writes the end line at `endTime`, flushes and closes; false with `error` when something
    // was not written.
    bool Close(double endTime, std::string& error);
    // Keeps what is recorded, head included, in memory too: the online leaderboard submits the
    // run's recording so far at each game over.
    void KeepText() { m_keepText = true; }
    const std::string& Text() const { return m_text; }

private:
    InputRecorder(std::FILE* file, std::string path);
    void WriteLine(const std::string& line);

    std::FILE* m_file;
    std::string m_path;
    int m_width;
    int m_height;
    int m_lines = 0;
    bool m_failed = false;
    bool m_full = false;  // past what a recording may hold: the rest is not written
    bool m_keepText = false;
    std::string m_text;
};

}  // namespace murk
