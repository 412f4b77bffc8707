// Reading a command line against a table of options, as the game and the server both do: both
// spellings of a value, flags, a flag that ends the reading, and the usage error for each way a
// line can be wrong, in the words the programs print.
#include "engine/core/CommandLine.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

// What one reading set, written out so a case can say it in one string.
struct Read {
    std::string folder;
    int count = 0;
    bool quiet = false;
    bool help = false;
};

std::optional<std::string> ReadInto(Read& read, const std::vector<std::string>& args) {
    const std::map<std::string, FlagOption> flags = {
        {"--quiet", {[&] { read.quiet = true; }}},
        {"--help", {[&] { read.help = true; }, true}},
    };
    const std::map<std::string, ValuedOption> valued = {
        {"--folder", {TextOption(read.folder), "a folder"}},
        {"--count", {[&](const std::string& v) {
                         if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos) return false;
                         read.count = std::stoi(v);
                         return true;
                     },
                     "a whole number"}},
    };
    return ReadOptions(args, flags, valued);
}

TEST(CommandLine, ReadsTheTableOrSaysWhatIsWrongWithTheFirstBadArgument) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string error;  // empty: the line reads
        std::string folder;
        int count;
        bool quiet, help;
    };
    const Case cases[] = {
        {"nothing", {}, "", "", 0, false, false},
        {"both spellings", {"--folder", "a b", "--count=12"}, "", "a b", 12, false, false},
        {"a value that starts with dashes", {"--folder", "--count"}, "", "--count", 0, false, false},
        {"an equals sign in the value", {"--folder=x=y"}, "", "x=y", 0, false, false},
        {"the last one counts", {"--count", "1", "--count", "2"}, "", "", 2, false, false},
        {"a flag", {"--quiet", "--count", "3"}, "", "", 3, true, false},
        {"a flag that ends the reading leaves the rest unread", {"--count", "4", "--help", "--nonsense", "--count=x"},
         "", "", 4, false, true},
        {"a flag with a value", {"--quiet=yes"}, "--quiet takes no value", "", 0, false, false},
        {"an unknown option", {"--frobnicate"}, "unknown option --frobnicate", "", 0, false, false},
        {"an unknown option, with a value", {"--frobnicate=1"}, "unknown option --frobnicate", "", 0, false, false},
        {"a short unknown one keeps its equals sign", {"-x=1"}, "unknown option -x=1", "", 0, false, false},
        {"a word that is no option", {"--quiet", "stray"}, "unexpected argument \"stray\"", "", 0, true, false},
        {"no value at the end", {"--count"}, "--count needs a whole number", "", 0, false, false},
        {"a refused value", {"--count", "many"}, "--count needs a whole number, found \"many\"", "", 0, false, false},
        {"an empty text", {"--folder="}, "--folder needs a folder, found \"\"", "", 0, false, false},
        {"the first error is the one said", {"--count=x", "--frobnicate"}, "--count needs a whole number, found \"x\"",
         "", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read read;
        const std::optional<std::string> error = ReadInto(read, c.args);
        EXPECT_EQ(error.value_or(""), c.error);
        if (!c.error.empty()) continue;
        EXPECT_EQ(read.folder, c.folder);
        EXPECT_EQ(read.count, c.count);
        EXPECT_EQ(read.quiet, c.quiet);
        EXPECT_EQ(read.help, c.help);
    }
}

}  // namespace
}  // namespace engine
