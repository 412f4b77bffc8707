// The input recorder. Lines are flushed at the end of every tick that had input, so a run that
// is killed keeps what it played up to then (a recording without its end line, which --input
// still plays and --replay refuses).
#include "app/InputRecorder.h"

#include "app/InputScript.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace murk {

// Takes ownership of `file`, which may be null. The screen size is kept as the baseline Record
// compares against, so a screen line is written only once the size departs from it.
InputRecorder::InputRecorder(std::FILE* file, std::string path)
    : m_file(file), m_path(std::move(path)), m_width(engine::Screen::Width()), m_height(engine::Screen::Height()) {}

std::unique_ptr<InputRecorder> InputRecorder::Create(const std::string& path, const std::string& head, std::string& error) {
    // With no file, Record does nothing until KeepText is called.
    if (path.empty()) {
        std::unique_ptr<InputRecorder> recorder(new InputRecorder(nullptr, path));
        recorder->m_text = head;
        // The head's lines count toward InputScript::MaxLines, because the parser counts them too.
        for (const char c : head) recorder->m_lines += c == '\n' ? 1 : 0;
        return recorder;
    }
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = fmt::format("cannot write the input record {}: {}", path, std::strerror(errno));
        return nullptr;
    }
    std::unique_ptr<InputRecorder> recorder(new InputRecorder(file, path));
    if (!head.empty() && std::fputs(head.c_str(), file) < 0) recorder->m_failed = true;
    for (const char c : head) recorder->m_lines += c == '\n' ? 1 : 0;
    // The head is stored whether or not text is kept, because KeepText can only be called once the
    // recorder exists.
    recorder->m_text = head;
    return recorder;
}

// Covers a recorder dropped without Close: the file is closed but gets no end line.
InputRecorder::~InputRecorder() {
    if (m_file) std::fclose(m_file);
}

void InputRecorder::WriteLine(const std::string& line) {
    if (m_full) return;
    // One line is kept for the end.
    if (m_lines + 2 > InputScript::MaxLines) {
        // If the limit were 10, a ninth line would still pass (8 + 2) and a tenth would not (9 +
        // 2). The flag stays set, so the error is logged once and later lines are dropped.
        m_full = true;
        engine::Log::Error("the input record {} is full ({} lines): the rest of the run is not recorded", m_path,
                           InputScript::MaxLines);
        return;
    }
    // A failed write does not stop the run; it is remembered, and Close reports it.
    if (m_file && std::fprintf(m_file, "%s\n", line.c_str()) < 0) m_failed = true;
    if (m_keepText) {
        m_text += line;
        m_text += '\n';
    }
    ++m_lines;
}

void InputRecorder::Record(engine::InputFrame& frame) {
    if ((!m_file && !m_keepText) || m_full) return;
    InputEvent event;
    // The same sum as in InputPlayer::Apply, so a replay delivers the event at the tick that saw
    // it here. At 1/60 s a frame, tick count 59 is stamped 1.0000.
    event.time = static_cast<double>(engine::Time::Tick() + 1) * engine::Time::FrameTime();
    const bool resized = engine::Screen::Width() != m_width || engine::Screen::Height() != m_height;
    if (!resized && frame.fingers.empty() && frame.keys.empty()) return;
    // The parser refuses times beyond this limit, so one such line would make the whole file
    // unreadable.
    if (event.time > InputScript::MaxTime) {
        m_full = true;
        engine::Log::Error("the input record {} ends at {} s of game time: the rest of the run is not recorded", m_path,
                           InputScript::MaxTime);
        return;
    }
    // The size goes first because replay applies lines in file order, and the touches of this tick
    // were made on the new screen.
    if (resized) {
        m_width = engine::Screen::Width();
        m_height = engine::Screen::Height();
        event.kind = InputEvent::Kind::Screen;
        event.width = m_width;
        event.height = m_height;
        WriteLine(InputScript::Format(event));
    }
    for (auto& finger : frame.fingers) {
        using Kind = engine::InputFrame::FingerEvent::Kind;
        switch (finger.kind) {
            case Kind::Down: event.kind = InputEvent::Kind::TouchBegin; break;
            case Kind::Move: event.kind = InputEvent::Kind::TouchMove; break;
            case Kind::Up: event.kind = InputEvent::Kind::TouchEnd; break;
            case Kind::Cancel: event.kind = InputEvent::Kind::TouchCancel; break;
        }
        // Written back through the reference, so the frame and the file hold the same value: NaN
        // becomes 0 and anything beyond MaxPixel is clamped to it.
        finger.position = {InputScript::WritablePixel(finger.position.x), InputScript::WritablePixel(finger.position.y)};
        event.finger = finger.fingerId;
        event.position = finger.position;
        WriteLine(InputScript::Format(event));
    }
    // Keys follow all fingers whatever their real order within the tick. Nothing is lost, as the
    // frame holds them in separate lists and each list keeps its order.
    for (const auto& key : frame.keys) {
        // F11 steers the window, not the game; the file has no word for it.
        if (!InputScript::KeyWordOf(key.key)) continue;
        event.kind = key.down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        event.key = key.key;
        WriteLine(InputScript::Format(event));
    }
    if (m_file && std::fflush(m_file) != 0) m_failed = true;
}

// A record that became full is not a failure here: it closes without an end line and still returns
// true. The end line goes to the file alone, never to Text().
bool InputRecorder::Close(double endTime, std::string& error) {
    if (!m_file) return !m_failed;
    // A record cut short gets no end line: --replay refuses it rather than play another game.
    if (!m_full && endTime <= InputScript::MaxTime && std::fprintf(m_file, "%s\n", InputScript::FormatEnd(endTime).c_str()) < 0)
        m_failed = true;
    // Output is buffered, so a full disk may show only at the flush or the close. Both are
    // attempted whatever came before, so the file is released even after a failure.
    const bool flushed = std::fflush(m_file) == 0;
    const bool closed = std::fclose(m_file) == 0;
    // Keeps the destructor from closing the file a second time.
    m_file = nullptr;
    if (m_failed || !flushed || !closed) {
        error = fmt::format("the input record {} is incomplete: writing it failed", m_path);
        return false;
    }
    return true;
}

}  // namespace murk
