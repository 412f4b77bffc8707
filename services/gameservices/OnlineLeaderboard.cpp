// The sending thread and its rules for each answer of the server.
#include "services/gameservices/OnlineLeaderboard.h"

#include "engine/core/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>

namespace murk::services {

namespace {

std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Pending files sort by the time they were made, then by the game's number in its run.
std::string PendingName(int game) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    std::random_device device;
    // Zero padding makes text order equal number order: game 9 becomes 0009 and sorts before 0010,
    // where plain 9 would sort after 10. The random part keeps two runs from sharing a name if
    // they queue in the same microsecond.
    return fmt::format("{:020}-{:04}-{:08x}", micros, game, device());
}

// Missing fields become 0 or empty. The value must be a JSON object, since value() throws on other
// types; ReadBoard checks this before both uses.
LeaderboardEntry EntryOf(const nlohmann::json& json) {
    LeaderboardEntry entry;
    entry.rank = json.value("rank", 0);
    entry.player = json.value("player", "");
    entry.score = json.value("score", std::int64_t{0});
    entry.achievedAt = json.value("achieved_at", "");
    return entry;
}

// A refusal the same submission would meet again: never worth sending twice.
bool RefusedForGood(int status) { return status == 400 || status == 409 || status == 413 || status == 422; }

}  // namespace

OnlineLeaderboard::OnlineLeaderboard(std::string serverUrl, std::filesystem::path dataFolder, std::string player,
                                     RunRecordingSource recording, Post post)
    : m_connection(std::move(serverUrl)),
      m_files(std::move(dataFolder)),
      m_player(std::move(player)),
      m_recording(std::move(recording)),
      m_post(std::move(post)) {
    // Started in the body, once the members it uses are built. The thread then sleeps until a
    // sign-in, a board request or a stop.
    m_worker = std::thread([this] { Work(); });
}

OnlineLeaderboard::~OnlineLeaderboard() {
    // A closing game waits a little for the queue to drain, not for a server that hangs: a
    // submission cut off stays queued and is sent at the next start.
    constexpr double DrainSeconds = 10.0;
    Stop(DrainSeconds);
    {
        std::unique_lock lock(m_mutex);
        // Waits 11 seconds for a deadline of 10, which gives a worker that stops at the deadline a
        // second to end by itself. The wait releases the mutex, which the worker needs in order to
        // set m_finished.
        const bool ended = m_wake.wait_for(lock, std::chrono::duration<double>(DrainSeconds + 1.0), [this] { return m_finished; });
        // Cuts off the exchange still running, so that the join below does not wait for a slow
        // server.
        if (!ended) m_connection.Abort();
    }
    // Outside the locked block on purpose: the worker takes m_mutex on its way out, and joining
    // while holding it would deadlock.
    if (m_worker.joinable()) m_worker.join();
}

void OnlineLeaderboard::Stop(double seconds) {
    std::lock_guard lock(m_mutex);
    // The first call sets the deadline. The destructor's own Stop therefore does not extend one
    // given earlier.
    if (m_stopping) return;
    m_stopping = true;
    m_stopBy = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    m_wake.notify_all();
}

// Asks for a flush even when this run has submitted nothing, so that files left by earlier runs
// are sent too.
void OnlineLeaderboard::SignedIn() {
    std::lock_guard lock(m_mutex);
    m_signedIn = true;
    m_flushWanted = true;
    m_wake.notify_all();
}

void OnlineLeaderboard::Submit(const std::string& leaderboardId, std::int64_t score) {
    // Counted before anything can fail, so a game that cannot be queued still uses up its number:
    // if game 1 is lost, the next one is still 2.
    const int game = m_gamesSubmitted++;
    if (!m_recording) {
        engine::Log::Error("Leaderboard server: game {} cannot be submitted: the run has no recording", game);
        return;
    }
    const RunRecording run = m_recording();
    nlohmann::json start = nlohmann::json::object();
    for (const auto& [key, value] : run.start) start[key] = value;
    const nlohmann::json submission = {{"leaderboard", leaderboardId}, {"version", run.version}, {"seed", run.seed},
                                       {"start", start}, {"input", run.input}, {"game", game}, {"score", score}};
    std::string error;
    // The file is written before the flush is asked for, so the worker finds it when it wakes.
    // Before the sign-in it just waits on disk.
    if (!m_files.AddPending(PendingName(game), submission.dump(), error)) {
        engine::Log::Error("Leaderboard server: the score {} cannot be kept for sending: {}", score, error);
        return;
    }
    std::lock_guard lock(m_mutex);
    m_flushWanted = true;
    m_wake.notify_all();
}

void OnlineLeaderboard::FetchBoard(const std::string& leaderboardId,
                                   std::function<void(std::optional<ServerBoard>)> done) {
    std::lock_guard lock(m_mutex);
    m_boards.push_back({leaderboardId, std::move(done)});
    m_wake.notify_all();
}

