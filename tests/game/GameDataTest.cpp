/*
 * Checks how a game reply in JSON becomes a GameData value and how number keys are read. The tests
 * start from one well-formed reply, change a field or two, and pass the serialized text through
 * ServerReply into the reader. A reply with a missing or unreadable required field gives no value
 * at all, whereas a missing slot amount counts as zero.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/GameData.h"
#include "game/NumberKey.h"
#include "net/ServerReply.h"

namespace roulette {
namespace {

// A complete reply that mixes JSON numbers with numbers sent as text: gameid is a number,
// prev_gameid a string. Returned by value, so a test can alter its copy freely.
nlohmann::json formA() {
    return {{"Status", "OK"},       {"Msg", "Current game data"},
            {"gameid", 5001},       {"prev_gameid", "5000"},
            {"roulette_timer", 42}, {"balance", "1250.5"},
            {"pwinkey", "pt37"},    {"roulette_history", {"pt37", "pt1"}},
            {"red", "25"},          {"pt17", 100}};
}

// Serializes the reply first, so the test covers the parsing of text as well as the reading of
// fields.
std::optional<GameData> read(const nlohmann::json& reply) {
    return GameData::read(ServerReply::forSite(RequestSite::GameRead, reply.dump()));
}

TEST(GameDataTest, ReadsNumbersSentAsNumbersOrAsTexts) {
    auto data = read(formA());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->form, GameDataForm::CurrentGame);
    EXPECT_EQ(data->gameid, "5001");
    EXPECT_EQ(data->prevGameid, "5000");
    EXPECT_DOUBLE_EQ(data->timer, 42);
    EXPECT_DOUBLE_EQ(data->balance, 1250.5);
    EXPECT_FALSE(data->cwinkey);
    // formA carries no bidin_current, and an absent flag reads as false.
    EXPECT_FALSE(data->bidInCurrent);
    ASSERT_EQ(data->slotAmounts.size(), 159u);
    // Amounts sit at the slot's position in wire order, not at its number: pt17 is at 20 and red
    // at 157.
    EXPECT_DOUBLE_EQ(data->slotAmounts[20], 100);
    EXPECT_DOUBLE_EQ(data->slotAmounts[157], 25);
    EXPECT_DOUBLE_EQ(data->slotAmounts[0], 0) << "a missing slot reads as no amount";
}

TEST(GameDataTest, TellsTheHeldWinFormByItsMessage) {
    nlohmann::json reply = formA();
    reply["Msg"] = "Previous game win but not take";
    EXPECT_EQ(read(reply)->form, GameDataForm::PreviousWinHeld);
}

// Spoils one field at a time, so a refusal can be traced to that field.
TEST(GameDataTest, AReplyOfTheWrongShapeIsNotRead) {
    struct Case {
        const char* why;
        const char* key;
        nlohmann::json value;
    };
    const Case cases[] = {
        {"no game id", "gameid", nullptr},     {"clock not a number", "roulette_timer", "soon"},
        {"no balance", "balance", nullptr},    {"history not a list", "roulette_history", "pt3"},
        {"slot not a number", "pt17", "lots"}, {"bet flag unreadable", "bidin_current", "maybe"},
    };
    for (const Case& c : cases) {
        nlohmann::json reply = formA();
        // A null value in the table stands for removing the key, which is how the missing-field
        // cases are expressed.
        if (c.value.is_null()) {
            reply.erase(c.key);
        } else {
            reply[c.key] = c.value;
        }
        EXPECT_FALSE(read(reply)) << c.why;
    }
}

TEST(GameDataTest, BetFlagsComeInSeveralSpellings) {
    // The pair type is spelled out so that the left side stays a JSON value of its own kind; true,
    // 1 and "1" reach the reader as different types.
    for (const auto& [value, expected] :
         std::vector<std::pair<nlohmann::json, bool>>{{true, true},
                                                      {false, false},
                                                      {1, true},
                                                      {0, false},
                                                      {"true", true},
                                                      {"1", true},
                                                      {"false", false}}) {
        nlohmann::json reply = formA();
        reply["bidin_current"] = value;
        EXPECT_EQ(read(reply)->bidInCurrent, expected) << value.dump();
    }
}

TEST(NumberKeyTest, ReadsKeysAsTheGameDoes) {
    struct Case {
        const char* key;
        unsigned number;
        const char* shown;
    };
    // pt37 has the number 37 but is displayed as 00. A repeated prefix is dropped, so ptpt5 gives
    // 5, and a key without a number gives 0 while its text is displayed unchanged.
    for (Case c : {Case{"pt17", 17, "17"}, Case{"pt37", 37, "00"}, Case{"pt0", 0, "0"},
                   Case{"ptpt5", 5, "5"}, Case{"x", 0, "x"}, Case{"", 0, ""}}) {
        EXPECT_EQ(NumberKey::read(c.key), c.number) << c.key;
        EXPECT_EQ(NumberKey::displayText(c.key), c.shown) << c.key;
    }
}

}  // namespace
}  // namespace roulette
