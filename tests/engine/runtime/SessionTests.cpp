// The engine session: a run starts with every process-wide part fresh, whatever the last run
// left behind, and ends with them cleared; a second session at once is refused.
#include "engine/runtime/Session.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/platform/Input.h"
#include "engine/platform/Links.h"
#include "engine/platform/Preferences.h"
#include "support/Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine {
namespace {

// What a run leaves behind: a clock far along, a touch held, work queued, a link opened, an
// error counted, a sprite loaded, a preference written.
void LeaveTracesOfARun() {
    Time::Reset(0.5f);
    for (int i = 0; i < 10; ++i) Time::Advance();
    InputFrame frame;
    frame.fingers.push_back({InputFrame::FingerEvent::Kind::Down, 0, {10.0f, 10.0f}});
    Input::Sample(frame);
    MainThread::Post([] { ADD_FAILURE() << "work of an earlier run ran in the next one"; });
    Links::OpenUrl("https://example.invalid/left-over");
    Log::SetSink([](LogLevel, std::string_view) {});
    Log::Error("an error of an earlier run");
    Log::SetSink({});
    Preferences::SetInt("LeftOver", 7);
}

TEST(Session, StartsEveryProcessWidePartFreshWhateverTheLastRunLeft) {
    Assets::SetRoot(MURK_TEST_DATA "/assets");
    LeaveTracesOfARun();
    ASSERT_EQ(Input::TouchCount(), 1);

    Random::Seed(99);
    const auto expected = Random::NextBits();
    SessionSettings settings;
    settings.tickSeconds = 0.25f;
    settings.seed = 99;
    Session session(settings);
    EXPECT_EQ(Time::Tick(), 0);
    EXPECT_FLOAT_EQ(Time::FrameTime(), 0.25f);
    EXPECT_EQ(Random::NextBits(), expected) << "the generator starts from the session's seed";
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Links::Opened().empty());
    EXPECT_EQ(Log::ErrorCount(), 0);
    EXPECT_FALSE(Preferences::HasKey("LeftOver"));
    MainThread::RunPending();  // the earlier run's work is gone: it must not run here
}

TEST(Session, OpensTheStoreOfItsDataFolderAndSavesItAtTheEnd) {
    murk::testing::TempFolder data("murk-session");
    {
        SessionSettings settings;
        settings.dataFolder = data.Path();
        Session session(settings);
        Preferences::SetInt("HighScore", 12);
    }
    const std::string text = murk::testing::ReadFile(data / "preferences.json");
    EXPECT_NE(text.find("\"HighScore\": 12"), std::string::npos) << text;
    EXPECT_FALSE(Preferences::HasKey("HighScore")) << "the store is closed with the session";
}

TEST(Session, EndsWithTheQueueInputAndLinksClearedAndRefusesASecondAtOnce) {
    {
        Session session;
        EXPECT_TRUE(Session::Active());
        EXPECT_THROW(Session second, std::logic_error);
        EXPECT_TRUE(Session::Active()) << "the refused one does not end the running one";
        LeaveTracesOfARun();
    }
    EXPECT_FALSE(Session::Active());
    EXPECT_EQ(Time::Tick(), 0);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Links::Opened().empty());
    MainThread::RunPending();
    Session next;  // and a new one may begin
}

}  // namespace
}  // namespace engine
