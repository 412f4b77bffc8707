// Command-line parsing: "--name value" or "--name=value"; anything else is a usage error.
#include "server/ServerOptions.h"

#include "engine/core/CommandLine.h"

#include <fmt/format.h>

#include <cmath>
#include <map>

namespace murk::server {

namespace {

using engine::ParseNumber;

// Reads the text as a double and then insists on a whole value: 8 passes, 2.5 differs from its
// floor of 2 and is refused. The field is written only on success, so a refused value leaves the
// default in place.
bool ParseWhole(const std::string& text, int low, int high, int& out) {
    double value = 0;
    if (!ParseNumber(text, low, high, value) || value != std::floor(value)) return false;
    out = static_cast<int>(value);
    return true;
}

bool ParseListen(const std::string& text, std::string& host, int& port) {
    // The last colon splits host from port, since an IPv6 address has colons of its own:
    // "[::1]:8470" splits into "[::1]" and "8470". Text without a colon, or with nothing before
    // it, is refused.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string h = text.substr(0, colon);
    // Brackets only mark off an IPv6 address in the option's text, so "[::1]" is kept as "::1".
    // The size test leaves an empty pair "[]" as it is.
    if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    int p = 0;
    // Port 0 is allowed and asks for any free port. Host and port are assigned together after this
    // check, so a bad port never leaves a new host beside an old port.
    if (!ParseWhole(text.substr(colon + 1), 0, 65535, p)) return false;
    host = h;
    port = p;
    return true;
}

}  // namespace

// Builds two tables that tie option names to the fields of one result, lets engine::ReadOptions
// run the arguments through them, then checks what no single option can check alone. The action
// stays Run unless a flag or an error changes it.
ParsedServerOptions ParseServerOptions(const std::vector<std::string>& args) {
    ParsedServerOptions parsed;
    ServerOptions& o = parsed.options;
    // Turns the result into a usage error and returns a copy of it, so a failing check can return
    // in one statement. Options read before the error stay in the copy, but the action tells the
    // caller not to run with them.
    const auto usage = [&](std::string error) {
        parsed.action = ServerAction::Usage;
        parsed.error = std::move(error);
        return parsed;
    };
    using engine::OptionSetter;
    using engine::TextOption;
    // Makes a setter that checks the range and writes straight into the option's field. It keeps a
    // reference to that field, which lives in the local result above, so the setters must not be
    // kept beyond this function.
    const auto whole = [](int& field, int low, int high) {
        return OptionSetter([&field, low, high](const std::string& v) { return ParseWhole(v, low, high, field); });
    };
    const auto number = [](double& field, double low, double high) {
        return OptionSetter([&field, low, high](const std::string& v) { return ParseNumber(v, low, high, field); });
    };
    // The handlers only record the action; printing is left to ServerFromCommandLine, which keeps
    // parsing free of output.
    const std::map<std::string, engine::FlagOption> flags = {
        {"--help", {[&] { parsed.action = ServerAction::Help; }, true}},
        {"-h", {[&] { parsed.action = ServerAction::Help; }, true}},
        {"--version", {[&] { parsed.action = ServerAction::Version; }, true}},
    };
    // Each entry pairs a setter, which returns false for a value it refuses, with a text
    // describing the values it takes. A new option needs its entry here, a field in ServerOptions
    // and a line in ServerUsage. The lower limits matter too: --workers starts at 1 because 0 in
    // the field means one per processor, while --queue may be 0 because its unset value is -1. The
    // lowest --rate, 0.01, is one submission in 100 minutes.
    const std::map<std::string, engine::ValuedOption> valued = {
        {"--listen", {[&](const std::string& v) { return ParseListen(v, o.host, o.port); }, "HOST:PORT (127.0.0.1:8470)"}},
        {"--db", {TextOption(o.db), "sqlite:PATH or postgresql://USER@HOST/DATABASE"}},
        {"--tls-cert", {TextOption(o.tlsCert), "a PEM certificate file"}},
        {"--tls-key", {TextOption(o.tlsKey), "a PEM private key file"}},
        {"--game", {TextOption(o.game), "the murkhollow program"}},
        {"--assets", {TextOption(o.assets), "the game's assets folder"}},
        {"--scratch", {TextOption(o.scratch), "a folder for the replays' data folders"}},
        {"--workers", {whole(o.workers, 1, 1024), "a number of replay workers from 1 to 1024"}},
        {"--queue", {whole(o.queue, 0, 100000), "a number of waiting replays from 0 to 100000"}},
        {"--threads", {whole(o.threads, 2, 4096), "a number of request threads from 2 to 4096"}},
        {"--replay-seconds", {number(o.replaySeconds, 1, 3600), "seconds from 1 to 3600"}},
        {"--max-game-seconds", {number(o.maxGameSeconds, 1, 86400), "seconds of game time from 1 to 86400"}},
        {"--rate", {number(o.ratePerMinute, 0.01, 1e6), "submissions per player and minute (more than 0)"}},
        {"--burst", {number(o.rateBurst, 1, 1e6), "submissions a player may send at once (1 or more)"}},
        {"--port-file", {TextOption(o.portFile), "a file to write the listening port to"}},
    };
    if (const std::optional<std::string> error = engine::ReadOptions(args, flags, valued)) return usage(*error);
    // Help and the version answer even where the options before them would not make a run.
    if (parsed.action != ServerAction::Run) return parsed;
    // Compares whether each is empty: a certificate without a key gives false != true and is
    // refused, while both or neither pass. RunServer names the scheme https or http by the
    // certificate alone and relies on this check.
    if (o.tlsCert.empty() != o.tlsKey.empty()) return usage("--tls-cert and --tls-key go together");
    return parsed;
}

// The defaults quoted here are plain text, not taken from ServerOptions, and the 8 waiting replays
// per worker are worked out in RunServer. Change a default there and this text has to change with
// it.
std::string ServerUsage() {
    return "Usage: murkhollow-server [options]\n"
           "\n"
           "Murkhollow's online leaderboard. Players register a name and submit their games as\n"
           "replays (seed, starting preferences, recorded input); the server plays each one again\n"
           "with the game itself, headless, and keeps a score only when the replay ends with it.\n"
           "\n"
           "Options:\n"
           "  --listen HOST:PORT      where to answer (default 127.0.0.1:8470; port 0: any free one)\n"
           "  --db URL                sqlite:PATH (default sqlite:murkhollow-server.sqlite) or\n"
           "                          postgresql://USER@HOST:PORT/DATABASE, shared by many servers\n"
           "  --tls-cert FILE         serve HTTPS with this certificate (PEM) ...\n"
           "  --tls-key FILE          ... and this private key (PEM); without them: plain HTTP,\n"
           "                          for loopback or behind a reverse proxy that holds the certificate\n"
           "  --game FILE             the murkhollow program that replays (default: the one beside\n"
           "                          this program, else murkhollow on PATH)\n"
           "  --assets DIR            the game's assets folder, passed on to it\n"
           "  --scratch DIR           where each replay's data folder is made (default: the temp folder)\n"
           "  --workers N             replays at once (default: one per processor)\n"
           "  --queue N               replays that may wait for a worker (default: 8 per worker);\n"
           "                          more are answered 503 at once\n"
           "  --threads N             request threads (default 64)\n"
           "  --replay-seconds S      real time one replay may take before it is killed (default 30)\n"
           "  --max-game-seconds S    the longest run, in game time, that is replayed (default 3600)\n"
           "  --rate N                submissions per player and minute (default 30) ...\n"
           "  --burst N               ... of which this many at once (default 10); more: 429\n"
           "  --port-file FILE        write the port to FILE once listening\n"
           "  --help                  show this text\n"
           "  --version               show the version\n";
}

// Ends in a newline of its own, like the usage text, so the caller prints it as it stands.
std::string ServerVersionText() { return fmt::format("murkhollow-server {}\n", MURK_VERSION); }

}  // namespace murk::server
