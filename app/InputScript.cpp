// The input-file parser. It stops at the first line it cannot read and says which line and what
// it expected there: a replay that silently skipped a line would be a different game. A number
// must be plain decimal ("-12.5e3": no sign of +, no hex, no inf or nan, which the C library
// would also take), checked here first, so every build reads the same words; the C library then
// converts it, correctly rounded on every platform we build for, so a float reads back bit for
// bit as the shortest text the writer gave it. (The browser's library has no floating-point
// from_chars; the program never sets a locale, so the decimal point is always '.'.)
#include "app/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

#include <fmt/format.h>

namespace murk {

namespace {

using Kind = InputEvent::Kind;

// What follows an event's name on its line.
enum class Args { Name, Side, Key, Touch, Screen, End };

struct EventForm {
    const char* name;
    Kind kind;  // unused for "end", which is no event
    Args args;
};

// The one list of event words: the parser reads it, and so does --help.
constexpr EventForm kEventForms[] = {
    {"tap", Kind::Tap, Args::Name},
    {"down", Kind::Down, Args::Side},
    {"up", Kind::Up, Args::Side},
    {"touch-begin", Kind::TouchBegin, Args::Touch},
    {"touch-move", Kind::TouchMove, Args::Touch},
    {"touch-end", Kind::TouchEnd, Args::Touch},
    {"touch-cancel", Kind::TouchCancel, Args::Touch},
    {"key-down", Kind::KeyDown, Args::Key},
    {"key-up", Kind::KeyUp, Args::Key},
    {"screen", Kind::Screen, Args::Screen},
    {"end", Kind::Tap, Args::End},
};

struct KeyWord {
    const char* name;
    engine::Key key;
};

// F11 is not here: it steers the window, not the game (its effect is recorded as "screen").
constexpr KeyWord kKeyWords[] = {
    {"left", engine::Key::Left},
    {"right", engine::Key::Right},
    {"accept", engine::Key::Accept},
    {"escape", engine::Key::Escape},
};

constexpr const char* kRecordingWord = "murkhollow-recording";
constexpr int kRecordingForm = 1;

struct PreferenceKey {
    const char* name;
    int StartPreferences::*field;
};

// Any value the store can hold: what a run started from is written as it was.
constexpr PreferenceKey kPreferenceKeys[] = {
    {"HighScore", &StartPreferences::highScore},
    {"Coins", &StartPreferences::coins},
    {"IsAudioMuted", &StartPreferences::audioMuted},
};

std::string ArgsText(Args args) {
    switch (args) {
        case Args::Name: return "NAME";
        case Args::Side: return "left|right";
        case Args::Key: {
            std::string words;
            for (const KeyWord& k : kKeyWords) {
                if (!words.empty()) words += '|';
                words += k.name;
            }
            return words;
        }
        case Args::Touch: return "FINGER X Y";
        case Args::Screen: return "WIDTH HEIGHT";
        case Args::End: return "";
    }
    return "";
}

std::string EventNames() {
    std::string names;
    for (const EventForm& form : kEventForms) {
        if (!names.empty()) names += ", ";
        names += form.name;
    }
    return names;
}

std::string KeyChoices() {
    std::string words;
    const std::size_t count = std::size(kKeyWords);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) words += i + 1 == count ? " or " : ", ";
        words += kKeyWords[i].name;
    }
    return words;
}

