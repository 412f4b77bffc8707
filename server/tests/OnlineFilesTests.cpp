// The game's online files in its data folder: the token file is the player's alone from the
// moment it exists and keeps one token per server and player; the queue gives submissions back
// oldest first and never a half-written one; refused ones are kept aside, not resent.
#include "TestSupport.h"

#include "services/gameservices/OnlineFiles.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>

namespace murk::testing {
namespace {

namespace fs = std::filesystem;
using services::OnlineFiles;

unsigned ModeOf(const fs::path& file) {
    struct stat info {};
    return stat(file.c_str(), &info) == 0 ? (info.st_mode & 0777u) : 0u;
}

TEST(OnlineFiles, TokensArePrivateAndOnePerServerAndPlayer) {
    TempFolder folder;
    const OnlineFiles files(folder.Path());
    std::string error;
    EXPECT_FALSE(files.Token("http://a", "Mira"));
    ASSERT_TRUE(files.KeepToken("http://a", "Mira", "t1", error)) << error;
    ASSERT_TRUE(files.KeepToken("http://b", "Mira", "t2", error)) << error;
    ASSERT_TRUE(files.KeepToken("http://a", "Rook", "t3", error)) << error;
    ASSERT_TRUE(files.KeepToken("http://a", "Mira", "t4", error)) << error;
    EXPECT_EQ(files.Token("http://a", "Mira"), "t4");
    EXPECT_EQ(files.Token("http://b", "Mira"), "t2");
    EXPECT_EQ(files.Token("http://a", "Rook"), "t3");
    EXPECT_EQ(ModeOf(files.TokenFile()), 0600u);
    // A broken file reads as no token rather than stopping the game.
    std::ofstream(files.TokenFile()) << "{not json";
    EXPECT_FALSE(files.Token("http://a", "Mira"));
}

TEST(OnlineFiles, TheQueueIsOldestFirstSkipsUnfinishedFilesAndKeepsRefusalsAside) {
    TempFolder folder;
    const OnlineFiles files(folder.Path());
    std::string error;
    for (const char* name : {"0002-b", "0001-a", "0003-c"}) ASSERT_TRUE(files.AddPending(name, "{}", error)) << error;
    // What a crash in the middle of a write leaves: a temporary file, never listed.
    std::ofstream(files.PendingFolder() / ".0004-d.json.tmp") << "{\"half";
    std::vector<std::string> names;
    for (const fs::path& file : files.Pending()) names.push_back(file.filename().string());
    EXPECT_THAT(names, ::testing::ElementsAre("0001-a.json", "0002-b.json", "0003-c.json"));
    files.MoveToRefused(files.Pending().front());
    files.RemovePending(files.Pending().front());
    EXPECT_EQ(files.Pending().size(), 1u);
    EXPECT_TRUE(fs::exists(files.RefusedFolder() / "0001-a.json"));
}

}  // namespace
}  // namespace murk::testing
