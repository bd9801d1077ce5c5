/*
 * Checks what the server log writes, first on its own into a string stream and then through a
 * running server. The direct tests fix the exact form of a line: an optional priority prefix, the
 * program name and the text, with bytes that could break or disguise the line written as hex. The
 * last test sends several requests that are refused and compares the log line by line, then
 * searches it for the secrets that were sent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "server/core/ServerLog.h"
#include "server/support/RawConnection.h"
#include "server/support/TestServer.h"

namespace roulette::server::test {
namespace {

// A newline at the end does not yield an extra empty line, and an empty text yields no lines, so
// the count equals the number of entries.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The text holds a newline and an escape character. Both must come out as hex, so that one entry
// can never look like two. The prefixes follow the syslog levels, 3 for an error and 5 for a
// notice.
TEST(ServerLog, writesOneLinePerEntryWithThePriorityPrefixOnlyWhenAsked) {
    struct Case {
        bool prefixes;
        ServerLog::Priority priority;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{
             {false, ServerLog::Priority::Error, "roulette-server: two lines\\x0A in\\x1B one\n"},
             {true, ServerLog::Priority::Error, "<3>roulette-server: two lines\\x0A in\\x1B one\n"},
             {true, ServerLog::Priority::Notice,
              "<5>roulette-server: two lines\\x0A in\\x1B one\n"},
         }) {
        std::ostringstream out;
        ServerLog(out, c.prefixes).write(c.priority, "two lines\n in\x1b one");
        EXPECT_EQ(out.str(), c.expected);
    }
}

struct Escape {
    std::string name;
    std::string text;
    std::string logged;
};

class LogEscapes : public ::testing::TestWithParam<Escape> {};

TEST_P(LogEscapes, keepPrintableUtf8AndWriteEveryOtherByteAsHex) {
    std::ostringstream out;
    ServerLog(out).write(ServerLog::Priority::Notice, GetParam().text);
    EXPECT_EQ(out.str(), "roulette-server: " + GetParam().logged + "\n");
}

// A backslash is escaped too: otherwise the typed text \x0A would look the same as an escaped
// newline. The string with a NUL gets its length, 7, because a plain literal would end there. In
// the last row E2 announces a three-byte character, but the next byte starts a new one, so only
// that single byte is escaped and the euro sign after it survives. Some literals are split so that
// a hex escape does not swallow the letter that follows.
INSTANTIATE_TEST_SUITE_P(
    Texts, LogEscapes,
    ::testing::Values(Escape{"PrintableAscii", "refused /a?b=c from 127.0.0.1: ok",
                             "refused /a?b=c from 127.0.0.1: ok"},
                      Escape{"Utf8Letters", "Zo\u00eb \u20ac \u4e2d \U0001d11e",
                             "Zo\u00eb \u20ac \u4e2d \U0001d11e"},
                      Escape{"C0AndDelete", std::string("a\r\tb\0c\x7f", 7),
                             "a\\x0D\\x09b\\x00c\\x7F"},
                      Escape{"Backslash", "a\\x0Ab", "a\\x5Cx0Ab"},
                      Escape{"C1Controls", "a\u0085b\u009b[2Jc", "a\\xC2\\x85b\\xC2\\x9B[2Jc"},
                      Escape{"LineAndParagraphSeparators", "a\u2028b\u2029c",
                             "a\\xE2\\x80\\xA8b\\xE2\\x80\\xA9c"},
                      Escape{"BidiControls", "a\u202eb\u2066c\u200fd\u061ce",
                             "a\\xE2\\x80\\xAEb\\xE2\\x81\\xA6c\\xE2\\x80\\x8Fd\\xD8\\x9Ce"},
                      Escape{"LoneContinuationAndInvalidBytes",
                             "a\x80"
                             "b\xff"
                             "c\xfe",
                             "a\\x80b\\xFFc\\xFE"},
                      Escape{"Overlong",
                             "a\xc0\xaf"
                             "b\xe0\x80\xaf"
                             "c",
                             "a\\xC0\\xAFb\\xE0\\x80\\xAFc"},
                      Escape{"Surrogate",
                             "a\xed\xa0\x80"
                             "b",
                             "a\\xED\\xA0\\x80b"},
                      Escape{"AboveTheLastCodePoint",
                             "a\xf4\x90\x80\x80"
                             "b",
                             "a\\xF4\\x90\\x80\\x80b"},
                      Escape{"Truncated",
                             "a\xe2\x82"
                             "b\xe2",
                             "a\\xE2\\x82b\\xE2"},
                      Escape{"ValidAfterInvalid", "\xe2\u20ac", "\\xE2\u20ac"}),
    [](const auto& info) { return info.param.name; });

// Each refused request leaves one line with its path, reason and peer, and nothing a thief could
// use: not the password sent, not the session token.
class ServerLogOfRequests : public OnEveryStore {};

INSTANTIATE_TEST_SUITE_P(Stores, ServerLogOfRequests, everyStore(), NamedByStore());

// Sends five requests that must be refused and expects five lines in the same order.
TEST_P(ServerLogOfRequests, namesEachRefusedRequestWithoutItsPasswordOrSession) {
    auto out = std::make_shared<std::ostringstream>();
    TestServer server(GetParam(), [out](ServerConfig& config) {
        config.log = std::make_shared<const ServerLog>(*out, true);
    });
    TestPlayer player = server.registerAndLogin("logged", "Rightpw1");
    const std::string token = player.cookie.substr(player.cookie.find('=') + 1);
    // An empty token would be found in any log and make the search for secrets below meaningless.
    ASSERT_FALSE(token.empty());
    // Drops what was logged during start, registration and login, so that only the refusals are
    // counted.
    out->str("");

    server.post("roulette/login.php", {{"username", "logged"}, {"password", "Wrongpw9"}});
    // The added digit makes the id differ from that of the player whose cookie is sent.
    server.post("roulette/profile.php", {{"userid", player.pid + "0"}}, player.cookie);
    server.rawPost("roulette/nowhere.php?password=Querypw7", "");
    // The path decodes to a C1 control and a right-to-left override, which the log must show as
    // hex.
    server.rawPost("roulette/nowhere%C2%9B2J%E2%80%AE.php", "");
    // A separate loopback address shows that the line names the actual peer. No body is ever sent:
    // the announced length alone must bring the refusal.
    RawConnection large(server.port(), "127.0.0.2");
    ASSERT_TRUE(
        large.send("POST /roulette/login.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                   "Content-Length: 1000000000\r\n\r\n"));
    ASSERT_TRUE(large.response());

    const std::string log = out->str();
    // These are only beginnings of lines. The first stops before the reason, which is therefore
    // not checked, and the third shows that the query with its password is cut off.
    const std::vector<std::string> expected = {
        "<5>roulette-server: refused roulette/login.php from 127.0.0.1: ",
        "<5>roulette-server: refused roulette/profile.php from 127.0.0.1: This request names "
        "another player than the one logged in.",
        "<5>roulette-server: refused /roulette/nowhere.php from 127.0.0.1: There is no such "
        "endpoint.",
        "<5>roulette-server: refused /roulette/nowhere\\xC2\\x9B2J\\xE2\\x80\\xAE.php from "
        "127.0.0.1: There is no such endpoint.",
        "<5>roulette-server: refused a request from 127.0.0.2 with HTTP 413: The request is too "
        "large.",
    };
    const std::vector<std::string> lines = linesOf(log);
    // Stops here on a different count, because the loop below indexes both lists.
    ASSERT_EQ(lines.size(), expected.size()) << log;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].starts_with(expected[i])) << lines[i];
    }
    for (const std::string& secret :
         {std::string("Wrongpw9"), std::string("Rightpw1"), std::string("Querypw7"), token}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in " << log;
    }
}

}  // namespace
}  // namespace roulette::server::test
