// The command line's service options: --no-analytics, --player NAME and --sign-in WORD, each
// in both spellings, with their defaults and the usage errors for wrong values.
#include "app/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using murk::OptionsAction;
using murk::ParseOptions;
using murk::services::SignInOutcome;

// Checks how ParseOptions turns arguments into service settings, one table row per command line.
// The single parameterised test passes a row's arguments to the parser, compares the resulting
// action first, and then looks at either the error text or the three settings, depending on that
// action. A separate test makes sure the usage text shows the same options.
struct OptionsCase {
    const char* name;
    std::vector<std::string> args;
    OptionsAction action;
    // This and the next two fields are the settings expected after a Run; in Usage rows they are
    // placeholders that aren't compared.
    bool analytics;
    std::string player;
    SignInOutcome signIn;
    std::string error;  // for Usage: the error text
};

class ServiceOptions : public ::testing::TestWithParam<OptionsCase> {};

// A row goes down one of two paths, so a refused command line says nothing about the options it
// leaves behind.
TEST_P(ServiceOptions, ParseAsTheUsageSays) {
    const OptionsCase& c = GetParam();
    const murk::ParsedOptions parsed = ParseOptions(c.args);
    // Stops here on a mismatch, since the fields below mean something only for the right action.
    // The parser's error is printed to show why a good line was refused.
    ASSERT_EQ(parsed.action, c.action) << parsed.error;
    if (c.action == OptionsAction::Usage) {
        EXPECT_EQ(parsed.error, c.error);
        return;
    }
    EXPECT_EQ(parsed.options.analytics, c.analytics);
    EXPECT_EQ(parsed.options.playerName, c.player);
    EXPECT_EQ(parsed.options.signIn, c.signIn);
}

// The rows separate a value that is absent from one that is empty: "--player" alone gives a
// message without "found", while "--player=" ends in found "". Values are kept as they come, so
// quotes and spaces stay in the name. The UTF-8 row keeps the control-character check honest:
// U+00EB is the bytes C3 AB, which are negative where char is signed, so a plain "less than 0x20"
// test would refuse the name.
INSTANTIATE_TEST_SUITE_P(
    Table, ServiceOptions,
    ::testing::Values(
        // name, arguments, action, analytics, player, sign-in, usage error
        OptionsCase{"defaults", {}, OptionsAction::Run, true, "", SignInOutcome::Ok, ""},
        OptionsCase{"no_analytics", {"--no-analytics"}, OptionsAction::Run, false, "", SignInOutcome::Ok, ""},
        OptionsCase{"player", {"--player", "Wren"}, OptionsAction::Run, true, "Wren", SignInOutcome::Ok, ""},
        OptionsCase{"player_equals_keeps_spaces_and_quotes", {"--player=O'Hara \"the\" 2nd"}, OptionsAction::Run,
                    true, "O'Hara \"the\" 2nd", SignInOutcome::Ok, ""},
        OptionsCase{"sign_in_ok", {"--sign-in", "ok"}, OptionsAction::Run, true, "", SignInOutcome::Ok, ""},
        OptionsCase{"sign_in_fail", {"--sign-in", "fail"}, OptionsAction::Run, true, "", SignInOutcome::Fail, ""},
        OptionsCase{"sign_in_cancel", {"--sign-in=cancel"}, OptionsAction::Run, true, "", SignInOutcome::Cancel, ""},
        OptionsCase{"sign_in_never", {"--sign-in", "never"}, OptionsAction::Run, true, "", SignInOutcome::Never, ""},
        OptionsCase{"all_three_with_others",
                    {"--headless", "--no-analytics", "--player", "Ash", "--seed", "3", "--sign-in", "cancel"},
                    OptionsAction::Run, false, "Ash", SignInOutcome::Cancel, ""},
        OptionsCase{"sign_in_wrong_word", {"--sign-in", "maybe"}, OptionsAction::Usage, true, "",
                    SignInOutcome::Ok, "--sign-in needs ok, fail, cancel or never, found \"maybe\""},
        OptionsCase{"sign_in_is_case_sensitive", {"--sign-in=OK"}, OptionsAction::Usage, true, "",
                    SignInOutcome::Ok, "--sign-in needs ok, fail, cancel or never, found \"OK\""},
        OptionsCase{"sign_in_without_value", {"--sign-in"}, OptionsAction::Usage, true, "", SignInOutcome::Ok,
                    "--sign-in needs ok, fail, cancel or never"},
        OptionsCase{"player_without_value", {"--player"}, OptionsAction::Usage, true, "", SignInOutcome::Ok,
                    "--player needs a player name without control characters"},
        OptionsCase{"player_empty", {"--player="}, OptionsAction::Usage, true, "", SignInOutcome::Ok,
                    "--player needs a player name without control characters, found \"\""},
        OptionsCase{"player_with_a_line_break", {"--player", "Wren\nAsh"}, OptionsAction::Usage, true, "",
                    SignInOutcome::Ok, "--player needs a player name without control characters, found \"Wren\nAsh\""},
        OptionsCase{"player_in_utf8", {"--player=Zo\u00eb \u9f8d"}, OptionsAction::Run, true, "Zo\u00eb \u9f8d",
                    SignInOutcome::Ok, ""},
        OptionsCase{"no_analytics_takes_no_value", {"--no-analytics=yes"}, OptionsAction::Usage, true, "",
                    SignInOutcome::Ok, "--no-analytics takes no value"}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

// Searches for each option with its placeholder or choices, so a sign-in word added to or dropped
// from the usage text fails here.
TEST(ServiceOptionsUsage, NamesTheThreeOptions) {
    const std::string usage = murk::Usage();
    for (const char* option : {"--no-analytics", "--player NAME", "--sign-in ok|fail|cancel|never"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
