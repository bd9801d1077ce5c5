/*
 * Checks chip transfers, account reports and store purchases through the server's HTTP endpoints,
 * running each test once for every kind of store. Fixtures give each test a new server with
 * players already logged in, so balances start from the sign-up bonus of 5000 and can be followed
 * by plain sums. Tests send form fields with a player's cookie and compare the JSON replies, then
 * confirm the effect through balances, order lists or counts read straight from the database.
 * Request ids run through both halves: a repeated id has to bring back the first answer without
 * moving chips again.
 */
#include <gtest/gtest.h>

#include <optional>

#include "server/rules/DateText.h"
#include "server/service/NumberedRequest.h"
#include "server/support/LedgerAudit.h"
#include "server/support/StoreKey.h"
#include "server/support/TestServer.h"

namespace roulette::server::test {
namespace {

const std::string kTransfer = "roulette/transfer_chips.php";
const std::string kReport = "roulette/bal_report.php";
const std::string kPurchase = "roulette/IAB_order_purchase.php";
const std::string kOrders = "roulette/IAB_order_histroy.php";
// Two well-formed ids of 32 lower-case hexadecimal digits; the tests only need them to differ.
const std::string kFirstId = "0123456789abcdef0123456789abcdef";
const std::string kSecondId = "fedcba9876543210fedcba9876543210";

// Takes the date from the server's clock, as tests may move that clock away from the host's. The
// first 10 characters of the date and time are the day, as in "2023-11-14".
std::string today(TestServer& server) {
    return DateText::dateTime(server.clock().nowMillis()).substr(0, 10);
}

// The base class is a parameter because some tests vary only the store and others pair the store
// with a test case. Either base supplies store(), from which the server is built.
template <typename OnStores>
class BankFixture : public OnStores {
  protected:
    void SetUp() override {
        alice_ = server_.registerAndLogin("alice");
        bob_ = server_.registerAndLogin("bobby");
    }
    nlohmann::json transfer(const std::string& receiver, const std::string& points,
                            const std::optional<std::string>& requestId = std::nullopt) {
        return transferFrom(alice_, receiver, points, requestId);
    }
    // Leaves the request_id field out altogether when no id is given. An empty string is sent as
    // an empty field, which the server has to refuse, so the two must not be confused.
    nlohmann::json transferFrom(const TestPlayer& sender, const std::string& receiver,
                                const std::string& points,
                                const std::optional<std::string>& requestId) {
        httplib::Params fields{{"sender", sender.pid}, {"receiver", receiver}, {"points", points}};
        if (requestId) {
            fields.emplace("request_id", *requestId);
        }
        return server_.post(kTransfer, fields, sender.cookie);
    }
    // Goes to the database without passing through an endpoint, to see rows that no reply shows,
    // such as kept answers.
    std::int64_t count(const std::string& sql) {
        return LedgerAudit(server_.location()).scalar(sql);
    }
    // Asks the server itself, with the player's own cookie, so it stays right after any mix of
    // transfers.
    std::int64_t balanceOf(const TestPlayer& player) {
        return server_.post("roulette/refresh_chips.php", {{"username", player.pid}},
                            player.cookie)["balance"];
    }

