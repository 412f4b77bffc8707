// Command-line parsing. Every option takes "--name value" or "--name=value"; anything else is
// a usage error (status 2), reported with what was wrong before the usage text.
#include "app/Options.h"

#include "app/InputScript.h"
#include "engine/core/CommandLine.h"
#include "services/gameservices/LeaderboardServerConnection.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <map>

#include <fmt/format.h>

namespace murk {

namespace {

// Reads a whole decimal number into out, which stays untouched on failure. The sign is refused up
// front because strtoull accepts "-1" and wraps it to 18446744073709551615, which would pass as a
// huge seed.
bool ParseUnsigned(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    // strtoull returns its largest value both for that number itself and for an overflow. Only
    // errno tells them apart, and since the call never clears errno, it has to be zeroed first.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // Stopping anywhere but at the terminator means trailing text: "12a" leaves end on the "a" and
    // is refused.
    if (errno != 0 || *end != '\0') return false;
    out = value;
    return true;
}

// The range starts at 0 because a negative quitAfterSeconds means "run until closed"; a typed
// value must not be able to turn into that marker.
bool ParseSeconds(const std::string& text, double& out) {
    return engine::ParseNumber(text, 0.0, std::numeric_limits<double>::max(), out);
}

// Splits at the first "x": "540x960" gives "540" and "960". A missing side is an empty string, and
// a second "x" stays in the height as trailing text, so ParseUnsigned refuses both. width and
// height are written together, after every check, so a refused size leaves them as they were.
bool ParseWindow(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    std::uint64_t w = 0, h = 0;
    if (!ParseUnsigned(text.substr(0, x), w) || !ParseUnsigned(text.substr(x + 1), h)) return false;
    // These are the bounds of InputScript::MinScreen and MaxScreen, so an accepted size also fits
    // a recording's screen line. Testing the 64-bit values before the casts keeps a number such as
    // 4294967312 from shrinking to 16.
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

// Builds two tables, flags without a value and options with one, whose setters write straight into
// parsed.options through references, and hands both to engine::ReadOptions to match against args.
// A setter returns false to refuse its value; the text beside it says what was expected. Some
// setters store the value before judging it, so after OptionsAction::Usage the options may hold
// refused values and just the error is meaningful.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    // Replaces any action a flag has set before, so a wrong option after --version still ends as
    // Usage. It returns a copy of parsed, which the caller passes on.
    const auto usage = [&](std::string error) {
        parsed.action = OptionsAction::Usage;
        parsed.error = std::move(error);
        return parsed;
    };

    using engine::OptionSetter;
    using engine::TextOption;
    // Parses into a local first, so o.seed stays empty, meaning a fresh seed, unless a valid
    // number was given. An explicit 0 is therefore a real seed.
    const OptionSetter seed = [&](const std::string& v) {
        std::uint64_t number = 0;
        if (!ParseUnsigned(v, number)) return false;
        o.seed = number;
        return true;
    };
    // --version lets the rest count: the data hashed is that of --assets, wherever it stands.
    const std::map<std::string, engine::FlagOption> flags = {
        {"--help", {[&] { parsed.action = OptionsAction::Help; }, true}},
        {"-h", {[&] { parsed.action = OptionsAction::Help; }, true}},
        {"--version", {[&] { parsed.action = OptionsAction::Version; }}},
        {"--headless", {[&] { o.headless = true; }}},
        {"--autoplay", {[&] { o.autoplay = true; }}},
        {"--no-analytics", {[&] { o.analytics = false; }}},
    };
    const std::map<std::string, engine::ValuedOption> valued = {
        {"--seed", {seed, "a whole number from 0 to 18446744073709551615"}},
        {"--data-dir", {TextOption(o.dataDir), "a folder"}},
        {"--assets", {TextOption(o.assetsDir), "a folder"}},
        {"--scene", {TextOption(o.scene), "a scene file under the assets folder"}},
        {"--input", {[&](const std::string& v) {
                         // --input and --replay share inputFile, and the replay flag tells which
                         // of them filled it. After --replay has been read, --input is refused
                         // here; the opposite order is caught by the --replay setter.
                         if (o.replay) return false;
                         o.inputFile = v;
                         return !v.empty();
                     },
                     "an input file (and no --replay)"}},
        {"--replay", {[&](const std::string& v) {
                          // A file name without the replay flag can only have come from --input:
                          // for "--input a.txt --replay b.txt", inputFile is "a.txt" and replay is
                          // false, so the pair is refused. A repeated --replay passes, and the
                          // last file wins.
                          if (!o.inputFile.empty() && !o.replay) return false;
                          o.inputFile = v;
                          o.replay = true;
                          return !v.empty();
                      },
                      "a recording (and no --input)"}},
        {"--record", {TextOption(o.recordFile), "a file to write"}},
        {"--quit-after", {[&](const std::string& v) { return ParseSeconds(v, o.quitAfterSeconds); }, "seconds of game time (0 or more)"}},
        {"--screenshot", {TextOption(o.screenshotFile), "a PNG file to write"}},
        {"--report", {TextOption(o.reportFile), "a file to write, or - for standard output"}},
        {"--window", {[&](const std::string& v) { return ParseWindow(v, o.windowWidth, o.windowHeight); },
                      "WIDTHxHEIGHT in pixels, 16 to 16384 each (540x960)"}},
        {"--player", {[&](const std::string& v) {
                          // The name goes into log lines and onto the leaderboard screen, one line each.
                          const bool printable = std::none_of(v.begin(), v.end(), [](char c) {
                              // Without the cast, the bytes of a non-ASCII UTF-8 name are negative
                              // where char is signed, so they would compare below 0x20 and count
                              // as control characters.
                              return static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
                          });
                          o.playerName = v;
                          return !v.empty() && printable;
                      },
                      "a player name without control characters"}},
        {"--sign-in", {[&](const std::string& v) {
                           const auto outcome = services::ParseSignInOutcome(v);
                           // Assigned just for a known word, so the default outcome survives a
                           // refused one.
                           if (outcome) o.signIn = *outcome;
                           return outcome.has_value();
                       },
                       "ok, fail, cancel or never"}},
        {"--leaderboard-server", {[&](const std::string& v) {
                                      std::string why;
                                      o.leaderboardServer = v;
                                      // The detailed reason in why is dropped, since a setter can
                                      // answer only yes or no.
                                      return services::LeaderboardServerConnection::ValidUrl(v, why);
                                  },
                                  "an http:// or https:// address of a murkhollow-server"}},
    };
    if (const std::optional<std::string> error = engine::ReadOptions(args, flags, valued)) return usage(*error);
    return parsed;
}

namespace {

// Puts two spaces before each line and ends each with a newline, whether or not the last one had
// its own: "a\nb" and "a\nb\n" both give "  a\n  b\n". Empty input gives empty output.
std::string Indented(const std::string& lines) {
    std::string text;
    std::size_t start = 0;
    while (start < lines.size()) {
        const std::size_t end = lines.find('\n', start);
        // On a last line without a newline, end is npos and end - start is a huge count, which
        // substr cuts to the rest of the string.
        text += "  " + lines.substr(start, end - start) + "\n";
        // Moving start to the size ends the loop; npos + 1 would wrap to 0 and start over from the
        // first line.
        start = end == std::string::npos ? lines.size() : end + 1;
    }
    return text;
}

}  // namespace

// The event list comes from InputScript::EventForms, so the help follows the script's own table
// instead of a second copy. The first literal is wrapped in std::string because two plain literals
// cannot be joined with +. Option names, defaults and exit statuses are written by hand here and
// must be kept in step with ParseOptions and RecordingPlan.
std::string Usage() {
    return std::string("Usage: murkhollow [options]\n"
           "\n"
           "Opens Murkhollow in a window. Touch, click or press the arrow key of the side the\n"
           "character runs toward to jump, the other side to turn it around.\n"
           "\n"
           "Options:\n"
           "  --headless             no window and no sound; ticks run as fast as they can\n"
           "  --seed N               the seed of the run's random generator (default: a fresh one)\n"
           "  --data-dir DIR         where preferences, analytics and the leaderboard live\n"
           "                         (default: $XDG_DATA_HOME/murkhollow, ~/.local/share/murkhollow)\n"
           "  --assets DIR           the assets folder (default: the installed one, or the source tree's)\n"
           "  --scene FILE           the scene to load, under the assets folder (default: scenes/main.json)\n"
           "  --input FILE           play the input events of FILE (one per line: TIME EVENT ARGS); a\n"
           "                         recording also sets the seed, screen, stored values and end\n"
           "  --replay FILE          play the recording FILE exactly as it was played: with the data\n"
           "                         folder a scratch one unless --data-dir is given\n"
           "  --record FILE          write the run as a recording: its seed, screen, stored values,\n"
           "                         every input event and its end, for --replay\n"
           "  --autoplay             let the game play itself (MURK_AUTOPLAY_KIND=random: a player\n"
           "                         who presses at random, as the balance runner's new player)\n"
           "  --quit-after SECONDS   stop after this much game time\n"
           "  --screenshot FILE      write the last frame to FILE as PNG (works headless)\n"
           "  --report FILE|-        write a JSON summary of the run at exit (- : standard output)\n"
           "  --window WxH           window (or headless screen) size in pixels, e.g. 540x960\n"
           "  --no-analytics         keep the analytics client off (no events are written)\n"
           "  --player NAME          the local player profile for the leaderboard (default: the login name)\n"
           "  --sign-in ok|fail|cancel|never\n"
           "                         what the automatic sign-in answers: success, an internal error,\n"
           "                         cancelled, or no answer at all (default: ok)\n"
           "  --leaderboard-server URL\n"
           "                         also send every finished game, with its replay, to this\n"
           "                         murkhollow-server, and show its leaderboard\n"
           "  --help                 show this text\n"
           "  --version              show the version; its last line is the game version alone\n"
           "\n"
           "Input file events, one a line after the time in seconds:\n") +
           Indented(InputScript::EventForms()) +
           "\n"
           "Exit status: 0 a normal end; 1 the run failed (a broken scene, no window, a file that\n"
           "could not be written); 2 a wrong option; 3 an input file or recording this build cannot\n"
           "play (malformed, too large, or of another game version).\n";
}

// The game version gets a line to itself, with nothing around it, so a script can take the last
// line and compare it with a recording's version line. RecordingPlan::Apply compares the same kind
// of string for exact equality.
std::string VersionText(const std::string& gameVersion) {
    return fmt::format("murkhollow {}\n{}\n", MURK_VERSION, gameVersion);
}

}  // namespace murk
