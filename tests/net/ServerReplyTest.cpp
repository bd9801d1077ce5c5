/*
 * Pins down how a server's text becomes a verdict of passed, refused or unreadable, and how single
 * fields are read from it afterwards. A table runs texts through four reply tests, each with its
 * own idea of acceptance; further tests cover the parsed data and the conversion of values to text
 * or number. Text that is not JSON, or whose shape the reply test does not take, is unreadable and
 * yields no message.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/ServerReply.h"

namespace roulette {

namespace {

struct ReplyCase {
    const char* what;
    ReplyTest test;
    std::string text;
    ReplyVerdict verdict;
    // Empty both when Msg is missing and when the reply is unreadable, so only the verdict tells
    // the two apart.
    std::string msg;
};

using V = ReplyVerdict;
using T = ReplyTest;

// statusOk wants an object whose Status is exactly the text OK; ok, the number 1 or no Status is a
// refusal, not an unreadable reply. statusNotFail also takes arrays and refuses an object only if
// Status is exactly fail, so FAIL passes. lowerStatusOk looks at the key status instead. gameData
// wants Status OK and one of two exact messages in Msg. The invalid UTF-8 row is an ordinary
// string, as a raw literal would keep \xff as four characters.
const ReplyCase kCases[] = {
    {"accepted object", T::statusOk, R"({"Status":"OK","Msg":"Welcome"})", V::Passed, "Welcome"},
    {"refusal shows Msg", T::statusOk, R"({"Status":"fail","Msg":"Wrong password"})", V::Refused,
     "Wrong password"},
    {"Status is compared exactly", T::statusOk, R"({"Status":"ok"})", V::Refused, ""},
    {"Status as a number is no OK", T::statusOk, R"({"Status":1,"Msg":"x"})", V::Refused, "x"},
    {"missing Status refuses", T::statusOk, R"({"Msg":"no status"})", V::Refused, "no status"},
    {"numeric Msg reads as text", T::statusOk, R"({"Status":"fail","Msg":404})", V::Refused, "404"},
    {"fractional Msg keeps its digits", T::statusOk, R"({"Status":"fail","Msg":2.5})", V::Refused,
     "2.5"},
    {"lower-case status is not Status", T::statusOk, R"({"status":"OK"})", V::Refused, ""},
    {"array is the wrong shape", T::statusOk, R"([{"Status":"OK"}])", V::Unreadable, ""},
    {"not JSON", T::statusOk, "<html>Internal error</html>", V::Unreadable, ""},
    {"empty text", T::statusOk, "", V::Unreadable, ""},
    {"truncated object", T::statusOk, R"({"Status":"OK")", V::Unreadable, ""},
    {"bare text value", T::statusOk, R"("OK")", V::Unreadable, ""},
    {"invalid UTF-8", T::statusOk, "{\"Status\":\"OK\",\"Msg\":\"\xff\"}", V::Unreadable, ""},

    {"empty array passes", T::statusNotFail, "[]", V::Passed, ""},
    {"array of records passes", T::statusNotFail, R"([{"amount":5},{"amount":10}])", V::Passed, ""},
    {"fail object shows its Msg", T::statusNotFail, R"({"Status":"fail","Msg":"No records"})",
     V::Refused, "No records"},
    {"object not marked fail passes", T::statusNotFail, R"({"Status":"OK"})", V::Passed, ""},
    {"Fail in other case is not fail", T::statusNotFail, R"({"Status":"FAIL"})", V::Passed, ""},
    {"number is the wrong shape", T::statusNotFail, "42", V::Unreadable, ""},
    {"not JSON for a list", T::statusNotFail, "fail", V::Unreadable, ""},

    {"lower-case status OK passes", T::lowerStatusOk, R"({"status":"OK","Msg":"Updated"})",
     V::Passed, "Updated"},
    {"Status without status refuses", T::lowerStatusOk, R"({"Status":"OK","Msg":"Old mismatch"})",
     V::Refused, "Old mismatch"},
    {"lower-case status fail refuses", T::lowerStatusOk, R"({"status":"fail","Msg":"No"})",
     V::Refused, "No"},

    {"current game passes", T::gameData, R"({"Status":"OK","Msg":"Current game data"})", V::Passed,
     "Current game data"},
    {"previous win passes", T::gameData,
     R"({"Status":"OK","Msg":"Previous game win but not take"})", V::Passed,
     "Previous game win but not take"},
    {"OK with another Msg refuses", T::gameData, R"({"Status":"OK","Msg":"No game running"})",
     V::Refused, "No game running"},
    {"game text needs Status OK", T::gameData, R"({"Status":"fail","Msg":"Current game data"})",
     V::Refused, "Current game data"},
    {"game text is compared exactly", T::gameData, R"({"Status":"OK","Msg":"current game data"})",
     V::Refused, "current game data"},
    {"OK without Msg refuses", T::gameData, R"({"Status":"OK"})", V::Refused, ""},
    {"game reply not JSON", T::gameData, "Current game data", V::Unreadable, ""},
};

}  // namespace

TEST(ServerReply, EachReplyTestJudgesItsCases) {
    for (const auto& c : kCases) {
        // Tags a failure with the row's name, since the rows share the same two expectations.
        SCOPED_TRACE(c.what);
        const ServerReply reply = ServerReply::read(c.text, c.test);
        EXPECT_EQ(reply.verdict(), c.verdict);
        EXPECT_EQ(reply.msg(), c.msg);
    }
}

// The text [1,2] parses, but an array is the wrong shape for statusOk, so json() is null rather
// than the array and a caller cannot read on by mistake.
TEST(ServerReply, AnUnreadableReplyHoldsNoJson) {
    const ServerReply reply = ServerReply::read("[1,2]", ReplyTest::statusOk);
    EXPECT_TRUE(reply.unreadable());
    EXPECT_TRUE(reply.json().is_null());
}

TEST(ServerReply, ASiteIsJudgedByItsOwnReplyTest) {
    const std::string statusOnly = R"({"Status":"OK","Msg":"done"})";
    EXPECT_TRUE(ServerReply::forSite(RequestSite::profile, statusOnly).passed());
    EXPECT_TRUE(ServerReply::forSite(RequestSite::passwordUpdate, statusOnly).refused());
    EXPECT_TRUE(ServerReply::forSite(RequestSite::gameRead, statusOnly).refused());
    EXPECT_TRUE(ServerReply::forSite(RequestSite::balanceReport, "[]").passed());
    EXPECT_TRUE(ServerReply::forSite(RequestSite::orderHistory, "[]").passed());
    EXPECT_TRUE(ServerReply::forSite(RequestSite::transferChips, "[]").unreadable());
}

TEST(ServerReply, ListRepliesKeepTheirRecords) {
    const ServerReply reply = ServerReply::read(R"([{"date":"2024-03-01"},{"date":"2024-03-02"}])",
                                                ReplyTest::statusNotFail);
    ASSERT_TRUE(reply.json().is_array());
    EXPECT_EQ(reply.json().size(), 2u);
    // Index 1 is the second record, so the records keep the order in which they were sent.
    EXPECT_EQ(reply.json()[1]["date"], "2024-03-02");
}

struct FieldCase {
    const char* what;
    // Raw JSON pasted in as the value, so the text cases carry their own quotes.
    std::string valueJson;
    std::optional<std::string> asText;
    std::optional<double> asNumber;
};

// text() gives strings unchanged and numbers by their digits. number() takes numbers, and strings
// that are a finite number from end to end: "12.75" reads as 12.75, but 15x, a leading space,
// empty text and inf give nothing. Booleans, null and objects read as neither.
TEST(ServerReply, FieldsReadAsTextOrNumberWhicheverWayTheServerSentThem) {
    const FieldCase cases[] = {
        {"text", R"("abc")", "abc", std::nullopt},
        {"numeric text", R"("1500")", "1500", 1500.0},
        {"fractional text", R"("12.75")", "12.75", 12.75},
        {"whole number", "1500", "1500", 1500.0},
        {"negative number", "-5", "-5", -5.0},
        {"fraction", "0.1", "0.1", 0.1},
        {"text with trailing junk", R"("15x")", "15x", std::nullopt},
        {"text with a space", R"(" 15")", " 15", std::nullopt},
        {"empty text", R"("")", "", std::nullopt},
        {"infinite text", R"("inf")", "inf", std::nullopt},
        {"boolean", "true", std::nullopt, std::nullopt},
        {"null", "null", std::nullopt, std::nullopt},
        {"object", R"({"a":1})", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For the numeric text row this builds {"Status":"OK","value":"1500"}, which reads as the
        // text 1500 and as the number 1500.
        const ServerReply reply = ServerReply::read(
            R"({"Status":"OK","value":)" + c.valueJson + "}", ReplyTest::statusOk);
        // Ends the test if the reply did not pass, since the field checks would then say nothing
        // about conversion.
        ASSERT_TRUE(reply.passed());
        EXPECT_EQ(reply.text("value"), c.asText);
        EXPECT_EQ(reply.number("value"), c.asNumber);
    }
}

// A missing field reads just like one holding null, so these two calls cannot tell a caller which
// it was.
TEST(ServerReply, AMissingFieldReadsAsNothing) {
    const ServerReply reply = ServerReply::read(R"({"Status":"OK"})", ReplyTest::statusOk);
    EXPECT_EQ(reply.text("balance"), std::nullopt);
    EXPECT_EQ(reply.number("balance"), std::nullopt);
}

}  // namespace roulette
