// How the local game-services client behaves: where its leaderboard lives, who the player is,
// what the sign-in answers, and whether the leaderboard screen is drawn.
#pragma once

#include "services/gameservices/RunRecording.h"
#include "services/gameservices/SignInOutcome.h"

#include <filesystem>
#include <string>

namespace murk::services {

struct GameServicesSettings {
    std::filesystem::path dataFolder;  // the scores go to dataFolder/leaderboard.sqlite
    std::string playerName;            // empty: the login name (see DefaultPlayerName)
    SignInOutcome signIn = SignInOutcome::Ok;
    bool leaderboardScreenEnabled = true;  // off: ShowLeaderboard only counts the request
    // The leaderboard the screen lists (the platform's screen is opened without an identifier);
    // empty: the one most recently reported to.
    std::string shownLeaderboardId;
    // The online leaderboard (--leaderboard-server URL): every finished game is also submitted
    // there with its replay, and the screen shows the server's board. Empty: local only.
    std::string serverUrl;
    RunRecordingSource recording;  // the run's replay so far; needed with a server
    // The screen waits for the server's board in the tick that opens it, instead of taking it
    // when it comes: for headless runs, whose ticks outrun any network, and whose screen
    // nobody watches while it waits.
    bool waitForServerBoard = false;
};

// The login name of the user running the game (the password database, else $USER, else "player").
std::string DefaultPlayerName();

}  // namespace murk::services
