// The input recorder. Lines are flushed at the end of every tick that had input, so a run that
// is killed keeps what it played up to then.
#include "app/InputRecorder.h"

#include "app/InputScript.h"
#include "engine/core/Time.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace murk {

std::unique_ptr<InputRecorder> InputRecorder::Create(const std::string& path, const std::string& header, std::string& error) {
    if (path.empty()) {
        std::unique_ptr<InputRecorder> recorder(new InputRecorder(nullptr, path));
        recorder->m_text = header;
        return recorder;
    }
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = fmt::format("cannot write the input record {}: {}", path, std::strerror(errno));
        return nullptr;
    }
    std::unique_ptr<InputRecorder> recorder(new InputRecorder(file, path));
    if (!header.empty() && std::fputs(header.c_str(), file) < 0) recorder->m_failed = true;
    recorder->m_text = header;
    return recorder;
}

InputRecorder::~InputRecorder() {
    if (m_file) std::fclose(m_file);
}

void InputRecorder::Write(const std::string& line) {
    if (m_file && std::fprintf(m_file, "%s\n", line.c_str()) < 0) m_failed = true;
    if (m_keepText) {
        m_text += line;
        m_text += '\n';
    }
}

void InputRecorder::Record(const engine::InputFrame& frame) {
    if ((!m_file && !m_keepText) || (frame.fingers.empty() && frame.keys.empty())) return;
    InputEvent event;
    event.time = static_cast<double>(engine::Time::Tick() + 1) * engine::Time::FrameTime();
    for (const auto& finger : frame.fingers) {
        using Kind = engine::InputFrame::FingerEvent::Kind;
        switch (finger.kind) {
            case Kind::Down: event.kind = InputEvent::Kind::TouchBegin; break;
            case Kind::Move: event.kind = InputEvent::Kind::TouchMove; break;
            case Kind::Up: event.kind = InputEvent::Kind::TouchEnd; break;
            case Kind::Cancel: event.kind = InputEvent::Kind::TouchCancel; break;
        }
        event.finger = finger.fingerId;
        event.position = finger.position;
        Write(InputScript::Format(event));
    }
    for (const auto& key : frame.keys) {
        // F11 steers the window, not the game; the file has no word for it.
        if (!InputScript::KeyWordOf(key.key)) continue;
        event.kind = key.down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        event.key = key.key;
        Write(InputScript::Format(event));
    }
    if (m_file && std::fflush(m_file) != 0) m_failed = true;
}

bool InputRecorder::Close(std::string& error) {
    if (!m_file) return !m_failed;
    const bool flushed = std::fflush(m_file) == 0;
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (m_failed || !flushed || !closed) {
        error = fmt::format("the input record {} is incomplete: writing it failed", m_path);
        return false;
    }
    return true;
}

}  // namespace murk
