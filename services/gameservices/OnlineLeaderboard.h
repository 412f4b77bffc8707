// The game's side of the online leaderboard (--leaderboard-server URL), beside the local one:
// every finished game is queued in the data folder with its replay and sent to the server by a
// background thread, which registers the player on the first sign-in and keeps the token. A
// submission leaves the queue only when the server has answered it: taken (201), or refused
// for good (moved aside); no network, a busy or failing server, and it waits for the next
// start or game over. The server keeps one row for a replay sent twice, so a crash between its
// answer and the queue's update loses nothing and counts nothing twice.
// Nothing here changes the game's course: the sign-in, the score report's callback and the
// screen's opening happen when the local client does them, so a recorded run replays the same.
#pragma once

#include "services/gameservices/LeaderboardEntry.h"
#include "services/gameservices/LeaderboardServerConnection.h"
#include "services/gameservices/OnlineFiles.h"
#include "services/gameservices/RunRecording.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace murk::services {

struct ServerBoard {
    std::vector<LeaderboardEntry> top;
    std::optional<LeaderboardEntry> own;
};

class OnlineLeaderboard {
public:
    // Results reach the main thread through `post` (the game-services client's queue).
    using Post = std::function<void(std::function<void()>)>;

    OnlineLeaderboard(std::string serverUrl, std::filesystem::path dataFolder, std::string player,
                      RunRecordingSource recording, Post post);
    // Lets the sending go on for a while (see Stop); what is still in flight after that is cut
    // off, and waits for the next start in the queue.
    ~OnlineLeaderboard();
    OnlineLeaderboard(const OnlineLeaderboard&) = delete;
    OnlineLeaderboard& operator=(const OnlineLeaderboard&) = delete;

    // Main thread. The player is signed in: register when needed, then send what waits.
    void SignedIn();
    // Main thread, at a game over: queues this run's next game with its recording so far
    // (which ends on this tick) and sends it.
    void Submit(const std::string& leaderboardId, std::int64_t score);
    // Main thread: reads the server's board; `done` runs on the main thread, with none when the
    // server cannot be reached.
    void FetchBoard(const std::string& leaderboardId, std::function<void(std::optional<ServerBoard>)> done);
    // The same, answered in this call (any thread).
    std::optional<ServerBoard> ReadBoard(const std::string& leaderboardId) const;
    // Stops after the submission in flight, or when the queue is empty; waits at most `seconds`
    // between submissions for the queue to drain.
    void Stop(double seconds);

    const std::string& ServerUrl() const { return m_connection.Url(); }

private:
    struct BoardRequest {
        std::string leaderboardId;
        std::function<void(std::optional<ServerBoard>)> done;
    };

    void Work();
    void Flush();
    bool EnsureToken();

    LeaderboardServerConnection m_connection;
    OnlineFiles m_files;
    std::string m_player;
    RunRecordingSource m_recording;
    Post m_post;
    int m_gamesSubmitted = 0;  // main thread: the index of this run's next game

    // Shared with the worker.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_signedIn = false;
    bool m_flushWanted = false;
    bool m_stopping = false;
    bool m_finished = false;  // the worker has ended
    std::chrono::steady_clock::time_point m_stopBy{};
    std::vector<BoardRequest> m_boards;
    // Worker only.
    std::optional<std::string> m_token;
    bool m_nameRefused = false;
    std::thread m_worker;
};

}  // namespace murk::services