const char* NameOf(Kind kind) {
    for (const EventForm& e : kEventForms)
        if (e.kind == kind && e.args != Args::End) return e.name;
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

// -?digits[.digits][e[+-]digits], with digits on at least one side of the point.
bool IsPlainDecimal(std::string_view word) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i;
        return i - start;
    };
    if (i < word.size() && word[i] == '-') ++i;
    std::size_t mantissa = digits();
    if (i < word.size() && word[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == word.size();
}

// A plain decimal converted by the C library. Too large for the type: none, and `overflowed`
// says so; too small: the nearest value, zero or subnormal, as a float written out would be.
template <typename T>
bool ToFloating(std::string_view word, T& out, bool* overflowed = nullptr) {
    if (!IsPlainDecimal(word)) return false;
    const std::string text(word);
    char* end = nullptr;
    errno = 0;
    T value{};
    if constexpr (std::is_same_v<T, float>)
        value = std::strtof(text.c_str(), &end);
    else
        value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    if (!std::isfinite(value)) {
        if (overflowed) *overflowed = errno == ERANGE;
        return false;
    }
    out = value;
    return true;
}

// The whole word or nothing; a value beyond the type's range is no value.
template <typename T>
bool ToNumber(std::string_view word, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        return ToFloating(word, out);
    } else {
        if (word.empty()) return false;
        T value{};
        const auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (failure != std::errc{} || end != word.data() + word.size()) return false;
        out = value;
        return true;
    }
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

    float Pixel(std::string_view what) {
        const std::string_view word = Word();
        float value = 0;
        if (!ToNumber(word, value)) {
            double wide = 0;
            // A number, but not one a float holds: say what the range is.
            if (ToNumber(word, wide) || IsOutOfRangeNumber(word))
                Expected(fmt::format("{} from -1000000 to 1000000", what), word);
            Expected(what, word);
        }
        if (std::abs(value) > InputScript::MaxPixel) Expected(fmt::format("{} from -1000000 to 1000000", what), word);
        return value;
    }

    int WholeNumber(std::string_view what, int lowest, int highest) {
        const std::string_view word = Word();
        long long value = 0;
        if (!ToNumber(word, value) || value < lowest || value > highest) Expected(what, word);
        return static_cast<int>(value);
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
        Expected(KeyChoices(), word);
    }

    void End() {
        const std::string_view extra = Rest();
        if (!extra.empty()) Fail(fmt::format("expected the end of the line, found \"{}\"", extra));
    }

    int Line() const { return m_line; }

private:
    static bool IsOutOfRangeNumber(std::string_view word) {
        double value = 0;
        bool overflowed = false;
        return !ToFloating(word, value, &overflowed) && overflowed;
    }

    const std::string& m_file;
    int m_line;
    std::string_view m_rest;
    std::string_view m_current;
    std::string_view m_previous;
};

const std::string kScreenWidth = fmt::format("a width in pixels ({} to {})", InputScript::MinScreen, InputScript::MaxScreen);
const std::string kScreenHeight = fmt::format("a height in pixels ({} to {})", InputScript::MinScreen, InputScript::MaxScreen);

// The head of a recording as it is read, with the line of each entry for the errors.
struct HeadInProgress {
    RecordingHeader header;
    int startLine = 0;
    int versionLine = 0, seedLine = 0, screenLine = 0, sceneLine = 0;
    int preferenceLines[std::size(kPreferenceKeys)] = {};

    // The first entry it lacks, or null when whole.
    const char* Missing() const {
        if (versionLine == 0) return "version";
        if (seedLine == 0) return "seed";
        if (screenLine == 0) return "screen";
        for (std::size_t i = 0; i < std::size(kPreferenceKeys); ++i)
            if (preferenceLines[i] == 0) return kPreferenceKeys[i].name;
        return nullptr;
    }
};

bool IsHeadWord(std::string_view word) {
    return word == kRecordingWord || word == "version" || word == "seed" || word == "screen" || word == "scene" ||
           word == "preference";
}

// A scene named by a file from anywhere must stay under the assets folder.
bool IsSceneUnderAssets(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    return true;
}

void ParseHeadLine(LineReader& reader, std::string_view word, HeadInProgress& head) {
    const auto once = [&](int& seenAt, std::string_view what) {
        if (seenAt != 0) reader.Fail(fmt::format("a second \"{}\" line (line {} has the first)", what, seenAt));
        seenAt = reader.Line();
    };
    if (word == kRecordingWord) reader.Fail(fmt::format("a second \"{}\" line (line {} has the first)", word, head.startLine));
    if (word == "version") {
        once(head.versionLine, word);
        const std::string_view version = reader.Word();
        if (version.empty()) reader.Expected("the game version", version);
        head.header.version = std::string(version);
    } else if (word == "seed") {
        once(head.seedLine, word);
        const std::string_view seed = reader.Word();
        if (!ToNumber(seed, head.header.seed) || seed.front() == '-')
            reader.Expected("a seed (a whole number from 0 to 18446744073709551615)", seed);
    } else if (word == "screen") {
        once(head.screenLine, word);
        head.header.width = reader.WholeNumber(kScreenWidth, InputScript::MinScreen, InputScript::MaxScreen);
        head.header.height = reader.WholeNumber(kScreenHeight, InputScript::MinScreen, InputScript::MaxScreen);
    } else if (word == "scene") {
        once(head.sceneLine, word);
        const std::string_view scene = reader.Word();
        if (!IsSceneUnderAssets(scene)) reader.Expected("a scene file under the assets folder (scenes/main.json)", scene);
        head.header.scene = std::string(scene);
    } else {  // preference
        const std::string_view key = reader.Word();
        std::size_t index = std::size(kPreferenceKeys);
        for (std::size_t i = 0; i < std::size(kPreferenceKeys); ++i)
            if (key == kPreferenceKeys[i].name) index = i;
        if (index == std::size(kPreferenceKeys)) reader.Expected("HighScore, Coins or IsAudioMuted", key);
        const PreferenceKey& preference = kPreferenceKeys[index];
        once(head.preferenceLines[index], fmt::format("preference {}", preference.name));
        head.header.preferences.*preference.field =
            reader.WholeNumber(fmt::format("a whole number from {} to {}", INT_MIN, INT_MAX), INT_MIN, INT_MAX);
    }
    reader.End();
}