// The worker's loop: it takes the requests under the lock, then does the slow network work without
// it, so the main thread's calls do not wait for the server.
void OnlineLeaderboard::Work() {
    struct Finish {
        OnlineLeaderboard& online;
        // Runs on each return from the loop and is what the destructor waits for.
        ~Finish() {
            std::lock_guard lock(online.m_mutex);
            online.m_finished = true;
            online.m_wake.notify_all();
        }
    } finish{*this};
    for (;;) {
        std::vector<BoardRequest> boards;
        bool flush = false;
        {
            std::unique_lock lock(m_mutex);
            // Boards are served even before the sign-in, but a flush needs it. Testing the flags
            // under the mutex means a request made just before the wait is not missed.
            m_wake.wait(lock, [this] { return m_stopping || !m_boards.empty() || (m_signedIn && m_flushWanted); });
            flush = m_signedIn && m_flushWanted;
            // Cleared before Flush, not after. Flush lists the queue once, so a game queued
            // meanwhile must be able to set the flag again and get another round. Clearing it
            // before the sign-in loses nothing, since SignedIn sets it again.
            m_flushWanted = false;
            // Nobody will look at a board any more once the run ends.
            if (!m_stopping) boards.swap(m_boards);
            // A stop with a flush still wanted gets one last round. The next pass then finds the
            // flag cleared and returns here.
            if (m_stopping && !flush) return;
        }
        if (flush) Flush();
        for (BoardRequest& request : boards) {
            std::optional<ServerBoard> board = ReadBoard(request.leaderboardId);
            // The callback is handed to m_post instead of being called here, because this is the
            // worker thread. The lambda is mutable so that the board can be moved out of it.
            m_post([done = std::move(request.done), board = std::move(board)]() mutable { done(std::move(board)); });
        }
    }
}

// Looks in memory, then in the token file, and only then asks the server, so a player is
// registered once per server as long as the token is kept.
bool OnlineLeaderboard::EnsureToken() {
    if (m_token) return true;
    m_token = m_files.Token(m_connection.Url(), m_player);
    if (m_token) return true;
    // A refused name is not tried again in this run. The check comes after the file lookup, so a
    // stored token still counts.
    if (m_nameRefused) return false;
    const ServerAnswer answer = m_connection.RegisterPlayer(m_player);
    if (answer.status == 201 && answer.body.contains("token") && answer.body["token"].is_string()) {
        std::string error;
        const std::string token = answer.body["token"].get<std::string>();
        if (!m_files.KeepToken(m_connection.Url(), m_player, token, error)) {
            // Without the file the name would be lost for good at the next start: say so loudly.
            engine::Log::Error("Leaderboard server: registered {}, but its token cannot be kept: {}", m_player, error);
        } else {
            engine::Log::Info("Leaderboard server: registered {} at {}", m_player, m_connection.Url());
        }
        // Set even when the file could not be written, so that this run can still send its scores.
        m_token = token;
        return true;
    }
    // These two answers are about the name itself and would come again. Others, such as status 0
    // for no connection, leave m_nameRefused unset, and the next flush tries once more.
    if (answer.status == 409 || answer.status == 400) {
        m_nameRefused = true;
        engine::Log::Error("Leaderboard server: {} cannot be registered: {}; play with another --player", m_player,
                           answer.Error());
    } else {
        engine::Log::Info("Leaderboard server: cannot register {} now: {}", m_player, answer.Error());
    }
    return false;
}

// Sends the queue oldest first. A continue moves on to the next file; a return leaves this file
// and the later ones queued.
void OnlineLeaderboard::Flush() {
    if (!EnsureToken()) return;
    for (const std::filesystem::path& file : m_files.Pending()) {
        {
            std::lock_guard lock(m_mutex);
            // The deadline is checked only between files, so a submission already under way is not
            // stopped here; the destructor's Abort does that. The lock ends before the network
            // call.
            if (m_stopping && std::chrono::steady_clock::now() >= m_stopBy) return;
        }
        const ServerAnswer answer = m_connection.SubmitScore(*m_token, ReadWhole(file));
        if (answer.status == 201) {
            // Removed only after the server's 201. A crash in between sends the file again instead
            // of losing it.
            m_files.RemovePending(file);
            engine::Log::Info("Leaderboard server: score verified; best {}, rank {}", answer.body.value("best", 0),
                              answer.body.value("rank", 0));
            continue;
        }
        // The fault lies with this one submission, so it is set aside and the games behind it
        // still get their turn.
        if (RefusedForGood(answer.status)) {
            m_files.MoveToRefused(file);
            engine::Log::Error("Leaderboard server: refused {}: {}", file.filename().string(), answer.Error());
            continue;
        }
        // The token is shared by the whole queue, so the remaining files would meet the same
        // answer. They stay where they are.
        if (answer.status == 401) {
            engine::Log::Error("Leaderboard server: it does not know {}'s token; the scores wait in {}", m_player,
                               m_files.PendingFolder().string());
            return;
        }
        // No answer, too many at once, or a failing server: everything waits for the next try.
        engine::Log::Info("Leaderboard server: the scores wait for the next try: {}", answer.Error());
        return;
    }
}

// Uses only the connection and the player's name, and not the state guarded by m_mutex, so it can
// run beside the worker. It makes two requests one after the other and blocks for both.
std::optional<ServerBoard> OnlineLeaderboard::ReadBoard(const std::string& leaderboardId) const {
    const ServerAnswer top = m_connection.Top(leaderboardId, 10);
    if (top.status != 200 || !top.body.contains("entries") || !top.body["entries"].is_array()) {
        engine::Log::Info("Leaderboard server: the board cannot be read: {}", top.Error());
        return std::nullopt;
    }
    ServerBoard board;
    for (const auto& entry : top.body["entries"])
        if (entry.is_object()) board.top.push_back(EntryOf(entry));
    const ServerAnswer own = m_connection.PlayerBest(leaderboardId, m_player);
    // The player's own row is optional: if this second request fails, the board is still returned
    // with own left empty.
    if (own.status == 200 && own.body.is_object()) board.own = EntryOf(own.body);
    return board;
}

}  // namespace murk::services