    TestServer server_{OnStores::store()};
    TestPlayer alice_;
    TestPlayer bob_;
};

class Bank : public BankFixture<OnEveryStore> {};

INSTANTIATE_TEST_SUITE_P(Stores, Bank, everyStore(), NamedByStore());

TEST_P(Bank, transferMovesChipsAndBothReportsShowIt) {
    // The leading zero is deliberate: "0250" has to be read as 250, giving 5000 - 250 = 4750 here
    // and 5250 for the receiver.
    auto reply = transfer(bob_.pid, "0250");
    EXPECT_EQ(reply["Status"], "OK");
    EXPECT_EQ(reply["balance"], 4750);
    EXPECT_EQ(balanceOf(bob_), 5250);

    auto sent =
        server_.post(kReport, {{"userid", alice_.pid}, {"rdate", today(server_)}}, alice_.cookie);
    ASSERT_TRUE(sent.is_array());
    // The sign-up bonus is the first entry and the transfer the second, each with the balance that
    // held right after it.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["trn_type"], "Sign-up bonus");
    EXPECT_EQ(sent[0]["bal"], 5000);
    EXPECT_EQ(sent[1]["type"], "Debit");
    EXPECT_EQ(sent[1]["from"], alice_.pid);
    EXPECT_EQ(sent[1]["to"], bob_.pid);
    EXPECT_EQ(sent[1]["amount"], 250);
    EXPECT_EQ(sent[1]["trn_type"], "Transfer");
    EXPECT_EQ(sent[1]["bal"], 4750);
    EXPECT_EQ(sent[1]["date"], DateText::dateTime(server_.clock().nowMillis()));

    auto received =
        server_.post(kReport, {{"userid", bob_.pid}, {"rdate", today(server_)}}, bob_.cookie);
    // The same transfer seen from the other side: the type turns to Credit and the balance is the
    // receiver's own.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1]["type"], "Credit");
    EXPECT_EQ(received[1]["from"], alice_.pid);
    EXPECT_EQ(received[1]["bal"], 5250);
}

// A receiver may be one of the placeholders <self> and <bob>, because the real pids are known only
// after SetUp() has registered the players, long after the cases are listed.
struct BadTransfer {
    std::string receiver;
    std::string points;
};

class BadTransfers : public BankFixture<OnEveryStoreWith<BadTransfer>> {};

TEST_P(BadTransfers, areRefusedAndMoveNothing) {
    std::string receiver = testCase().receiver == "<self>"  ? alice_.pid
                           : testCase().receiver == "<bob>" ? bob_.pid
                                                            : testCase().receiver;
    auto reply = transfer(receiver, testCase().points);
    EXPECT_EQ(reply["Status"], "fail");
    EXPECT_FALSE(reply["Msg"].get<std::string>().empty());
    // Both balances are checked, since a transfer that debits one side and then fails would
    // otherwise go unnoticed.
    EXPECT_EQ(balanceOf(alice_), 5000);
    EXPECT_EQ(balanceOf(bob_), 5000);
}

// Crosses every store with every case. The amount 5001 is one chip more than the sender owns,
// while 0, a negative number, a fraction and an exponent are refused for their form or range.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTransfers,
    ::testing::Combine(everyStore(),
                       ::testing::Values(BadTransfer{"", "10"}, BadTransfer{"RP999999", "10"},
                                         BadTransfer{"rp100002", "10"}, BadTransfer{"<self>", "10"},
                                         BadTransfer{"<bob>", "0"}, BadTransfer{"<bob>", "-10"},
                                         BadTransfer{"<bob>", "1.5"}, BadTransfer{"<bob>", "5001"},
                                         BadTransfer{"<bob>", "1e3"},
                                         BadTransfer{"' OR 1=1 --", "10"})),
    NamedByStore());

TEST_P(Bank, aRepeatedRequestIdIsAppliedOnceAndAnsweredWithTheFirstAnswer) {
    auto first = transfer(bob_.pid, "250", kFirstId);
    ASSERT_EQ(first["Status"], "OK") << first.dump();
    // Moves the balance between the two sends, to 4850. Only then can the repeated answer of 4750
    // be told from one computed afresh.
    transferFrom(bob_, alice_.pid, "100", std::nullopt);
    auto repeat = transfer(bob_.pid, "250", kFirstId);
    EXPECT_EQ(repeat, first);
    EXPECT_EQ(repeat["balance"], 4750) << "the balance of the first answer, not today's";
    EXPECT_EQ(balanceOf(alice_), 4850);
    EXPECT_EQ(balanceOf(bob_), 5150);
    // One transfer writes two ledger rows, +250 and -250, so a count of 1 for each shows that the
    // repeat added neither.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ledger WHERE kind = 'transfer' AND amount = 250"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ledger WHERE kind = 'transfer' AND amount = -250"), 1);

    // A new id is a new transfer, so 4850 - 250 = 4600.
    EXPECT_EQ(transfer(bob_.pid, "250", kSecondId)["balance"], 4600) << "another id, another one";
    // The other player uses an id already taken by the first, and it still counts as new: 5150 +
    // 250 - 10 = 5390.
    EXPECT_EQ(transferFrom(bob_, alice_.pid, "10", kFirstId)["balance"], 5390)
        << "each player numbers requests of his own";
}

TEST_P(Bank, withoutARequestIdTheSameTransferTwicePaysTwice) {
    EXPECT_EQ(transfer(bob_.pid, "250")["balance"], 4750);
    EXPECT_EQ(transfer(bob_.pid, "250")["balance"], 4500);
    EXPECT_EQ(balanceOf(bob_), 5500);
    // Without an id there is nothing to recognise a repeat by, so no answer is kept.
    EXPECT_EQ(count("SELECT COUNT(*) FROM request_replies"), 0);
}

TEST_P(Bank, aRefusedRequestKeepsNothingSoItsRetryIsJudgedAfresh) {
    auto refused = transfer(bob_.pid, "6000", kFirstId);
    EXPECT_EQ(refused["Status"], "fail");
    // Keeping the refusal would make it final for this id, even after the reason for it has gone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM request_replies"), 0);
    // Raises the sender's balance to 6000, exactly the sum asked for, so the retry with the same
    // id succeeds and leaves 0. The receiver ends with 5000 - 1000 + 6000 = 10000.
    transferFrom(bob_, alice_.pid, "1000", std::nullopt);
    auto retried = transfer(bob_.pid, "6000", kFirstId);
    EXPECT_EQ(retried["Status"], "OK") << retried.dump();
    EXPECT_EQ(retried["balance"], 0);
    EXPECT_EQ(balanceOf(bob_), 10000);
}

TEST_P(Bank, answersAreForgottenADayLaterAtTheNextNumberedRequest) {
    transfer(bob_.pid, "10", kFirstId);
    server_.clock().advance(NumberedRequest::kKeptMs - 1);
    // One millisecond before the limit the repeat still gets 4990; a second transfer would have
    // given 4980.
    EXPECT_EQ(transfer(bob_.pid, "10", kFirstId)["balance"], 4990) << "still kept";
    // The answer is now kKeptMs + 1 old, counted from the first request. The repeat in between
    // must not have renewed it, or two rows would be found below.
    server_.clock().advance(2);
    alice_ = server_.logIn("alice");
    EXPECT_EQ(transfer(bob_.pid, "10", kSecondId)["balance"], 4980);
    // The numbered request just made cleared the old answer and left its own, hence a single row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM request_replies"), 1);
    // The first id is no longer known, so this moves chips again: 4980 - 10 = 4970.
    EXPECT_EQ(transfer(bob_.pid, "10", kFirstId)["balance"], 4970) << "a new request now";
}

class MalformedRequestIds : public BankFixture<OnEveryStoreWith<std::string>> {};

TEST_P(MalformedRequestIds, areRefusedAndMoveNothing) {
    auto reply = transfer(bob_.pid, "10", testCase());
    EXPECT_EQ(reply["Status"], "fail");
    EXPECT_EQ(reply["Msg"], "The request id must be 32 lower-case hexadecimal digits.");
    EXPECT_EQ(balanceOf(alice_), 5000);
    EXPECT_EQ(count("SELECT COUNT(*) FROM request_replies"), 0);
}

// Each value breaks one rule: empty, upper case, 31 digits, 33 digits, or the right length with a
// letter past f, a space or a hyphen in it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedRequestIds,
    ::testing::Combine(everyStore(),
                       ::testing::Values("", "0123456789ABCDEF0123456789ABCDEF", kFirstId.substr(1),
                                         kFirstId + "0", "g123456789abcdef0123456789abcdef",
                                         " 123456789abcdef0123456789abcdef",
                                         "0123456789abcdef-123456789abcdef")),
    NamedByStore());