// An event line; false for the end line, whose time goes to `endTime`.
bool ParseEventLine(LineReader& reader, InputEvent& event, double& endTime) {
    const std::string_view time = reader.Word();
    if (!ToNumber(time, event.time) || event.time < 0 || event.time > InputScript::MaxTime)
        reader.Expected("a time in seconds (0 to 86400)", time);

    const std::string_view name = reader.Word();
    const EventForm* form = nullptr;
    for (const EventForm& e : kEventForms)
        if (name == e.name) form = &e;
    if (!form) reader.Expected(fmt::format("an event ({})", EventNames()), name);
    event.kind = form->kind;

    switch (form->args) {
        case Args::End:
            reader.End();
            endTime = event.time;
            return false;
        case Args::Name:
            // The rest of the line is the name: object names may hold spaces.
            event.target = std::string(reader.Rest());
            if (event.target.empty()) reader.Fail("expected the name of a scene object after \"tap\"");
            return true;
        case Args::Side: event.side = reader.Side(); break;
        case Args::Key: event.key = reader.KeyName(); break;
        case Args::Touch:
            event.finger = reader.WholeNumber("a finger number (0 or more)", 0, 1'000'000);
            event.position.x = reader.Pixel("an x position in pixels");
            event.position.y = reader.Pixel("a y position in pixels");
            break;
        case Args::Screen:
            event.width = reader.WholeNumber(kScreenWidth, InputScript::MinScreen, InputScript::MaxScreen);
            event.height = reader.WholeNumber(kScreenHeight, InputScript::MinScreen, InputScript::MaxScreen);
            break;
    }
    reader.End();
    return true;
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, const std::string& fileName) {
    if (text.size() > MaxBytes)
        throw InputScriptError(fmt::format("{}: the file holds more than {} MiB", fileName, MaxBytes >> 20));

    InputScript script;
    std::optional<HeadInProgress> head;
    bool headDone = false;  // the first event line (or a plain file's first line) closes the head
    int lineNumber = 0;
    int lastLine = 0;
    double lastTime = 0.0;
    int endLine = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n', start);
        std::string_view line = text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        start = newline == std::string_view::npos ? text.size() : newline + 1;
        const auto fail = [&](std::string_view what) {
            throw InputScriptError(fmt::format("{}:{}: {}", fileName, lineNumber, what));
        };
        if (lineNumber > MaxLines) fail(fmt::format("the file has more than {} lines", MaxLines));
        if (line.size() > MaxLineLength) fail(fmt::format("the line is longer than {} bytes", MaxLineLength));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        for (const char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte < 0x20 && c != '\t') || byte == 0x7f) fail(fmt::format("the line holds a control character (byte {:#04x})", byte));
        }
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        if (endLine > 0) fail(fmt::format("expected nothing after the end (line {})", endLine));

        LineReader reader(fileName, lineNumber, line);
        std::string_view rest = line;
        const std::string_view first = NextWord(rest);
        if (IsHeadWord(first) && !headDone) {
            if (!head) {
                if (first != kRecordingWord)
                    fail(fmt::format("expected \"{} {}\" before the head of a recording, found \"{}\"", kRecordingWord,
                                     kRecordingForm, first));
                reader.Word();
                const std::string_view form = reader.Word();
                if (form != std::to_string(kRecordingForm))
                    reader.Expected(fmt::format("the recording form {} (this build reads no other)", kRecordingForm), form);
                reader.End();
                head.emplace();
                head->startLine = lineNumber;
                continue;
            }
            reader.Word();
            ParseHeadLine(reader, first, *head);
            continue;
        }
        if (IsHeadWord(first)) fail(fmt::format("\"{}\" belongs to the head of a recording, before the first event", first));
        if (head && !headDone) {
            if (const char* missing = head->Missing())
                fail(fmt::format("the recording's head (from line {}) has no \"{}\" line before the first event", head->startLine,
                                 missing));
        }
        headDone = true;

        InputEvent event;
        event.line = lineNumber;
        double endTime = 0.0;
        const bool isEvent = ParseEventLine(reader, event, endTime);
        const double time = isEvent ? event.time : endTime;
        // Out of order is a mistake in the file, not something to sort away silently.
        if (lastLine > 0 && time < lastTime)
            fail(fmt::format("expected a time of {} or later (line {} has it), found {}", lastTime, lastLine, time));
        lastTime = time;
        lastLine = lineNumber;
        if (!isEvent) {
            script.m_endTime = endTime;
            endLine = lineNumber;
            continue;
        }
        script.m_events.push_back(std::move(event));
    }
    if (head && !headDone) {
        if (const char* missing = head->Missing())
            throw InputScriptError(
                fmt::format("{}: the recording's head (from line {}) has no \"{}\" line", fileName, head->startLine, missing));
    }
    if (head) script.m_header = std::move(head->header);
    return script;
}

