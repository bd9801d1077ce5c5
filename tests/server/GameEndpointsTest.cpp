/*
 * Plays the game's read, write, winread and take calls against a server whose clock the tests set,
 * on each kind of store. A test moves the clock to a chosen number of seconds before a game's end,
 * posts as a logged-in player and checks the JSON reply. Drawn numbers are taken from the server's
 * own draw, so a test can bet to win or to lose. Most state lives in the fixture: the server, one
 * player and the game that was made current in SetUp.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "server/support/BetForm.h"
#include "server/support/LoopbackClient.h"
#include "server/support/TestServer.h"
#include "table/SlotCatalogue.h"

namespace roulette::server::test {
namespace {

const std::string kRead = "roulette/flashreader/roulette_read.php";
const std::string kWrite = "roulette/flashreader/roulette_write.php";
const std::string kWinRead = "roulette/flashreader/roulette_winread.php";
const std::string kTake = "roulette/flashreader/roulette_take.php";

// Turns the hex text back into bytes before hashing, since the published hash covers the raw seed
// and not its text. The text must have an even number of digits.
std::string sha256OfHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    unsigned char digest[32];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    char out[65];
    for (unsigned i = 0; i < length; ++i) {
        // Each call writes two digits and a terminating zero, which the next call overwrites. The
        // last zero lands in out[64], hence the 65 chars.
        std::snprintf(out + 2 * i, 3, "%02x", digest[i]);
    }
    return std::string(out, 64);
}

class GameEndpoints : public OnEveryStore {
  protected:
    void SetUp() override {
        // The game after the current one is used, so that its mark of 60 seconds left still lies
        // ahead of the clock.
        game_ = server_.currentGame() + 1;
        server_.moveTo(game_, 60);
        player_ = server_.registerAndLogin("player");
    }

    nlohmann::json read() {
        return server_.post(kRead, {{"run", "true"}, {"userid", player_.pid}}, player_.cookie);
    }
    nlohmann::json bet(const std::map<std::string, std::int64_t>& stakes, std::int64_t game) {
        return server_.post(kWrite, BetForm::fields(player_.pid, game, stakes), player_.cookie);
    }
    nlohmann::json gameCall(const std::string& path, std::int64_t game) {
        return server_.post(
            path, {{"run", "true"}, {"userid", player_.pid}, {"gameid", std::to_string(game)}},
            player_.cookie);
    }
    // Looks the number up inside the server, so a test knows it before any reply may tell it.
    unsigned numberOf(std::int64_t game) { return server_.server().draw().number(game); }
    std::string keyOf(std::int64_t game) { return "pt" + std::to_string(numberOf(game)); }
    // A game ahead whose number is, or is not, the one asked for.
    std::int64_t nextGameWhere(bool wanted, unsigned number) {
        std::int64_t game = game_ + 1;
        // Goes on while the match differs from what is wanted. With false and 0 it skips games
        // that draw 0, so a stake on pt0 in the game returned is sure to lose. The search starts
        // after game_, so the result is a game still to come.
        while ((numberOf(game) == number) != wanted) {
            ++game;
        }
        return game;
    }

    TestServer server_{GetParam()};
    std::int64_t game_ = 0;
    TestPlayer player_;
};

INSTANTIATE_TEST_SUITE_P(Stores, GameEndpoints, everyStore(), NamedByStore());

TEST_P(GameEndpoints, gameDataDescribesTheRunningGame) {
    auto data = read();
    EXPECT_EQ(data["Status"], "OK");
    EXPECT_EQ(data["Msg"], "Current game data");
    EXPECT_EQ(data["gameid"], std::to_string(game_));
    EXPECT_EQ(data["prev_gameid"], std::to_string(game_ - 1));
    EXPECT_EQ(data["roulette_timer"], 60);
    EXPECT_EQ(data["balance"], 5000);
    EXPECT_EQ(data["bidin_current"], false);
    EXPECT_EQ(data["total_bet"], 0);
    EXPECT_EQ(data["wins_amount"], 0);
    EXPECT_EQ(data["pwinkey"], keyOf(game_ - 1));
    ASSERT_EQ(data["roulette_history"].size(), 7u);
    // The history runs from newest to oldest and starts with the previous game, as the running one
    // has no number to show yet.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(data["roulette_history"][i], keyOf(game_ - 1 - i));
    }
    for (const BetSlot& slot : SlotCatalogue::wireSlots()) {
        EXPECT_EQ(data[slot.key], 0) << slot.key;
    }
    // The seed must stay hidden as well as the number, because the number can be worked out from
    // it.
    EXPECT_FALSE(data.contains("cwinkey"));
    EXPECT_FALSE(data.contains("seed"));
    EXPECT_EQ(sha256OfHex(data["prev_seed"]), server_.server().draw().seedHashHex(game_ - 1));
}

TEST_P(GameEndpoints, anAcceptedBetIsDebitedOnceAndRestoredByTheGameData) {
    auto accepted = bet({{"pt17", 5}, {"red", 10}}, game_);
    EXPECT_EQ(accepted["Status"], "OK") << accepted.dump();
    // 5000 - 5 - 10 = 4985.
    EXPECT_EQ(accepted["balance"], 4985);

    auto data = read();
    EXPECT_EQ(data["bidin_current"], true);
    EXPECT_EQ(data["total_bet"], 15);
    EXPECT_EQ(data["pt17"], 5);
    EXPECT_EQ(data["red"], 10);
    EXPECT_EQ(data["black"], 0);
    EXPECT_EQ(data["balance"], 4985);

    // A player has one bet per game: a second one is refused even on another slot, and the balance
    // stays as it was.
    auto again = bet({{"pt18", 5}}, game_);
    EXPECT_EQ(again["Status"], "fail");
    EXPECT_EQ(read()["balance"], 4985);
}

TEST_P(GameEndpoints, betsAreTakenUntilTenSecondsAreLeftAndNeverAfter) {
    server_.moveTo(game_, 15);  // the client's cut-off submission
    EXPECT_EQ(bet({{"pt1", 5}}, game_)["Status"], "OK");

    // A second player is needed because the first already has a bet in this game, which would be
    // refused for that reason and prove nothing about the close.
    TestPlayer late = server_.registerAndLogin("latecomer");
    // Exactly 10 seconds left already counts as closed.
    server_.moveTo(game_, 10);
    auto refused =
        server_.post(kWrite, BetForm::fields(late.pid, game_, {{"pt1", 5}}), late.cookie);
    EXPECT_EQ(refused["Status"], "fail");
    EXPECT_EQ(refused["Msg"], "Betting for this game is closed.");
    EXPECT_EQ(server_.post(kRead, {{"run", "true"}, {"userid", late.pid}}, late.cookie)["balance"],
              5000);
}

TEST_P(GameEndpoints, betsForAStaleOrFutureGameOrAboveTheBalanceAreRefused) {
    EXPECT_EQ(bet({{"pt1", 5}}, game_ - 1)["Status"], "fail");
    EXPECT_EQ(bet({{"pt1", 5}}, game_ + 1)["Status"], "fail");
    // The three stakes come to 16485 against a balance of 5000. The bet is refused as a whole, so
    // no part of it is recorded or debited.
    std::map<std::string, std::int64_t> tooMuch;
    for (const char* key : {"red", "black", "odd"}) {
        tooMuch[key] = 5495;
    }
    auto refused = bet(tooMuch, game_);
    EXPECT_EQ(refused["Msg"], "Insufficient balance.");
    EXPECT_EQ(read()["bidin_current"], false);
    EXPECT_EQ(read()["balance"], 5000);
}

TEST_P(GameEndpoints, theNumberIsGivenOnlyOnceBettingHasClosed) {
    // Kept from while betting is open, to be compared with the seed revealed after the close.
    std::string announcedHash = read()["seed_hash"];
    auto early = gameCall(kWinRead, game_);
    EXPECT_EQ(early["Status"], "fail");
    EXPECT_FALSE(early.contains("cwinkey"));
    EXPECT_EQ(gameCall(kWinRead, game_ + 1)["Status"], "fail");

    // One millisecond before the close the number must still be withheld, by the read call as
    // well.
    server_.moveTo(game_, 10.001);
    EXPECT_EQ(gameCall(kWinRead, game_)["Status"], "fail");
    EXPECT_FALSE(read().contains("cwinkey"));

    server_.moveTo(game_, 5);
    auto drawn = gameCall(kWinRead, game_);
    EXPECT_EQ(drawn["Status"], "OK");
    EXPECT_EQ(drawn["gameid"], std::to_string(game_));
    EXPECT_EQ(drawn["cwinkey"], keyOf(game_));
    // The revealed seed hashes to the value announced earlier, which shows that the number was
    // fixed before bets closed.
    EXPECT_EQ(sha256OfHex(drawn["seed"]), announcedHash);
    EXPECT_EQ(drawn["current_win_status"], "No bet");
    EXPECT_EQ(drawn["bidin_current"], false);
    EXPECT_EQ(read()["cwinkey"], keyOf(game_));
}

TEST_P(GameEndpoints, noGameAheadHasItsNumberToldHoweverFarAhead) {
    // The huge ids test the arithmetic: with games of 95,000 ms, game 100000000000000 would start
    // at 9.5e18 ms, beyond the 64-bit limit of about 9.22e18. A start time that wrapped round
    // could make a far game look already drawn.
    for (const std::string& ahead : {std::to_string(game_ + 1), std::string("100000000000000"),
                                     std::string("999999999999999")}) {
        auto reply =
            server_.post(kWinRead, {{"run", "true"}, {"userid", player_.pid}, {"gameid", ahead}},
                         player_.cookie);
        EXPECT_EQ(reply["Status"], "fail") << ahead;
        EXPECT_FALSE(reply.contains("cwinkey")) << ahead;
    }
}

TEST_P(GameEndpoints, aWinIsHeldUntilTakenAndPaidOnce) {
    // A game that draws 0 is avoided, because the winning stake and the losing one would then
    // share the key pt0.
    std::int64_t game = nextGameWhere(false, 0);
    unsigned number = numberOf(game);
    server_.moveTo(game, 30);
    ASSERT_EQ(bet({{"pt" + std::to_string(number), 10}, {"pt0", 5}}, game)["Status"], "OK");

    server_.moveTo(game, 5);
    auto result = gameCall(kWinRead, game);
    // The winning number returns 36 times its stake, 36 * 10 = 360 with the stake included, and
    // the 5 on pt0 is lost.
    EXPECT_EQ(result["cur_m_win_point"], 360);
    EXPECT_EQ(result["current_win_status"], "Win");
    EXPECT_EQ(result["bidin_current"], true);

    server_.moveTo(game + 1, 76);  // the board is back after the spin
    // While a win is waiting, the reply names the new game but shows the stakes, total and win of
    // the previous one. The balance stays at 4985 until the take adds the 360.
    auto held = read();
    EXPECT_EQ(held["Msg"], "Previous game win but not take");
    EXPECT_EQ(held["take"], 1);
    EXPECT_EQ(held["gameid"], std::to_string(game + 1));
    EXPECT_EQ(held["prev_gameid"], std::to_string(game));
    EXPECT_EQ(held["pwinkey"], "pt" + std::to_string(number));
    EXPECT_EQ(held["wins_amount"], 360);
    EXPECT_EQ(held["total_bet"], 15);
    EXPECT_EQ(held["pt0"], 5);
    EXPECT_EQ(held["balance"], 4985);

    auto taken = gameCall(kTake, game);
    EXPECT_EQ(taken["Status"], "OK");
    EXPECT_EQ(taken["balance"], 4985 + 360);
    // A retry after a lost reply gets the same answer and is not paid again.
    auto twice = gameCall(kTake, game);
    EXPECT_EQ(twice["Status"], "OK");
    EXPECT_EQ(twice["balance"], 4985 + 360);
    auto after = read();
    EXPECT_EQ(after["Msg"], "Current game data");
    EXPECT_EQ(after["balance"], 4985 + 360);
}

TEST_P(GameEndpoints, aLostBetHoldsNothingToTake) {
    std::int64_t game = nextGameWhere(false, 0);
    server_.moveTo(game, 30);
    ASSERT_EQ(bet({{"pt0", 5}}, game)["Status"], "OK");
    server_.moveTo(game, 5);
    auto result = gameCall(kWinRead, game);
    EXPECT_EQ(result["cur_m_win_point"], 0);
    EXPECT_EQ(result["current_win_status"], "Lose");
    server_.moveTo(game + 1, 75);
    EXPECT_EQ(read()["Msg"], "Current game data");
    // Taking a lost game fails, whereas repeating the take of a won game succeeds without paying
    // again.
    EXPECT_EQ(gameCall(kTake, game)["Status"], "fail");
    EXPECT_EQ(read()["balance"], 4995);
}

TEST_P(GameEndpoints, anEmptyCutOffSubmissionIsAnsweredButRecordsNoBet) {
    // With no stakes there is nothing to debit, so the reply is OK with the full balance and the
    // player still counts as not having bet.
    auto reply = bet({}, game_);
    EXPECT_EQ(reply["Status"], "OK");
    EXPECT_EQ(reply["balance"], 5000);
    EXPECT_EQ(read()["bidin_current"], false);
}

TEST_P(GameEndpoints, twoServersOnOneDatabaseAgreeOnTheGameAndItsBets) {
    ServerConfig config;
    // Port 0 lets the system choose a free port, which start() returns.
    config.port = 0;
    config.databasePath = server_.location();
    config.passwordCost = PasswordCost::minimum();
    // Both servers run on the same test clock, so any disagreement about the game comes from what
    // they store or compute and not from the time.
    RouletteServer second(config, server_.clock());
    int port = second.start();
    ASSERT_EQ(bet({{"pt17", 5}}, game_)["Status"], "OK");

    LoopbackClient client(port);
    // The cookie was issued by the first server, so the second must recognise a session it did not
    // create.
    auto result = client.Post("/" + kRead, httplib::Headers{{"Cookie", player_.cookie}},
                              httplib::Params{{"run", "true"}, {"userid", player_.pid}});
    ASSERT_TRUE(result);
    auto there = nlohmann::json::parse(result->body);
    auto here = read();
    for (const char* field : {"gameid", "seed_hash", "roulette_history", "pt17", "balance"}) {
        EXPECT_EQ(there[field], here[field]) << field;
    }
    // Agreement on a number not yet drawn shows that both servers draw from the same secret.
    EXPECT_EQ(second.draw().number(game_), numberOf(game_));

    // Another game length on the same database is refused when the server is constructed, since
    // the two servers would otherwise number the games differently.
    config.timing.gameSeconds = 100;
    EXPECT_THROW(RouletteServer(config, server_.clock()), std::runtime_error);
}

}  // namespace
}  // namespace roulette::server::test
