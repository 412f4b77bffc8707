// murkhollow-server as a program: its command line, HTTPS with a certificate and key, a clean
// stop on SIGTERM, and the pieces its rules rest on (tokens, the replay's end line, the rate
// limit, the replay gate).
#include "TestSupport.h"

#include "server/RateLimiter.h"
#include "server/ReplayGate.h"
#include "server/Replayer.h"
#include "server/ServerOptions.h"
#include "server/Tokens.h"

#include <gmock/gmock.h>
#include <httplib.h>
#include <signal.h>

#include <limits>
#include <set>

namespace murk::testing {
namespace {

using ::testing::HasSubstr;

// The exit status tells the cases apart: 0 for help and version, 2 for a wrong command line, 1 for
// a start that fails later.
TEST(ServerProgram, HelpAndVersionAnswerAndAWrongOptionIsAUsageError) {
    const auto help = harness::RunToEnd({MURK_SERVER_BINARY, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("--listen HOST:PORT"));
    EXPECT_THAT(help.out, HasSubstr("--tls-cert FILE"));
    const auto version = harness::RunToEnd({MURK_SERVER_BINARY, "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out, HasSubstr("murkhollow-server "));
    // Each row holds one mistake: an address without a port, a port above 65535, an option without
    // its value, a count below the smallest allowed, half of a pair, and an unknown name.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } wrong[] = {
        {{"--listen", "nowhere"}, "--listen needs HOST:PORT"},
        {{"--listen", "127.0.0.1:70000"}, "--listen needs HOST:PORT"},
        {{"--db"}, "--db needs sqlite:PATH"},
        {{"--workers", "0"}, "--workers needs a number of replay workers"},
        {{"--tls-cert", "cert.pem"}, "--tls-cert and --tls-key go together"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
    };
    for (const auto& w : wrong) {
        std::vector<std::string> args = {MURK_SERVER_BINARY};
        args.insert(args.end(), w.args.begin(), w.args.end());
        const auto run = harness::RunToEnd(args);
        EXPECT_EQ(run.status, 2) << w.error;
        EXPECT_THAT(run.err, HasSubstr(w.error));
    }
    // A database it cannot use stops the start with the reason, before it takes any request.
    const auto badDb = harness::RunToEnd({MURK_SERVER_BINARY, "--game", MURK_BINARY, "--db", "mysql://x", "--listen", "127.0.0.1:0"});
    // The status is 1 and not 2: the command line itself could be read, and the failure comes when
    // the database is opened.
    EXPECT_EQ(badDb.status, 1);
    EXPECT_THAT(badDb.err, HasSubstr("--db needs sqlite:PATH or postgresql://"));
}

TEST(ServerOptions, ReadBothSpellingsAndHelpOrTheVersionAnswersWhateverFollows) {
    // Mixes "--name=value" with "--name value" in one call. The brackets around an IPv6 address
    // separate its colons from the port's and are not part of the host; port 0 is accepted.
    const auto read = server::ParseServerOptions({"--listen=[::1]:0", "--workers", "3", "--rate=0.5", "--db", "sqlite:x"});
    ASSERT_EQ(read.action, server::ServerAction::Run) << read.error;
    EXPECT_EQ(read.options.host, "::1");
    EXPECT_EQ(read.options.port, 0);
    EXPECT_EQ(read.options.workers, 3);
    EXPECT_EQ(read.options.ratePerMinute, 0.5);
    EXPECT_EQ(read.options.db, "sqlite:x");
    // A certificate without its key is wrong for a run, not for asking for help.
    EXPECT_EQ(server::ParseServerOptions({"--tls-cert", "c.pem", "--help", "--nonsense"}).action, server::ServerAction::Help);
    EXPECT_EQ(server::ParseServerOptions({"--tls-cert", "c.pem", "--version"}).action, server::ServerAction::Version);
    // "-1" is taken as the value of --queue although it starts with a dash, so the error can name
    // the range and the text it found.
    const auto wrong = server::ParseServerOptions({"--queue", "-1"});
    EXPECT_EQ(wrong.action, server::ServerAction::Usage);
    EXPECT_EQ(wrong.error, "--queue needs a number of waiting replays from 0 to 100000, found \"-1\"");
    EXPECT_EQ(server::ParseServerOptions({"--version=2"}).error, "--version takes no value");
}

// The client checks the certificate for real, so this covers the handshake as well as the request.
TEST(ServerProgram, ServesHttpsWithItsCertificateAndStopsOnSigterm) {
    TempFolder folder;
    // The certificate is self-signed and carries the address as an IP alternative name, which a
    // client that connects by address checks. -nodes leaves the key without a passphrase, so the
    // server can load it unattended.
    const auto made = harness::RunToEnd({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                         folder / "key.pem", "-out", folder / "cert.pem", "-days", "1", "-subj",
                                         "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    // A machine without a usable openssl skips the test, since that says nothing about the server.
    if (made.status != 0) GTEST_SKIP() << "openssl cannot make a test certificate: " << made.err;
    harness::ServerProcess server(Paths(), "sqlite:" + (folder / "scores.sqlite"), folder / "server",
                                  {"--tls-cert", folder / "cert.pem", "--tls-key", folder / "key.pem"});
    httplib::SSLClient client("127.0.0.1", server.Port());
    // A self-signed certificate is its own authority. Without naming it here, verification would
    // fail although the server is right.
    client.set_ca_cert_path((folder / "cert.pem").c_str());
    client.enable_server_certificate_verification(true);
    const auto answer = client.Get("/v1/version");
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);
    EXPECT_THAT(answer->body, HasSubstr("\"version\""));
    // Plain HTTP gets no answer from an HTTPS port.
    EXPECT_EQ(harness::HttpGet(server.Url(), "/v1/version").status, 0);
    // Kill returns the exit status. Zero shows that the server ended by its own shutdown path and
    // was not cut off by the signal; 15 in the log is SIGTERM's number.
    EXPECT_EQ(server.Kill(SIGTERM), 0) << server.Log();
    EXPECT_THAT(server.Log(), HasSubstr("stopping on signal 15"));
}

TEST(ServerTokens, AreLongRandomAndOnlyTheirOwnSecretMatchesTheirHash) {
    std::set<std::string> seen;
    // insert reports false for a value already in the set, so any repeat among the fifty tokens
    // fails. Each token is also split and checked against its own hash.
    for (int i = 0; i < 50; ++i) {
        const server::NewToken token = server::MakeToken();
        EXPECT_TRUE(seen.insert(token.token).second);
        const auto parts = server::SplitToken(token.token);
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->selector, token.selector);
        EXPECT_EQ(token.token.find(token.secretHash), std::string::npos) << "the stored hash is not the secret";
        EXPECT_TRUE(server::SameHash(server::HashSecret(parts->secret), token.secretHash));
        // Changes one character and keeps the secret well formed: "7..." becomes "a...", and
        // "a..." becomes "b...". The mismatch then comes from the hash and not from the format.
        std::string other = parts->secret;
        other[0] = other[0] == 'a' ? 'b' : 'a';
        EXPECT_FALSE(server::SameHash(server::HashSecret(other), token.secretHash));
    }
    // Refused by shape alone: empty, no parts, parts too short, capital letters in the selector, a
    // secret that is too short, and a dash in place of the dot.
    for (const char* bad : {"", ".", "abc.def", "ABCDEF0123456789abcdef01.0000000000000000000000000000000000000000000000000000000000000000",
                            "0123456789abcdef01234567.000000000000000000000000000000000000000000000000000000000000000",
                            "0123456789abcdef01234567-0000000000000000000000000000000000000000000000000000000000000000"})
        EXPECT_FALSE(server::SplitToken(bad)) << bad;
}

TEST(ReplayEnd, IsTheRecordingsEndLineOrNone) {
    // An end of -1 means that no end line was found. The number needs digits on both sides of a
    // dot, a blank after it and nothing but blanks after "end", so "3. end", "4.0end" and "5.0 end
    // now" do not count. 400 nines become infinity, which is above any limit and is refused as too
    // long, while a 1 after 400 zeros becomes 0.
    const struct {
        std::string recording;
        double end;
    } cases[] = {
        {"murkhollow-recording 1\nseed 3\n0.5000 down left\n12.3400 end\n", 12.34},
        {"0.5 down left\n1.0 up left\n", -1.0},
        {"# 99.0 end in a comment\n3.0000 end\n", 3.0},
        {"", -1.0},
        {"\t 2.5 \t end \r\n", 2.5},
        {"3. end\n.5 end\n1e3 end\n-1 end\n4.0end\n5.0 end now\n0x10 end\n", -1.0},
        {std::string(400, '9') + " end\n", std::numeric_limits<double>::infinity()},
        {"0." + std::string(400, '0') + "1 end\n", 0.0},
        {std::string(1 << 18, ' ') + "6.5 end\n", 6.5},
    };
    // The text shown on failure is cut, because one case is a quarter of a mebibyte long.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(server::ReplayGameSeconds(c.recording), c.end) << c.recording.substr(0, 80);
}

TEST(RateLimit, AllowsABurstThenOneAtTheRefillRatePerPlayer) {
    // 60 a minute refills one request each second, and a player starts with three. After the three
    // are used, the fourth has to wait 1.0 second.
    server::RateLimiter limiter(/*perMinute=*/60, /*burst=*/3);
    // The time is passed in, so the test moves the clock itself and needs no sleep.
    const auto t0 = server::RateLimiter::Clock::now();
    double wait = 0;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow(1, wait, t0));
    EXPECT_FALSE(limiter.Allow(1, wait, t0));
    EXPECT_NEAR(wait, 1.0, 1e-6);
    EXPECT_TRUE(limiter.Allow(2, wait, t0)) << "each player has a bucket";
    // After 1001 ms the bucket holds 1.001 requests and one is taken. At 1002 ms it holds about
    // 0.002, so the next is refused.
    EXPECT_TRUE(limiter.Allow(1, wait, t0 + std::chrono::milliseconds(1001)));
    EXPECT_FALSE(limiter.Allow(1, wait, t0 + std::chrono::milliseconds(1002)));
}

TEST(ReplayGate, LetsWorkersInQueuesAFewAndTurnsTheRestAway) {
    server::ReplayGate gate(/*workers=*/2, /*queue=*/1, std::chrono::milliseconds(50));
    // a and b hold the two worker places for as long as they live, so the third call has to queue.
    // Nothing else runs in this test, so no place can come free during its 50 ms.
    auto a = gate.Enter(), b = gate.Enter();
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    EXPECT_FALSE(gate.Enter()) << "the one waiting place times out";
    EXPECT_EQ(gate.Running(), 2);
    {
        // Moving the place into the block gives it back at the closing brace. One worker place is
        // then free while b still holds the other, and the next Enter succeeds.
        auto released = std::move(a);
    }
    EXPECT_TRUE(gate.Enter());
}

}  // namespace
}  // namespace murk::testing
