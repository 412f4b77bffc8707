// The leaderboard screen: an overlay built in code as scene objects of the current scene,
//   LeaderboardScreen (Canvas on top of every other) / Backdrop, Panel / Title, Row0..Row9,
//   Empty, OwnBestLabel, OwnBest, Notice, LeaderboardCloseButton
// listing the ten best rows (rank, player, score) and the player's own best with its rank.
// It closes on its close button or the Escape key, destroying its objects.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"
#include "services/gameservices/LeaderboardEntry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class Scene;
class SceneObject;
class Text;
}  // namespace engine

namespace murk::services {

struct LeaderboardView {
    std::vector<LeaderboardEntry> top;
    std::optional<LeaderboardEntry> own;
    std::string playerName;
    bool unreadable = false;  // the file could not be read: the screen says so
    // Where the rows come from, under them ("World leaderboard", or why the local board shows);
    // empty without a leaderboard server.
    std::string notice;
};

class LeaderboardScreen : public engine::Component {
public:
    static constexpr std::string_view ObjectName = "LeaderboardScreen";
    static constexpr std::string_view CloseButtonName = "LeaderboardCloseButton";
    static constexpr int SortOrder = 1000;  // over the game's own canvases
    static constexpr int RowCount = 10;
    // Names longer than this many characters end in an ellipsis, so they keep out of the score.
    static constexpr std::size_t MaxNameCharacters = 16;

    // The player's name as a row shows it.
    static std::string ShownName(const std::string& player);

    // Builds the screen's objects as a new root of the scene and shows `view`.
    static LeaderboardScreen& Open(engine::Scene& scene, const LeaderboardView& view);

    void Refresh(const LeaderboardView& view);
    void Close();

    // What the rows say, "rank. player score" per shown row (tests).
    std::vector<std::string> RowLines() const;
    std::string OwnLine() const;
    std::string OwnLabel() const;
    std::string Notice() const;

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    struct Row {
        engine::SceneObject* object = nullptr;
        engine::Text* rank = nullptr;
        engine::Text* player = nullptr;
        engine::Text* score = nullptr;
    };
    static Row FindRow(engine::SceneObject& object);
    static void Fill(Row& row, const LeaderboardEntry& entry);
    static std::string LineOf(const Row& row);

    std::vector<Row> m_rows;
    Row m_own;
    engine::Text* m_empty = nullptr;
    engine::Text* m_ownLabel = nullptr;
    engine::Text* m_notice = nullptr;
    engine::Connection m_closeClicked;
};

}  // namespace murk::services
