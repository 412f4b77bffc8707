// The worker process: `murkhollow --headless --replay FILE --report -`, forked with its limits
// set before exec, its report read from a pipe, its error lines from another, and killed with
// its whole process group at the wall-clock limit. The recording's head must say what the
// submission says (version, seed, starting values): the game plays the head, the board lists
// the submission.
#include "server/Replayer.h"

#include "engine/core/Sanitizer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <limits>
#include <string_view>
#include <cctype>
#include <optional>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace murk::server {

namespace {

namespace fs = std::filesystem;

// A game built with the address sanitizer reserves terabytes of address space for its shadow
// memory, so a limit on address space would stop every replay of a sanitizer build; there the
// wall-clock and CPU limits stay, the memory one goes.
constexpr bool AddressLimitWorks = !engine::AddressSanitized;

constexpr std::size_t MaxReportBytes = 1 << 20;
constexpr std::size_t MaxErrorBytes = 16 << 10;

struct ProcessResult {
    bool timedOut = false;
    int status = 0;  // from waitpid
    std::string out;
    std::string err;
};

struct Limits {
    double wallSeconds = 30;
    std::uint64_t memoryBytes = 0;
};

void SetLimit(int resource, rlim_t value) {
    rlimit limit{value, value};
    setrlimit(resource, &limit);
}

// Everything the child needs is built before fork: between fork and exec only system calls run.
ProcessResult RunProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                         const std::string& folder, const Limits& limits) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error(fmt::format("cannot make a pipe: {}", std::strerror(errno)));
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        throw std::runtime_error(fmt::format("cannot make a pipe: {}", std::strerror(errno)));
    }
    const rlim_t cpuSeconds = static_cast<rlim_t>(limits.wallSeconds) + 2;
    const pid_t pid = fork();
    if (pid < 0) {
        for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        throw std::runtime_error(fmt::format("cannot start a replay worker: {}", std::strerror(errno)));
    }
    if (pid == 0) {
        setpgid(0, 0);
        // The server blocks its stop signals for its own waiter; the game must see them.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL);
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // Nothing of the server (its sockets, its database) stays open in the game.
        close_range(3, ~0U, 0);
        if (chdir(folder.c_str()) != 0) _exit(126);
        SetLimit(RLIMIT_CPU, cpuSeconds);
        if (AddressLimitWorks && limits.memoryBytes) SetLimit(RLIMIT_AS, limits.memoryBytes);
        SetLimit(RLIMIT_FSIZE, 64u << 20);
        SetLimit(RLIMIT_CORE, 0);
        SetLimit(RLIMIT_NOFILE, 256);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);

    ProcessResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limits.wallSeconds);
    std::array<pollfd, 2> fds{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
    std::array<char, 8192> buffer{};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            break;
        }
        const int ready = poll(fds.data(), fds.size(), static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t got = read(fds[i].fd, buffer.data(), buffer.size());
            if (got <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            std::string& into = i == 0 ? result.out : result.err;
            const std::size_t cap = i == 0 ? MaxReportBytes : MaxErrorBytes;
            if (into.size() < cap) into.append(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(got), cap - into.size()));
        }
    }
    if (result.timedOut) kill(-pid, SIGKILL);
    for (const pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    // A game that closed its pipes but goes on is past its usefulness too.
    for (;;) {
        const pid_t done = waitpid(pid, &result.status, result.timedOut ? 0 : WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) break;
        if (done == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(-pid, SIGKILL);
                result.timedOut = true;
            } else {
                usleep(2000);
            }
        }
    }
    return result;
}

// The error lines of the game's log, without their time stamps, at most three.
std::string ErrorLines(const std::string& log) {
    std::istringstream in(log);
    std::vector<std::string> errors;
    for (std::string line; std::getline(in, line) && errors.size() < 3;) {
        const auto at = line.find("] error: ");
        if (at != std::string::npos) errors.push_back(line.substr(at + 9));
    }
    std::string joined;
    for (const std::string& e : errors) joined += (joined.empty() ? "" : "; ") + e;
    return joined;
}