TEST_P(Bank, reportsOfOtherDaysAndBadDates) {
    auto empty =
        server_.post(kReport, {{"userid", alice_.pid}, {"rdate", "2001-01-01"}}, alice_.cookie);
    // A valid day without entries gives an empty array, not a failure, so a client can tell it
    // from a bad date.
    EXPECT_TRUE(empty.is_array());
    EXPECT_TRUE(empty.empty());
    // 31 February has the right form but is no day of the calendar, so checking the pattern alone
    // would let it through. Both reports have to refuse it.
    for (const auto& path : {kReport, kOrders}) {
        auto bad =
            server_.post(path, {{"userid", alice_.pid}, {"rdate", "2024-02-31"}}, alice_.cookie);
        EXPECT_EQ(bad["Status"], "fail");
        EXPECT_TRUE(bad["Msg"].is_string());
    }
}

class Store : public OnEveryStore {
  protected:
    void SetUp() override { player_ = server_.registerAndLogin("buyer"); }

    // Builds a complete purchase report that the server should accept. The signature covers six
    // values joined by line breaks: order id, item id, item type, purchase time, token and
    // payload. Fields such as title, price, status and userid are not part of the signed text.
    httplib::Params purchase(const std::string& orderId, const std::string& itemId) {
        httplib::Params fields{{"run", "true"},
                               {"userid", player_.pid},
                               {"developerPayload", "payload-1"},
                               {"itemid", itemId},
                               {"itemType", "inapp"},
                               {"orderId", orderId},
                               {"title", "Gold Pack"},
                               {"description", "You can get 140 virtual chips to play."},
                               {"price", "200"},
                               {"status", "success"},
                               {"purchaseTime", "1700000000123"},
                               {"purchaseToken", "token-" + orderId}};
        std::string text =
            orderId + "\n" + itemId + "\ninapp\n1700000000123\ntoken-" + orderId + "\npayload-1";
        fields.emplace("signature", key_.signBase64(text));
        return fields;
    }
    // Replaces a field or adds one that is missing. The parameters are a multimap, so without the
    // erase both the old and the new value would be sent.
    static httplib::Params with(httplib::Params fields, const std::string& key,
                                const std::string& value) {
        fields.erase(key);
        fields.emplace(key, value);
        return fields;
    }
    // Puts the sending player's pid into the fields. The signature does not cover userid, so it
    // still fits when another player sends the same purchase.
    nlohmann::json send(const httplib::Params& fields, const TestPlayer& player) {
        return server_.post(kPurchase, with(fields, "userid", player.pid), player.cookie);
    }

