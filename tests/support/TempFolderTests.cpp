// The tests' temporary folder: it goes with everything in it, even a folder a test locked, and
// never touches what a link inside it points at.
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace murk::testing {
namespace {

namespace fs = std::filesystem;

TEST(TempFolder, GoesWithALockedFolderInsideAndLeavesWhatItsLinksPointAtAlone) {
    TempFolder outside("murk-outside");
    const fs::path kept = outside / "kept.json";
    std::ofstream(kept) << "{}";
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
    fs::path made;
    {
        TempFolder folder;
        made = folder.Path();
        EXPECT_TRUE(fs::is_directory(made));
        fs::create_directories(folder / "locked" / "deep");
        std::ofstream(folder / "locked" / "deep" / "file.txt") << "x";
        fs::create_symlink(kept, folder / "locked" / "link.json");
        fs::create_directory_symlink(outside.Path(), folder / "linked-folder");
        fs::permissions(folder / "locked", fs::perms::none);
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::exists(kept)) << "a link's target is not removed";
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write)
        << "a link's target keeps its permissions";
}

TEST(TempFolder, TwoAreNeverTheSameFolder) {
    const TempFolder a("murk-same");
    const TempFolder b("murk-same");
    EXPECT_NE(a.Path(), b.Path());
}

}  // namespace
}  // namespace murk::testing
