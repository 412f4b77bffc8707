// Sign-in and leaderboard access through the game-services client's shared instance. Each
// sign-in asked for while signed out is its own request with its own pending result; requests
// that overlap each complete from their own callback.
#include "game/social/PlayerGameServicesPlatform.h"

#include "services/gameservices/GameServicesClient.h"

namespace murk {

namespace {

using services::GameServicesClient;

// The client's leaderboard seen as the game's ILeaderboardPlatform. One for the whole run, as
// the client's shared instance is.
class GameServicesLeaderboard final : public ILeaderboardPlatform {
public:
    void ReportLeaderboardScore(std::int64_t score, const std::string& leaderboardId,
                                std::function<void(bool success)> callback) override {
        GameServicesClient::Instance().Leaderboard().ReportScore(leaderboardId, score, std::move(callback));
    }
    void ShowLeaderboards() override { GameServicesClient::Instance().Leaderboard().ShowLeaderboard(); }
};

ILeaderboardPlatform* SharedLeaderboard() {
    static GameServicesLeaderboard leaderboard;
    return &leaderboard;
}

}  // namespace

PlayerGameServicesPlatform::PlayerGameServicesPlatform() { GameServicesClient::SetDebugLogEnabled(true); }

PlayerGameServicesPlatform::PlayerGameServicesPlatform(engine::Scene& screenScene) : PlayerGameServicesPlatform() {
    GameServicesClient::Instance().Leaderboard().AttachScene(&screenScene);
}

bool PlayerGameServicesPlatform::IsSocialPlatformActive() const {
    return GameServicesClient::Instance().IsAuthenticated();
}

engine::Task<bool> PlayerGameServicesPlatform::TryActivateSocialPlatform() {
    engine::Completion<bool> signedIn;
    if (IsSocialPlatformActive()) {
        signedIn.Complete(true);
    } else {
        GameServicesClient::Instance().Authenticate([signedIn](services::SignInStatus status) {
            signedIn.Complete(status == services::SignInStatus::Success);
        });
    }
    return signedIn.GetTask();
}

engine::Task<ILeaderboardPlatform*> PlayerGameServicesPlatform::TryGetSocialPlatform() {
    if (IsSocialPlatformActive()) co_return SharedLeaderboard();
    const bool signedIn = co_await TryActivateSocialPlatform();
    co_return signedIn ? SharedLeaderboard() : nullptr;
}

}  // namespace murk