    // Has to stand before server_, whose configuration reads the public key while it is being
    // constructed; members are initialised in the order of their declaration.
    StoreKey key_;
    TestServer server_{GetParam(), [this](ServerConfig& config) {
                           config.storeKeyBase64 = key_.publicKeyBase64();
                       }};
    TestPlayer player_;
};

TEST_P(Store, aSignedPurchaseCreditsThePackageOnceAndShowsInTheHistory) {
    auto bought = send(purchase("GPA.1", "gold_pack"), player_);
    EXPECT_EQ(bought["Status"], "OK") << bought.dump();
    // The gold pack brings 140 chips: 5000 + 140 = 5140.
    EXPECT_EQ(bought["balance"], 5140);

    auto replay = send(purchase("GPA.1", "gold_pack"), player_);
    EXPECT_EQ(replay["Status"], "fail");
    TestPlayer thief = server_.registerAndLogin("thief");
    // The order belongs to the purchase and not to the player, so a credited one cannot be used
    // again from another account.
    EXPECT_EQ(send(purchase("GPA.1", "gold_pack"), thief)["Status"], "fail");

    auto orders =
        server_.post(kOrders, {{"userid", player_.pid}, {"rdate", today(server_)}}, player_.cookie);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["title"], "Gold Pack");
    EXPECT_EQ(orders[0]["orderId"], "GPA.1");
    EXPECT_EQ(orders[0]["price"], "200");
    EXPECT_EQ(orders[0]["date_time"], DateText::dateTime(server_.clock().nowMillis()));
    EXPECT_EQ(server_.post("roulette/refresh_chips.php", {{"username", player_.pid}},
                           player_.cookie)["balance"],
              5140);
}

TEST_P(Store, aRetriedReportWithItsRequestIdGetsTheFirstAnswer) {
    // The request id is added after signing, which works because the signed text does not contain
    // it.
    auto report = with(purchase("GPA.5", "gold_pack"), "request_id", kFirstId);
    auto first = send(report, player_);
    ASSERT_EQ(first["Status"], "OK") << first.dump();
    EXPECT_EQ(send(report, player_), first);
    // Under a new id the report is judged afresh and meets the rule that an order is credited
    // once. The balance of 5140 confirms a single credit over all three sends.
    auto renumbered = send(with(report, "request_id", kSecondId), player_);
    EXPECT_EQ(renumbered["Msg"], "This order has been credited already.");
    EXPECT_EQ(server_.post("roulette/refresh_chips.php", {{"username", player_.pid}},
                           player_.cookie)["balance"],
              5140);
}

