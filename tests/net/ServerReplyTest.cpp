/*
 * Checks how the text of a server reply becomes a verdict, a message and fields that can be read.
 * ServerReply::read judges the text by a given ReplyTest, while forSite judges it by the site that
 * asked. The verdict keeps apart a reply that cannot be used at all, one that says no and one that
 * passes. Fields are then read by name, as text or as a number, and give nothing where the value
 * does not fit. Most tests walk a table and name the current row in the trace.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net/ServerReply.h"

namespace roulette {

namespace {

// One reply and what must be made of it. The expected msg is empty for an unreadable reply and for
// one that carries no Msg.
struct ReplyCase {
    const char* what;
    ReplyTest test;
    std::string text;
    ReplyVerdict verdict;
    std::string msg;
};

using V = ReplyVerdict;
using T = ReplyTest;

// Grouped by ReplyTest. StatusOk wants an object whose Status is exactly OK; StatusNotFail takes
// an array, or an object whose Status is not exactly fail, so FAIL passes; LowerStatusOk looks at
// the key status instead; GameData wants Status OK and one of two exact messages. A wrong shape is
// unreadable, not refused. The invalid UTF-8 row is an ordinary literal because a raw string
// cannot spell the byte 0xff, which UTF-8 never contains.
const ReplyCase kCases[] = {
    {"accepted object", T::StatusOk, R"({"Status":"OK","Msg":"Welcome"})", V::Passed, "Welcome"},
    {"refusal shows Msg", T::StatusOk, R"({"Status":"fail","Msg":"Wrong password"})", V::Refused,
     "Wrong password"},
    {"Status is compared exactly", T::StatusOk, R"({"Status":"ok"})", V::Refused, ""},
    {"Status as a number is no OK", T::StatusOk, R"({"Status":1,"Msg":"x"})", V::Refused, "x"},
    {"missing Status refuses", T::StatusOk, R"({"Msg":"no status"})", V::Refused, "no status"},
    {"numeric Msg reads as text", T::StatusOk, R"({"Status":"fail","Msg":404})", V::Refused, "404"},
    {"fractional Msg keeps its digits", T::StatusOk, R"({"Status":"fail","Msg":2.5})", V::Refused,
     "2.5"},
    {"lower-case status is not Status", T::StatusOk, R"({"status":"OK"})", V::Refused, ""},
    {"array is the wrong shape", T::StatusOk, R"([{"Status":"OK"}])", V::Unreadable, ""},
    {"not JSON", T::StatusOk, "<html>Internal error</html>", V::Unreadable, ""},
    {"empty text", T::StatusOk, "", V::Unreadable, ""},
    {"truncated object", T::StatusOk, R"({"Status":"OK")", V::Unreadable, ""},
    {"bare text value", T::StatusOk, R"("OK")", V::Unreadable, ""},
    {"invalid UTF-8", T::StatusOk, "{\"Status\":\"OK\",\"Msg\":\"\xff\"}", V::Unreadable, ""},

    {"empty array passes", T::StatusNotFail, "[]", V::Passed, ""},
    {"array of records passes", T::StatusNotFail, R"([{"amount":5},{"amount":10}])", V::Passed, ""},
    {"fail object shows its Msg", T::StatusNotFail, R"({"Status":"fail","Msg":"No records"})",
     V::Refused, "No records"},
    {"object not marked fail passes", T::StatusNotFail, R"({"Status":"OK"})", V::Passed, ""},
    {"Fail in other case is not fail", T::StatusNotFail, R"({"Status":"FAIL"})", V::Passed, ""},
    {"number is the wrong shape", T::StatusNotFail, "42", V::Unreadable, ""},
    {"not JSON for a list", T::StatusNotFail, "fail", V::Unreadable, ""},

    {"lower-case status OK passes", T::LowerStatusOk, R"({"status":"OK","Msg":"Updated"})",
     V::Passed, "Updated"},
    {"Status without status refuses", T::LowerStatusOk, R"({"Status":"OK","Msg":"Old mismatch"})",
     V::Refused, "Old mismatch"},
    {"lower-case status fail refuses", T::LowerStatusOk, R"({"status":"fail","Msg":"No"})",
     V::Refused, "No"},

    {"current game passes", T::GameData, R"({"Status":"OK","Msg":"Current game data"})", V::Passed,
     "Current game data"},
    {"previous win passes", T::GameData,
     R"({"Status":"OK","Msg":"Previous game win but not take"})", V::Passed,
     "Previous game win but not take"},
    {"OK with another Msg refuses", T::GameData, R"({"Status":"OK","Msg":"No game running"})",
     V::Refused, "No game running"},
    {"game text needs Status OK", T::GameData, R"({"Status":"fail","Msg":"Current game data"})",
     V::Refused, "Current game data"},
    {"game text is compared exactly", T::GameData, R"({"Status":"OK","Msg":"current game data"})",
     V::Refused, "current game data"},
    {"OK without Msg refuses", T::GameData, R"({"Status":"OK"})", V::Refused, ""},
    {"game reply not JSON", T::GameData, "Current game data", V::Unreadable, ""},
};

}  // namespace

TEST(ServerReply, EachReplyTestJudgesItsCases) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const ServerReply reply = ServerReply::read(c.text, c.test);
        // EXPECT lets the remaining rows run after a failure, and the trace tells which row it
        // was.
        EXPECT_EQ(reply.verdict(), c.verdict);
        EXPECT_EQ(reply.msg(), c.msg);
    }
}

TEST(ServerReply, AnUnreadableReplyHoldsNoJson) {
    // The text is valid JSON but an array, which StatusOk does not take. The parsed value is not
    // kept, so no caller can read records from a reply that was turned down.
    const ServerReply reply = ServerReply::read("[1,2]", ReplyTest::StatusOk);
    EXPECT_TRUE(reply.unreadable());
    EXPECT_TRUE(reply.json().is_null());
}

TEST(ServerReply, ASiteIsJudgedByItsOwnReplyTest) {
    // One text passes for Profile and is refused for the next two sites, so the verdict hangs on
    // who asked. In the same way an empty array is a fine list for BalanceReport and OrderHistory
    // but unreadable for TransferChips.
    const std::string statusOnly = R"({"Status":"OK","Msg":"done"})";
    EXPECT_TRUE(ServerReply::forSite(RequestSite::Profile, statusOnly).passed());
    EXPECT_TRUE(ServerReply::forSite(RequestSite::PasswordUpdate, statusOnly).refused());
    EXPECT_TRUE(ServerReply::forSite(RequestSite::GameRead, statusOnly).refused());
    EXPECT_TRUE(ServerReply::forSite(RequestSite::BalanceReport, "[]").passed());
    EXPECT_TRUE(ServerReply::forSite(RequestSite::OrderHistory, "[]").passed());
    EXPECT_TRUE(ServerReply::forSite(RequestSite::TransferChips, "[]").unreadable());
}

TEST(ServerReply, ListRepliesKeepTheirRecords) {
    const ServerReply reply = ServerReply::read(R"([{"date":"2024-03-01"},{"date":"2024-03-02"}])",
                                                ReplyTest::StatusNotFail);
    // Asserted, because the lines below index into the array.
    ASSERT_TRUE(reply.json().is_array());
    EXPECT_EQ(reply.json().size(), 2u);
    EXPECT_EQ(reply.json()[1]["date"], "2024-03-02");
}

struct FieldCase {
    const char* what;
    // Pasted into the reply as it stands, so a text value brings its own quotes and a number has
    // none.
    std::string valueJson;
    std::optional<std::string> asText;
    std::optional<double> asNumber;
};

TEST(ServerReply, FieldsReadAsTextOrNumberWhicheverWayTheServerSentThem) {
    // The two readings are independent: the number 1500 and the text "1500" give the same pair. A
    // number must take up the whole text, so "15x" and " 15" read as text only, and "inf" is no
    // number either. A boolean, null or object gives neither.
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
        const ServerReply reply = ServerReply::read(
            R"({"Status":"OK","value":)" + c.valueJson + "}", ReplyTest::StatusOk);
        // Makes sure that an empty reading below comes from the value and not from a reply that
        // was turned down.
        ASSERT_TRUE(reply.passed());
        EXPECT_EQ(reply.text("value"), c.asText);
        EXPECT_EQ(reply.number("value"), c.asNumber);
    }
}

struct NumericTextCase {
    const char* text;
    std::optional<double> number;
};

// Read as the standard from_chars reads them, whichever standard library the client is built on.
TEST(ServerReply, NumericTextReadsAsFromCharsDoesWithoutTheLocale) {
    // 1e400 is too large for a double and 1e-400 too small, and both give nothing instead of
    // infinity or zero. 0e-400 is truly zero and 4e-320 is tiny but can still be held, so these
    // two are read. A leading plus, a decimal comma and a hex prefix are not taken, and "1e" fails
    // because its e is left over.
    const NumericTextCase cases[] = {
        {"1e-400", std::nullopt},
        {"-1e-400", std::nullopt},
        {"1e400", std::nullopt},
        {"0e-400", 0.0},
        {"0.000e5", 0.0},
        {"4e-320", 4e-320},
        {"1E3", 1000.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"+5", std::nullopt},
        {"1,5", std::nullopt},
        {"0x10", std::nullopt},
        {"nan", std::nullopt},
        {"1e", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Sent in quotes, since forms such as .5 and 5. are not allowed as bare JSON numbers.
        const ServerReply reply = ServerReply::read(
            std::string(R"({"Status":"OK","value":")") + c.text + R"("})", ReplyTest::StatusOk);
        EXPECT_EQ(reply.number("value"), c.number);
    }
}

TEST(ServerReply, AMissingFieldReadsAsNothing) {
    // An absent field reads just like one of the wrong kind, so callers have one empty case to
    // handle.
    const ServerReply reply = ServerReply::read(R"({"Status":"OK"})", ReplyTest::StatusOk);
    EXPECT_EQ(reply.text("balance"), std::nullopt);
    EXPECT_EQ(reply.number("balance"), std::nullopt);
}

}  // namespace roulette
