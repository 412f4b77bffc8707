// A game-services platform in memory: signed in or not (and whether signing in works), and a
// leaderboard that keeps every report and lets the test answer its callbacks.
#pragma once

#include "engine/core/Task.h"
#include "game/social/ILeaderboardPlatform.h"
#include "game/social/IPlayerSocialPlatform.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace murk::testing {

// Both fakes share state with the test through public fields: the sign-in flags steer what the
// platform answers, and a successful request hands out the platform's own leaderboard, which keeps
// reports and callbacks until the test uses them. That pointer is valid only while this object
// lives.
class FakeLeaderboard final : public ILeaderboardPlatform {
public:
    struct Report {
        std::int64_t score;
        std::string leaderboardId;
    };
    std::vector<Report> reports;
    // Entry i belongs to reports[i]. None is called here, so the test decides when and with what
    // result.
    std::vector<std::function<void(bool)>> callbacks;
    int shown = 0;

    void ReportLeaderboardScore(std::int64_t score, const std::string& leaderboardId,
                                std::function<void(bool)> callback) override {
        reports.push_back({score, leaderboardId});
        callbacks.push_back(std::move(callback));
    }
    void ShowLeaderboards() override { ++shown; }
};

class FakeSocialPlatform final : public IPlayerSocialPlatform {
public:
    bool signedIn = false;
    bool signInSucceeds = false;
    int signInRequests = 0;
    FakeLeaderboard leaderboard;

    bool IsSocialPlatformActive() const override { return signedIn; }

    engine::Task<bool> TryActivateSocialPlatform() override {
        engine::Completion<bool> done;
        // Being signed in already counts no request; otherwise signInSucceeds becomes the new
        // state, which later calls see.
        if (!signedIn) {
            ++signInRequests;
            signedIn = signInSucceeds;
        }
        done.Complete(signedIn);
        return done.GetTask();
    }

    engine::Task<ILeaderboardPlatform*> TryGetSocialPlatform() override {
        // The short circuit skips activation when signed in, leaving signInRequests unchanged.
        const bool active = signedIn || co_await TryActivateSocialPlatform();
        co_return active ? &leaderboard : nullptr;
    }
};

}  // namespace murk::testing