TEST_P(Store, aRequestIdSentBeforeToAnotherEndpointIsRefused) {
    TestPlayer friendOf = server_.registerAndLogin("friend");
    auto transferred = server_.post(kTransfer,
                                    {{"sender", player_.pid},
                                     {"receiver", friendOf.pid},
                                     {"points", "5"},
                                     {"request_id", kFirstId}},
                                    player_.cookie);
    ASSERT_EQ(transferred["Status"], "OK");
    // The purchase is well signed and its order is new, so the id already used for a transfer is
    // the only reason to refuse it. Answering with the kept transfer reply would wrongly tell the
    // client that the purchase had gone through.
    auto report = send(with(purchase("GPA.6", "gold_pack"), "request_id", kFirstId), player_);
    EXPECT_EQ(report["Status"], "fail");
    EXPECT_EQ(report["Msg"], "This request id was sent with another request.");
    EXPECT_EQ(
        server_.post(kOrders, {{"userid", player_.pid}, {"rdate", today(server_)}}, player_.cookie)
            .size(),
        0u);
}

TEST_P(Store, forgedPurchasesAreRefused) {
    StoreKey otherKey;
    auto genuine = purchase("GPA.2", "bronze_pack");
    // Every entry changes one field of a genuine purchase. The changed item, order and token no
    // longer match the signature, and the foreign key signs exactly the right text. The failed
    // status is outside the signed text, so it has to be refused by a check of its own. The last
    // entry puts the separator itself into the order id.
    std::vector<httplib::Params> forgeries{
        with(genuine, "itemid", "platinum_pack"),
        with(genuine, "orderId", "GPA.3"),
        with(genuine, "purchaseToken", "another"),
        with(genuine, "signature",
             otherKey.signBase64("GPA.2\nbronze_pack\ninapp\n1700000000123"
                                 "\ntoken-GPA.2\npayload-1")),
        with(genuine, "signature", "not base64 at all!"),
        with(genuine, "signature", ""),
        with(genuine, "status", "failed"),
        with(genuine, "orderId", "GPA.2\nbronze_pack"),
    };
    for (const auto& forged : forgeries) {
        auto reply = send(forged, player_);
        EXPECT_EQ(reply["Status"], "fail");
        EXPECT_TRUE(reply["Msg"].is_string());
    }
    // Signed correctly with the server's key, so the refusal comes from the item id, which names
    // no package.
    auto unknown = purchase("GPA.4", "mystery_pack");
    EXPECT_EQ(send(unknown, player_)["Status"], "fail");
    EXPECT_EQ(
        server_.post(kOrders, {{"userid", player_.pid}, {"rdate", today(server_)}}, player_.cookie)
            .size(),
        0u);
    // The refused attempts must not have used up order GPA.2. The genuine purchase is still
    // credited, 5000 + 35 = 5035 for the bronze pack.
    EXPECT_EQ(send(genuine, player_)["balance"], 5035);
}

INSTANTIATE_TEST_SUITE_P(Stores, Store, everyStore(), NamedByStore());

// Has no server member, because the server of the Store fixture is configured with a key, and here
// it has to start without one.
class StoreWithoutKey : public OnEveryStore {};

INSTANTIATE_TEST_SUITE_P(Stores, StoreWithoutKey, everyStore(), NamedByStore());

TEST_P(StoreWithoutKey, refusesEveryPurchase) {
    TestServer server(GetParam());
    TestPlayer player = server.registerAndLogin("buyer");
    auto reply = server.post(kPurchase,
                             {{"userid", player.pid}, {"itemid", "gold_pack"}, {"signature", "x"}},
                             player.cookie);
    EXPECT_EQ(reply["Status"], "fail");
    // The request lacks most fields and its signature is no real one, so checking the text shows
    // that the missing key is reported ahead of those errors.
    EXPECT_EQ(reply["Msg"], "Purchases are not available on this server.");
}

}  // namespace
}  // namespace roulette::server::test