std::vector<std::string> GameArguments(const GameProcessSettings& settings, const fs::path& folder) {
    std::vector<std::string> args = {settings.binary, "--headless", "--replay", (folder / "recording.txt").string(),
                                     "--data-dir", (folder / "data").string(), "--report", "-", "--no-analytics",
                                     "--player", "replay"};
    if (!settings.assetsDir.empty()) {
        args.push_back("--assets");
        args.push_back(settings.assetsDir);
    }
    return args;
}

// The head's word for `key`, or none: "version 0.1.0+data.x", "seed 7", "preference Coins 3".
std::optional<std::string> HeadValue(const std::string& recording, const std::string& key) {
    std::istringstream in(recording);
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        // The head ends at the first event line, which starts with its time.
        if (std::isdigit(static_cast<unsigned char>(line[first]))) break;
        std::istringstream words(line.substr(first));
        std::string word, value;
        words >> word;
        if (word == "preference") {
            std::string name;
            words >> name;
            if (name != key) continue;
            words >> value;
            return value;
        }
        if (word == key) {
            words >> value;
            return value;
        }
    }
    return std::nullopt;
}

void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw std::runtime_error(fmt::format("cannot write {}", file.string()));
}

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& root) {
        fs::path base = root.empty() ? fs::temp_directory_path() : fs::path(root);
        std::string pattern = (base / "murkhollow-replay-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error(fmt::format("cannot make a replay folder in {}: {}", base.string(), std::strerror(errno)));
        m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// A line's blanks as the recording writer and a hand edit leave them: spaces, tabs, and the
// carriage return of a file saved with Windows line ends.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::string RecordingDisagreement(const Submission& submission) {
    const std::string& recording = submission.input;
    if (HeadValue(recording, "murkhollow-recording") == std::nullopt)
        return "the input is not a recording (it has no murkhollow-recording head)";
    const auto version = HeadValue(recording, "version");
    if (version != submission.version)
        return fmt::format("the recording was played on {}, not {}", version.value_or("no version"), submission.version);
    const auto seed = HeadValue(recording, "seed");
    if (seed != std::to_string(submission.seed))
        return fmt::format("the recording's seed is {}, not {}", seed.value_or("missing"), submission.seed);
    for (const auto& [key, value] : submission.start) {
        const auto recorded = HeadValue(recording, key);
        if (recorded != std::to_string(value))
            return fmt::format("the recording starts with {} {}, not {}", key, recorded.value_or("unset"), value);
    }
    return {};
}

double ReplayGameSeconds(const std::string& input) {
    // The recording's last event line is "TIME end": digits, perhaps a fraction. Read by hand,
    // not by a pattern: the body is a stranger's, a line of it may be a mebibyte long, and the
    // time may have more digits than a double holds.
    std::istringstream in(input);
    double end = -1.0;
    for (std::string line; std::getline(in, line);) {
        std::string_view rest(line);
        while (!rest.empty() && Blank(rest.front())) rest.remove_prefix(1);
        while (!rest.empty() && Blank(rest.back())) rest.remove_suffix(1);
        const std::size_t digits = rest.find_first_not_of("0123456789");
        if (digits == 0 || digits == std::string_view::npos) continue;
        std::size_t number = digits;
        if (rest[number] == '.') {
            const std::size_t fraction = rest.find_first_not_of("0123456789", number + 1);
            if (fraction == number + 1 || fraction == std::string_view::npos) continue;
            number = fraction;
        }
        std::string_view word = rest.substr(number);
        if (word.empty() || !Blank(word.front())) continue;
        while (!word.empty() && Blank(word.front())) word.remove_prefix(1);
        if (word != "end") continue;
        const std::string_view time = rest.substr(0, number);
        double seconds = 0;
        const auto [at, error] = std::from_chars(time.data(), time.data() + time.size(), seconds);
        // Out of a double's range: a whole part with more digits than a double holds is longer
        // than any run the server replays; a fraction too small to hold is no time at all.
        if (error == std::errc::result_out_of_range)
            seconds = time.find_first_not_of('0') < time.find('.') ? std::numeric_limits<double>::infinity() : 0.0;
        else if (error != std::errc() || at != time.data() + time.size())
            continue;
        end = seconds;
    }
    return end;
}

ReplayResult GameProcessReplayer::Replay(const Submission& submission) {
    ReplayResult result;
    result.kind = ReplayResult::Kind::Failed;
    if (const std::string differs = RecordingDisagreement(submission); !differs.empty()) {
        result.detail = differs;
        return result;
    }
    const double gameSeconds = ReplayGameSeconds(submission.input);
    if (gameSeconds < 0) {
        result.detail = "the recording has no end line";
        return result;
    }
    if (gameSeconds > m_settings.maxGameSeconds) {
        result.detail = fmt::format("the run is longer than the {} seconds this server replays", m_settings.maxGameSeconds);
        return result;
    }
    ScratchFolder folder(m_settings.scratchRoot);
    WriteFile(folder.Path() / "recording.txt", submission.input);

    const std::vector<std::string> environment = {
        "HOME=" + folder.Path().string(), "XDG_DATA_HOME=" + folder.Path().string(), "TMPDIR=" + folder.Path().string(),
        "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy", "LC_ALL=C"};
    const ProcessResult process = RunProcess(GameArguments(m_settings, folder.Path()), environment,
                                             folder.Path().string(), Limits{m_settings.wallSeconds, m_settings.memoryBytes});
    if (process.timedOut) {
        result.kind = ReplayResult::Kind::TimedOut;
        result.detail = fmt::format("the replay took longer than {} seconds", m_settings.wallSeconds);
        return result;
    }
    if (WIFSIGNALED(process.status)) {
        result.kind = ReplayResult::Kind::Failed;
        result.detail = fmt::format("the game stopped on signal {}", WTERMSIG(process.status));
        return result;
    }
    if (!WIFEXITED(process.status) || WEXITSTATUS(process.status) != 0) {
        result.kind = ReplayResult::Kind::Failed;
        const std::string errors = ErrorLines(process.err);
        result.detail = errors.empty() ? fmt::format("the game exited with status {}", WEXITSTATUS(process.status)) : errors;
        return result;
    }
    nlohmann::json report;
    try {
        report = nlohmann::json::parse(process.out);
        const nlohmann::json& games = report.at("games");
        const auto index = static_cast<std::size_t>(submission.game);
        if (index >= games.size()) {
            result.kind = ReplayResult::Kind::NotEnded;
            return result;
        }
        const nlohmann::json& game = games[index];
        // A game followed by another is over; the last one says so itself.
        const bool over = game.contains("over") ? game.at("over").get<bool>() : index + 1 < games.size();
        result.kind = over ? ReplayResult::Kind::Ended : ReplayResult::Kind::NotEnded;
        result.score = game.at("score").get<std::int64_t>();
    } catch (const nlohmann::json::exception& broken) {
        result.kind = ReplayResult::Kind::Failed;
        result.detail = fmt::format("the game's report cannot be read: {}", broken.what());
    }
    return result;
}

std::string GameProcessReplayer::QueryVersion(const std::string& binary) {
    const fs::path folder = fs::temp_directory_path();
    const ProcessResult process = RunProcess({binary, "--version"}, {"LC_ALL=C"}, folder.string(), Limits{10.0, 0});
    if (process.timedOut || !WIFEXITED(process.status) || WEXITSTATUS(process.status) != 0)
        throw std::runtime_error(fmt::format("{} --version did not answer", binary));
    std::istringstream in(process.out);
    std::string last;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) last = line;
    if (last.empty()) throw std::runtime_error(fmt::format("{} --version printed nothing", binary));
    return last;
}

}  // namespace murk::server
