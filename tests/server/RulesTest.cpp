/*
 * Checks the text rules for names, mobile numbers, bet forms, dates and cookies by calling them
 * directly, with no server or store. The name and bet cases are tables of parameters, so a new
 * case is a new row. Bet cases go through one helper that starts from a complete form with nothing
 * staked and applies a few changes. A refused form must throw Refusal, while the date and cookie
 * readers answer bad input with a result that tests false.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "server/core/Form.h"
#include "server/core/Refusal.h"
#include "server/http/CookieHeader.h"
#include "server/rules/BetSubmission.h"
#include "server/rules/DateText.h"
#include "server/rules/NameRule.h"
#include "table/SlotCatalogue.h"

namespace roulette::server {
namespace {

// One text with the verdict expected from each of the two rules. The password rule is the wider
// one: no row is a valid user name without also being a valid password.
struct NameCase {
    std::string text;
    bool validPassword;
    bool validUserName;
};

class NameRules : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameRules, matchTheRegistrationRule) {
    EXPECT_EQ(NameRule::isValid(GetParam().text), GetParam().validPassword) << GetParam().text;
    EXPECT_EQ(NameRule::isValidUserName(GetParam().text), GetParam().validUserName)
        << GetParam().text;
}

// The first rows pin the limits: five characters pass and four fail, while "a" plus 20 letters
// (21) passes and "a" plus 21 (22) fails. The accented name takes 8 bytes for its 6 characters. In
// the overlong row the literal is split before "cd", because a hex escape takes in every hex digit
// that follows and would swallow both letters.
INSTANTIATE_TEST_SUITE_P(
    Texts, NameRules,
    ::testing::Values(NameCase{"abcde", true, true}, NameCase{"abcd", false, false},
                      NameCase{"1abcd", false, false}, NameCase{"ab-cd", false, false},
                      NameCase{"ab cd", false, false}, NameCase{"ab_cd", true, true},
                      NameCase{"ab.cd", true, true}, NameCase{"ab'cd", true, true},
                      NameCase{"a" + std::string(20, 'b'), true, true},
                      NameCase{"a" + std::string(21, 'b'), false, false},
                      NameCase{"J\xC3\xA9r\xC3\xB4me", true, true},  // accented letters
                      NameCase{"ab{cd}", true, false},               // braces: password only
                      NameCase{"abc~d", true, false}, NameCase{"abc@d", false, false},
                      NameCase{"abc\xC8\x80xy", false, false},  // U+0200, past the range
                      NameCase{"abc\xC3", false, false},        // cut UTF-8
                      NameCase{"ab\xC0\xAF"
                               "cd",
                               false, false},  // overlong solidus
                      NameCase{"'; DROP TABLE players; --", false, false},
                      // Controls, format characters and spaces other than U+0020 would let two
                      // names look alike: password only.
                      NameCase{"Davexwxqq\u00A0", true, false},  // no-break space (Zs)
                      NameCase{"Dave\u00ADxwxqq", true, false},  // soft hyphen (Cf)
                      NameCase{"Dave\x7Fxwxqq", true, false},    // DEL (Cc)
                      NameCase{"Dave\u0080xwxqq", true, false},  // C1 controls (Cc)
                      NameCase{"Dave\u0085xwxqq", true, false},
                      NameCase{"Dave\u009Fxwxqq", true, false},
                      NameCase{"Dave\u00A1xwxqq", true, true},  // printable neighbours stay
                      NameCase{"Dave\u00B7xwxqq", true, true},
                      NameCase{"Dave\u01FFxwxqq", true, true}));

// Nine and eleven digits mark the limits on both sides. The last text has the right length and
// would even parse as a number with an exponent, so a check by conversion alone would let it
// through.
TEST(MobileRule, wantsExactlyTenDigits) {
    EXPECT_TRUE(NameRule::isValidMobile("9876543210"));
    EXPECT_FALSE(NameRule::isValidMobile("987654321"));
    EXPECT_FALSE(NameRule::isValidMobile("98765432101"));
    EXPECT_FALSE(NameRule::isValidMobile("98765e3210"));
}

// Lists every wire slot at "0", because a form that lacks one is refused. The board-only splits
// are left out and total_bet is added by betForm.
std::vector<std::pair<std::string, std::string>> emptyBetFields() {
    std::vector<std::pair<std::string, std::string>> fields{
        {"run", "true"}, {"userid", "RP100001"}, {"gameid", "42"}, {"current_balance", "100"}};
    for (const BetSlot& slot : SlotCatalogue::wireSlots()) {
        fields.emplace_back(slot.key, "0");
    }
    return fields;
}

// Builds a form from the empty one: a known key gets the new value, an unknown key is appended,
// and "<missing>" removes the field. With {"red", "100"} the "0" of red becomes "100". The total
// is passed as text and never worked out here, so a case can send one that is wrong or not a
// number.
Form betForm(const std::vector<std::pair<std::string, std::string>>& changes,
             const std::string& total) {
    auto fields = emptyBetFields();
    for (const auto& change : changes) {
        const std::string& key = change.first;
        const std::string& value = change.second;
        auto found = std::find_if(fields.begin(), fields.end(),
                                  [&](const auto& field) { return field.first == key; });
        // This test comes first, so "<missing>" only works for a key that the empty form holds;
        // for any other key it would be sent as the value itself.
        if (found == fields.end()) {
            fields.emplace_back(key, value);
        } else if (value == "<missing>") {
            fields.erase(found);
        } else {
            found->second = value;
        }
    }
    fields.emplace_back("total_bet", total);
    return Form(fields);
}

// The total must cover all three stakes: 100 + 25 + 10 = 135.
TEST(BetSubmission, readsStakesOfWireSlotsAndTheTwoBoardOnlySplits) {
    auto submission = BetSubmission::fromForm(
        betForm({{"red", "100"}, {"split_1_2", "25"}, {"split_2_37", "10"}}, "135"));
    EXPECT_EQ(submission.gameId, 42);
    EXPECT_EQ(submission.stakes.on("red"), 100);
    EXPECT_EQ(submission.stakes.on("split_1_2"), 25);
    EXPECT_EQ(submission.stakes.on("split_2_37"), 10);
    EXPECT_EQ(submission.stakes.total(), 135);
}

TEST(BetSubmission, acceptsAnEmptyBoard) {
    EXPECT_EQ(BetSubmission::fromForm(betForm({}, "0")).stakes.total(), 0);
}

struct BadBet {
    std::string why;
    std::vector<std::pair<std::string, std::string>> changes;
    std::string total;
};

class BadBets : public ::testing::TestWithParam<BadBet> {};

TEST_P(BadBets, areRefused) {
    EXPECT_THROW(BetSubmission::fromForm(betForm(GetParam().changes, GetParam().total)), Refusal)
        << GetParam().why;
}

// Where a row is about the stake itself, the total mostly agrees with it, so that the sum is not
// what gets it refused: 7 against "7", or 5500 against "5500". The huge stake has 20 digits, more
// than a 64-bit integer holds, and must still end in a Refusal and not in another exception.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBets,
    ::testing::Values(BadBet{"not a multiple of 5", {{"pt17", "7"}}, "7"},
                      BadBet{"negative", {{"pt17", "-5"}}, "-5"},
                      BadBet{"fraction", {{"pt17", "5.5"}}, "5.5"},
                      BadBet{"not a number", {{"pt17", "five"}}, "5"},
                      BadBet{"empty stake", {{"pt17", ""}}, "0"},
                      BadBet{"above the largest stack", {{"pt17", "5500"}}, "5500"},
                      BadBet{"huge", {{"pt17", "99999999999999999999"}}, "5"},
                      BadBet{"total does not add up", {{"pt17", "5"}}, "10"},
                      BadBet{"board-only split missing from the total", {{"split_0_2", "5"}}, "0"},
                      BadBet{"unknown slot key", {{"pt38", "5"}}, "5"},
                      BadBet{"SQL in a key", {{"red'; DELETE FROM bets; --", "5"}}, "5"},
                      BadBet{"missing slot", {{"black", "<missing>"}}, "0"},
                      BadBet{"game id not a number", {{"gameid", "1 OR 1=1"}}, "0"},
                      BadBet{"no game id", {{"gameid", "<missing>"}}, "0"},
                      BadBet{"total not a number", {}, "lots"}));

// The range starts at midnight UTC in milliseconds and its end is exclusive, one day of 86,400,000
// ms later. 2024 is a leap year, yet February stops at 29. The added 3,723,000 ms are 1 hour, 2
// minutes and 3 seconds.
TEST(DateText, readsOnlyRealDays) {
    auto day = DateText::dayRange("2024-03-07");
    ASSERT_TRUE(day);
    EXPECT_EQ(day->first, 1709769600000);
    EXPECT_EQ(day->second - day->first, 86'400'000);
    for (const char* bad :
         {"2024-02-30", "2024-3-07", "2024-13-01", "07-03-2024", "", "2024-03-07x", "abcd-ef-gh"}) {
        EXPECT_FALSE(DateText::dayRange(bad)) << bad;
    }
    EXPECT_EQ(DateText::dateTime(1709769600000 + 3'723'000), "2024-03-07 01:02:03");
}

// The space before the semicolon is not part of the value, and a cookie whose name merely ends in
// the wanted one does not match.
TEST(CookieHeader, findsTheNamedCookieAmongOthers) {
    EXPECT_EQ(CookieHeader::value("a=1; roulette_session=abc ; b=2", "roulette_session"), "abc");
    EXPECT_EQ(CookieHeader::value("roulette_session=x", "roulette_session"), "x");
    EXPECT_FALSE(CookieHeader::value("xroulette_session=abc", "roulette_session"));
    EXPECT_FALSE(CookieHeader::value("", "roulette_session"));
}

}  // namespace
}  // namespace roulette::server
