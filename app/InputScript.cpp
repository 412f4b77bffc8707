// The input-file parser. It stops at the first line it cannot read and says which line and what
// it expected there: a replay that silently skipped a line would be a different game.
#include "app/InputScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace murk {

namespace {

struct EventName {
    const char* name;
    InputEvent::Kind kind;
};

constexpr EventName kEvents[] = {
    {"tap", InputEvent::Kind::Tap},
    {"down", InputEvent::Kind::Down},
    {"up", InputEvent::Kind::Up},
    {"touch-begin", InputEvent::Kind::TouchBegin},
    {"touch-move", InputEvent::Kind::TouchMove},
    {"touch-end", InputEvent::Kind::TouchEnd},
    {"touch-cancel", InputEvent::Kind::TouchCancel},
    {"key-down", InputEvent::Kind::KeyDown},
    {"key-up", InputEvent::Kind::KeyUp},
};

struct KeyWord {
    const char* name;
    engine::Key key;
};

// F11 is not here: it steers the window, not the game.
constexpr KeyWord kKeyWords[] = {
    {"left", engine::Key::Left},
    {"right", engine::Key::Right},
    {"accept", engine::Key::Accept},
    {"escape", engine::Key::Escape},
};

const char* NameOf(InputEvent::Kind kind) {
    for (const EventName& e : kEvents)
        if (e.kind == kind) return e.name;
    return "?";
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Splits off the next word of `rest`; empty when there is none.
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    std::size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

bool ToNumber(std::string_view word, double& out) {
    if (word.empty()) return false;
    const std::string text(word);
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

class LineReader {
public:
    LineReader(const std::string& file, int line, std::string_view rest) : m_file(file), m_line(line), m_rest(rest) {}

    [[noreturn]] void Fail(std::string_view what) const {
        throw InputScriptError(fmt::format("{}:{}: {}", m_file, m_line, what));
    }
    // "expected X, found \"y\"", or "expected X after \"previous\"" at the end of the line.
    [[noreturn]] void Expected(std::string_view what, std::string_view found) const {
        if (found.empty()) Fail(fmt::format("expected {} after \"{}\"", what, m_previous));
        Fail(fmt::format("expected {}, found \"{}\"", what, found));
    }

    std::string_view Word() {
        m_previous = m_current;
        m_current = NextWord(m_rest);
        return m_current;
    }
    std::string_view Rest() { return Trim(m_rest); }

    double Number(std::string_view what) {
        const std::string_view word = Word();
        double value = 0;
        if (!ToNumber(word, value)) Expected(what, word);
        return value;
    }

    InputSide Side() {
        const std::string_view word = Word();
        if (word == "left") return InputSide::Left;
        if (word == "right") return InputSide::Right;
        Expected("left or right", word);
    }

    engine::Key KeyName() {
        const std::string_view word = Word();
        for (const KeyWord& k : kKeyWords)
            if (word == k.name) return k.key;
        Expected("left, right, accept or escape", word);
    }

    void End() {
        const std::string_view extra = Rest();
        if (!extra.empty()) Fail(fmt::format("expected the end of the line, found \"{}\"", extra));
    }

private:
    const std::string& m_file;
    int m_line;
    std::string_view m_rest;
    std::string_view m_current;
    std::string_view m_previous;
};

InputEvent ParseLine(const std::string& file, int lineNumber, std::string_view line) {
    LineReader reader(file, lineNumber, line);
    InputEvent event;
    event.line = lineNumber;

    const std::string_view time = reader.Word();
    if (!ToNumber(time, event.time) || event.time < 0) reader.Expected("a time in seconds", time);

    const std::string_view name = reader.Word();
    bool known = false;
    for (const EventName& e : kEvents) {
        if (name == e.name) {
            event.kind = e.kind;
            known = true;
        }
    }
    if (!known)
        reader.Expected("an event (tap, down, up, touch-begin, touch-move, touch-end, touch-cancel, key-down, key-up)", name);

    switch (event.kind) {
        case InputEvent::Kind::Tap:
            // The rest of the line is the name: object names may hold spaces.
            event.target = std::string(reader.Rest());
            if (event.target.empty()) reader.Fail("expected the name of a scene object after \"tap\"");
            return event;
        case InputEvent::Kind::Down:
        case InputEvent::Kind::Up: event.side = reader.Side(); break;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp: event.key = reader.KeyName(); break;
        case InputEvent::Kind::TouchBegin:
        case InputEvent::Kind::TouchMove:
        case InputEvent::Kind::TouchEnd:
        case InputEvent::Kind::TouchCancel: {
            const std::string_view finger = reader.Word();
            double id = 0;
            if (!ToNumber(finger, id) || id < 0 || id > 1e6 || std::floor(id) != id)
                reader.Expected("a finger number (0 or more)", finger);
            event.finger = static_cast<int>(id);
            const auto x = static_cast<float>(reader.Number("an x position in pixels"));
            const auto y = static_cast<float>(reader.Number("a y position in pixels"));
            event.position = {x, y};
            break;
        }
    }
    reader.End();
    return event;
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, const std::string& fileName) {
    InputScript script;
    int lineNumber = 0;
    int lastLine = 0;
    double lastTime = 0.0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n', start);
        std::string_view line = text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        start = newline == std::string_view::npos ? text.size() : newline + 1;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        InputEvent event = ParseLine(fileName, lineNumber, line);
        // Out of order is a mistake in the file, not something to sort away silently.
        if (lastLine > 0 && event.time < lastTime)
            throw InputScriptError(fmt::format("{}:{}: expected a time of {} or later (line {} has it), found {}", fileName,
                                               lineNumber, lastTime, lastLine, event.time));
        lastTime = event.time;
        lastLine = lineNumber;
        script.m_events.push_back(std::move(event));
    }
    return script;
}

InputScript InputScript::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw InputScriptError(fmt::format("{}: cannot read the input file: {}", path, std::strerror(errno)));
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path);
}

const char* InputScript::KeyWordOf(engine::Key key) {
    for (const KeyWord& k : kKeyWords)
        if (k.key == key) return k.name;
    return nullptr;
}

std::string InputScript::Format(const InputEvent& event) {
    const char* side = event.side == InputSide::Left ? "left" : "right";
    switch (event.kind) {
        case InputEvent::Kind::Tap: return fmt::format("{:.4f} tap {}", event.time, event.target);
        case InputEvent::Kind::Down:
        case InputEvent::Kind::Up: return fmt::format("{:.4f} {} {}", event.time, NameOf(event.kind), side);
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp: {
            const char* name = InputScript::KeyWordOf(event.key);
            return fmt::format("{:.4f} {} {}", event.time, NameOf(event.kind), name ? name : "?");
        }
        default:
            // Shortest text that reads back as the same float: a replay lands on the same pixel.
            return fmt::format("{:.4f} {} {} {} {}", event.time, NameOf(event.kind), event.finger, event.position.x,
                               event.position.y);
    }
}

}  // namespace murk