InputScript InputScript::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw InputScriptError(fmt::format("{}: cannot read the input file: {}", path, std::strerror(errno)));
    // Read one byte past the limit, never more, whatever the file's size.
    std::string text(MaxBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (file.bad()) throw InputScriptError(fmt::format("{}: cannot read the input file", path));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return Parse(text, path);
}

const char* InputScript::KeyWordOf(engine::Key key) {
    for (const KeyWord& k : kKeyWords)
        if (k.key == key) return k.name;
    return nullptr;
}

std::string InputScript::EventForms() {
    std::string text;
    std::string names;
    for (std::size_t i = 0; i < std::size(kEventForms); ++i) {
        const EventForm& form = kEventForms[i];
        if (!names.empty()) names += '|';
        names += form.name;
        // Forms that take the same words share a line: "key-down|key-up left|right|...".
        if (i + 1 < std::size(kEventForms) && kEventForms[i + 1].args == form.args) continue;
        const std::string args = ArgsText(form.args);
        text += names;
        if (!args.empty()) {
            text += ' ';
            text += args;
        }
        text += '\n';
        names.clear();
    }
    return text;
}

float InputScript::WritablePixel(float value) {
    if (std::isnan(value)) return 0.0f;
    return std::clamp(value, -MaxPixel, MaxPixel);
}

std::string InputScript::Format(const InputEvent& event) {
    const char* side = event.side == InputSide::Left ? "left" : "right";
    switch (event.kind) {
        case Kind::Tap: return fmt::format("{:.4f} tap {}", event.time, event.target);
        case Kind::Down:
        case Kind::Up: return fmt::format("{:.4f} {} {}", event.time, NameOf(event.kind), side);
        case Kind::KeyDown:
        case Kind::KeyUp: {
            const char* name = InputScript::KeyWordOf(event.key);
            return fmt::format("{:.4f} {} {}", event.time, NameOf(event.kind), name ? name : "?");
        }
        case Kind::Screen: return fmt::format("{:.4f} screen {} {}", event.time, event.width, event.height);
        default:
            // Shortest text that reads back as the same float: a replay lands on the same pixel.
            return fmt::format("{:.4f} {} {} {} {}", event.time, NameOf(event.kind), event.finger, event.position.x,
                               event.position.y);
    }
}

std::string InputScript::FormatHeader(const RecordingHeader& header) {
    std::string text = fmt::format("{} {}\nversion {}\nseed {}\nscreen {} {}\n", kRecordingWord, kRecordingForm, header.version,
                                   header.seed, header.width, header.height);
    if (!header.scene.empty()) text += fmt::format("scene {}\n", header.scene);
    for (const PreferenceKey& key : kPreferenceKeys)
        text += fmt::format("preference {} {}\n", key.name, header.preferences.*key.field);
    return text;
}

std::string InputScript::FormatEnd(double time) { return fmt::format("{:.4f} end", time); }

}  // namespace murk
