// Layout of the leaderboard screen in the canvas's 1080x1920 reference units, and its two ways
// out. The objects are made here rather than loaded from a scene file because the screen is
// the client's, not the game's: the game only asks for it to be shown.
#include "services/gameservices/LeaderboardScreen.h"

#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchBlocker.h"

#include <exception>
#include <string>

namespace murk::services {

namespace {

constexpr engine::Color Backdrop{0.02f, 0.01f, 0.05f, 0.78f};
constexpr engine::Color TitleColour{1.0f, 0.82f, 0.35f, 1.0f};
constexpr engine::Color RowColour{0.95f, 0.93f, 1.0f, 1.0f};
constexpr engine::Color OwnColour{1.0f, 0.82f, 0.35f, 1.0f};
constexpr engine::Color DimColour{0.75f, 0.70f, 0.85f, 1.0f};

constexpr float PanelWidth = 960.0f;
constexpr float PanelHeight = 1400.0f;
// From the panel's centre, y up. Ten full rows end above the own-best caption, and the own
// best sits between the panel's bottom studs (about y -550, x +-405), not on them.
constexpr float TitleY = 560.0f;
constexpr float RowHeight = 80.0f;
constexpr float FirstRowY = 440.0f;
constexpr float OwnLabelY = -385.0f;
constexpr float OwnRowY = -465.0f;
constexpr float NoticeY = -590.0f;  // under the own best, between the bottom studs
constexpr float ScoreRight = 380.0f;  // right edge of the score column, inside the studs

// A missing sprite is an error in the game's files, but the screen still works as flat colours.
const engine::Sprite* SpriteOrNone(std::string_view path) {
    try {
        return &engine::Assets::GetSprite(path);
    } catch (const std::exception& error) {
        engine::Log::Error("Leaderboard screen: {}", error.what());
        return nullptr;
    }
}

engine::UIRect& Place(engine::SceneObject& object, engine::Vec2 position, engine::Vec2 size) {
    auto& rect = object.AddComponent<engine::UIRect>();
    rect.anchoredPosition = position;
    rect.size = size;
    return rect;
}

engine::Text& AddLabel(engine::Scene& scene, engine::SceneObject& parent, std::string name, engine::Vec2 position,
                       engine::Vec2 size, float fontSize, engine::TextAlign alignment, engine::Color colour) {
    engine::SceneObject& object = scene.CreateObject(std::move(name), &parent);
    Place(object, position, size);
    auto& text = object.AddComponent<engine::Text>();
    text.fontSize = fontSize;
    text.alignment = alignment;
    text.color = colour;
    return text;
}

void AddRow(engine::Scene& scene, engine::SceneObject& panel, std::string name, float y, engine::Color colour) {
    engine::SceneObject& row = scene.CreateObject(std::move(name), &panel);
    Place(row, {0.0f, y}, {PanelWidth - 120.0f, RowHeight});
    AddLabel(scene, row, "Rank", {-340.0f, 0.0f}, {120.0f, RowHeight}, 52.0f, engine::TextAlign::Right, colour);
    AddLabel(scene, row, "Player", {0.0f, 0.0f}, {480.0f, RowHeight}, 52.0f, engine::TextAlign::Left, colour);
    AddLabel(scene, row, "Score", {ScoreRight - 90.0f, 0.0f}, {180.0f, RowHeight}, 52.0f, engine::TextAlign::Right,
             colour);
}

}  // namespace

LeaderboardScreen& LeaderboardScreen::Open(engine::Scene& scene, const LeaderboardView& view) {
    engine::SceneObject& root = scene.CreateObject(std::string(ObjectName));
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.sortOrder = SortOrder;
    // Whole on any window: a landscape one scales the panel by height, not off the screen.
    canvas.matchWidthOrHeight = canvas.MatchToFitInside(engine::Screen::Width(), engine::Screen::Height());

    engine::SceneObject& backdrop = scene.CreateObject("Backdrop", &root);
    auto& fill = backdrop.AddComponent<engine::UIRect>();
    fill.anchorMin = {0.0f, 0.0f};
    fill.anchorMax = {1.0f, 1.0f};
    fill.size = {0.0f, 0.0f};
    backdrop.AddComponent<engine::Image>().color = Backdrop;
    // Modal: a press on the screen never reaches the menu's buttons under it.
    backdrop.AddComponent<engine::TouchBlocker>();

    engine::SceneObject& panel = scene.CreateObject("Panel", &root);
    Place(panel, {0.0f, 0.0f}, {PanelWidth, PanelHeight});
    panel.AddComponent<engine::Image>().sprite = SpriteOrNone("sprites/panel.png");

    // Centred on the panel; small enough to stay clear of the close button on its corner.
    engine::Text& title = AddLabel(scene, panel, "Title", {0.0f, TitleY}, {600.0f, 120.0f}, 72.0f,
                                   engine::TextAlign::Center, TitleColour);
    title.text = "LEADERBOARD";
    title.bold = true;

    for (int i = 0; i < RowCount; ++i)
        AddRow(scene, panel, "Row" + std::to_string(i), FirstRowY - static_cast<float>(i) * RowHeight, RowColour);
    AddLabel(scene, panel, "Empty", {0.0f, FirstRowY}, {PanelWidth - 120.0f, RowHeight}, 52.0f,
             engine::TextAlign::Center, DimColour);
    AddLabel(scene, panel, "OwnBestLabel", {0.0f, OwnLabelY}, {PanelWidth - 120.0f, 70.0f}, 44.0f,
             engine::TextAlign::Center, DimColour)
        .text = "YOUR BEST";
    AddRow(scene, panel, "OwnBest", OwnRowY, OwnColour);
    AddLabel(scene, panel, "Notice", {0.0f, NoticeY}, {PanelWidth - 200.0f, 60.0f}, 36.0f, engine::TextAlign::Center,
             DimColour);

    engine::SceneObject& close = scene.CreateObject(std::string(CloseButtonName), &panel);
    // On the panel's corner, as the game's own panels carry theirs.
    Place(close, {PanelWidth * 0.5f - 70.0f, PanelHeight * 0.5f - 70.0f}, {140.0f, 140.0f});
    close.AddComponent<engine::Image>().sprite = SpriteOrNone("sprites/button_round.png");
    // Enter and Escape close it too, as the keyboard's way out of the only thing on top.
    auto& closeButton = close.AddComponent<engine::Button>();
    closeButton.acceptKey = true;
    closeButton.cancelKey = true;
    engine::SceneObject& icon = scene.CreateObject("Icon", &close);
    Place(icon, {0.0f, 0.0f}, {96.0f, 96.0f});
    icon.AddComponent<engine::Image>().sprite = SpriteOrNone("sprites/icon_close.png");

    // Last, so that its OnCreate finds the whole tree.
    auto& screen = root.AddComponent<LeaderboardScreen>();
    screen.Refresh(view);
    return screen;
}

LeaderboardScreen::Row LeaderboardScreen::FindRow(engine::SceneObject& object) {
    Row row;
    row.object = &object;
    row.rank = object.Find("Rank")->GetComponent<engine::Text>();
    row.player = object.Find("Player")->GetComponent<engine::Text>();
    row.score = object.Find("Score")->GetComponent<engine::Text>();
    return row;
}

void LeaderboardScreen::OnCreate() {
    engine::SceneObject& panel = *Object().Find("Panel");
    for (int i = 0; i < RowCount; ++i) m_rows.push_back(FindRow(*panel.Find("Row" + std::to_string(i))));
    m_own = FindRow(*panel.Find("OwnBest"));
    m_empty = panel.Find("Empty")->GetComponent<engine::Text>();
    m_ownLabel = panel.Find("OwnBestLabel")->GetComponent<engine::Text>();
    m_notice = panel.Find("Notice")->GetComponent<engine::Text>();
    auto* button = panel.Find(CloseButtonName)->GetComponent<engine::Button>();
    m_closeClicked = button->OnClick().Connect([this] { Close(); });
}

void LeaderboardScreen::OnDestroy() { m_closeClicked.Disconnect(); }

void LeaderboardScreen::OnFrame() {
    // A window resized while the screen is open is laid out again at once.
    if (auto* canvas = GetComponent<engine::Canvas>())
        canvas->matchWidthOrHeight = canvas->MatchToFitInside(engine::Screen::Width(), engine::Screen::Height());
}

void LeaderboardScreen::Close() {
    if (!Object().IsDestroyed()) GetScene().Destroy(Object());
}

void LeaderboardScreen::Fill(Row& row, const LeaderboardEntry& entry) {
    row.rank->SetText(std::to_string(entry.rank) + ".");
    row.player->SetText(ShownName(entry.player));
    row.score->SetText(std::to_string(entry.score));
}

std::string LeaderboardScreen::ShownName(const std::string& player) {
    // Counted in characters, not bytes, and cut only between two UTF-8 sequences.
    std::size_t characters = 0;
    std::size_t lastKept = 0;  // where the character that the ellipsis replaces begins
    for (std::size_t i = 0; i < player.size(); ++i) {
        if ((static_cast<unsigned char>(player[i]) & 0xC0) == 0x80) continue;
        ++characters;
        if (characters == MaxNameCharacters) lastKept = i;
        if (characters > MaxNameCharacters) return player.substr(0, lastKept) + "\u2026";
    }
    return player;
}

void LeaderboardScreen::Refresh(const LeaderboardView& view) {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const bool shown = i < view.top.size();
        m_rows[i].object->SetActive(shown);
        if (shown) Fill(m_rows[i], view.top[i]);
    }
    m_empty->Object().SetActive(view.top.empty());
    m_empty->SetText(view.unreadable ? "The scores cannot be read" : "No scores yet");

    m_ownLabel->SetText(view.own || view.unreadable ? "YOUR BEST" : "YOUR BEST: NO SCORE YET");
    m_notice->SetText(view.notice);
    if (view.own) {
        Fill(m_own, *view.own);
    } else {
        m_own.rank->SetText("-");
        m_own.player->SetText(ShownName(view.playerName));
        m_own.score->SetText("");
    }
}

std::string LeaderboardScreen::LineOf(const Row& row) {
    return row.rank->GetText() + " " + row.player->GetText() + " " + row.score->GetText();
}

std::vector<std::string> LeaderboardScreen::RowLines() const {
    std::vector<std::string> lines;
    for (const Row& row : m_rows)
        if (row.object->ActiveSelf()) lines.push_back(LineOf(row));
    return lines;
}

std::string LeaderboardScreen::OwnLine() const { return LineOf(m_own); }

std::string LeaderboardScreen::OwnLabel() const { return m_ownLabel->GetText(); }

std::string LeaderboardScreen::Notice() const { return m_notice->GetText(); }

}  // namespace murk::services
