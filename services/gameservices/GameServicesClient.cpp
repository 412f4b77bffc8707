// The local sign-in: the outcome comes from the settings, and the answer is posted to the main
// thread rather than given inside Authenticate, so the game's code meets the same order of
// events as with a platform that answers over the network.
#include "services/gameservices/GameServicesClient.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

#include <atomic>
#include <utility>

namespace murk::services {

namespace {

std::atomic<bool> s_debugLog{false};

std::string_view StatusName(SignInStatus status) {
    switch (status) {
    case SignInStatus::Success: return "success";
    case SignInStatus::InternalError: return "internal error";
    case SignInStatus::Canceled: return "cancelled";
    }
    return "unknown";
}

}  // namespace

GameServicesClient::GameServicesClient() : m_leaderboard(*this) { m_settings.playerName = DefaultPlayerName(); }

GameServicesClient& GameServicesClient::Instance() {
    static GameServicesClient client;
    return client;
}

void GameServicesClient::Configure(GameServicesSettings settings) {
    GameServicesClient& client = Instance();
    // Joined before anything it reads changes: its thread posts with the current generation.
    client.m_online.reset();
    if (settings.playerName.empty()) settings.playerName = DefaultPlayerName();
    client.m_settings = std::move(settings);
    client.m_signedIn = false;
    client.m_signInRequests = 0;
    ++client.m_generation;
    const GameServicesSettings& s = client.m_settings;
    if (!s.serverUrl.empty()) {
        if (LeaderboardServerConnection::Available()) {
            client.m_online = std::make_unique<OnlineLeaderboard>(
                s.serverUrl, s.dataFolder, s.playerName, s.recording,
                [&client](std::function<void()> work) { client.PostCallback(std::move(work)); });
        } else {
            engine::Log::Error("Leaderboard server: this build of the game cannot reach {}; the scores stay local",
                               s.serverUrl);
        }
    }
}

void GameServicesClient::SetDebugLogEnabled(bool enabled) { s_debugLog.store(enabled); }

bool GameServicesClient::DebugLogEnabled() { return s_debugLog.load(); }

void GameServicesClient::PostCallback(std::function<void()> work) {
    engine::MainThread::Post([this, generation = m_generation, work = std::move(work)] {
        if (generation == m_generation) work();
    });
}

void GameServicesClient::Authenticate(std::function<void(SignInStatus)> callback) {
    ++m_signInRequests;
    if (DebugLogEnabled()) engine::Log::Info("Game services: signing in {}", m_settings.playerName);

    SignInStatus status = SignInStatus::Success;
    if (!m_signedIn) {
        switch (m_settings.signIn) {
        case SignInOutcome::Ok: status = SignInStatus::Success; break;
        case SignInOutcome::Fail: status = SignInStatus::InternalError; break;
        case SignInOutcome::Cancel: status = SignInStatus::Canceled; break;
        case SignInOutcome::Never:
            // The request stays unanswered. The callback is let go, so whatever awaits it is
            // released by the engine rather than kept until the process ends.
            if (DebugLogEnabled()) engine::Log::Info("Game services: the sign-in does not answer");
            return;
        }
    }
    PostCallback([this, status, callback = std::move(callback)] {
        if (status == SignInStatus::Success) {
            m_signedIn = true;
            if (m_online) m_online->SignedIn();
        }
        if (DebugLogEnabled()) engine::Log::Info("Game services: sign-in {}", StatusName(status));
        if (callback) callback(status);
    });
}

}  // namespace murk::services
