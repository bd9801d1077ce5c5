/*
 * Tests the endpoint that signs purchases with a sandbox store key, on servers started inside the
 * test process. The fixture writes a key file, starts a server that uses it and logs one player
 * in; the tests then ask for signatures and report the signed purchase. Further tests cover a
 * server without such a key, which has no endpoint, and keys that keep the server from starting.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "server/support/StoreKey.h"
#include "server/support/TestServer.h"
#include "support/TempDir.h"

namespace roulette::server::test {
namespace {

using std::filesystem::perms;

const std::string kSign = "roulette/sandbox_sign.php";
const std::string kPurchase = "roulette/IAB_order_purchase.php";
const std::string kBalance = "roulette/refresh_chips.php";
constexpr perms kOwnerOnly = perms::owner_read | perms::owner_write;

// The six fields that the signature covers. The token is derived from the order id, so two orders
// never share one.
httplib::Params signedFields(const std::string& orderId) {
    return {{"orderId", orderId},
            {"itemid", "gold_pack"},
            {"itemType", "inapp"},
            {"purchaseTime", "1700000000123"},
            {"purchaseToken", "token-" + orderId},
            {"developerPayload", "payload-1"}};
}

// Params is a multimap, so emplace alone would leave the old value beside the new one. The fields
// are taken by value and the caller's set stays as it was.
httplib::Params with(httplib::Params fields, const std::string& key, const std::string& value) {
    fields.erase(key);
    fields.emplace(key, value);
    return fields;
}

// The order of the members matters: the server's configuration uses the directory, the key and the
// log stream while server_ is being constructed, so they are declared before it and are destroyed
// after it.
class SandboxSigning : public OnEveryStore {
  protected:
    void SetUp() override { player_ = server_.registerAndLogin("sandy"); }

    nlohmann::json sign(const httplib::Params& fields) {
        return server_.post(kSign, with(fields, "userid", player_.pid), player_.cookie);
    }

    TempDir directory_;
    StoreKey key_;
    std::ostringstream logged_;
    TestServer server_{GetParam(), [this](ServerConfig& config) {
                           const auto file = directory_.path() / "sandbox-store-key.pem";
                           key_.writePrivatePem(file, kOwnerOnly);
                           config.sandboxStoreKeyFile = file.string();
                           config.log = std::make_shared<ServerLog>(logged_);
                       }};
    TestPlayer player_;
};

INSTANTIATE_TEST_SUITE_P(Stores, SandboxSigning, everyStore(), NamedByStore());

// The signed text is the six values in a fixed order, joined by newlines with none at the end. A
// new player has 5000 chips, so the balance of 5140 means 140 from the pack. Reporting the same
// purchase again fails and leaves the balance at 5140.
TEST_P(SandboxSigning, aPurchaseItSignsIsCreditedOnce) {
    auto signature = sign(signedFields("GPA.7"));
    ASSERT_EQ(signature["Status"], "OK") << signature.dump();
    EXPECT_EQ(signature["signature"],
              key_.signBase64("GPA.7\ngold_pack\ninapp\n1700000000123\ntoken-GPA.7\npayload-1"));

    httplib::Params report = signedFields("GPA.7");
    report.emplace("userid", player_.pid);
    report.emplace("status", "success");
    report.emplace("signature", signature["signature"].get<std::string>());
    auto credited = server_.post(kPurchase, report, player_.cookie);
    EXPECT_EQ(credited["Status"], "OK") << credited.dump();
    EXPECT_EQ(credited["balance"], 5140);
    EXPECT_EQ(server_.post(kPurchase, report, player_.cookie)["Status"], "fail");
    EXPECT_EQ(server_.post(kBalance, {{"username", player_.pid}}, player_.cookie)["balance"], 5140);
}

// The newline case matters because newlines separate the signed values: one inside a value could
// make the same text stand for other fields. An empty field and an absent one are tried
// separately, and a refusal must carry a message but no signature.
TEST_P(SandboxSigning, refusesWhatAPurchaseReportWouldRefuse) {
    const httplib::Params genuine = signedFields("GPA.8");
    httplib::Params missing = genuine;
    missing.erase("developerPayload");
    const std::vector<httplib::Params> refused{
        with(genuine, "itemid", "mystery_pack"),
        with(genuine, "purchaseToken", "token\nGPA.9"),
        with(genuine, "purchaseTime", "17000000001x"),
        with(genuine, "purchaseTime", ""),
        with(genuine, "orderId", ""),
        with(genuine, "purchaseToken", std::string(1025, 't')),
        missing,
    };
    for (std::size_t i = 0; i < refused.size(); ++i) {
        auto reply = sign(refused[i]);
        EXPECT_EQ(reply["Status"], "fail") << i;
        EXPECT_TRUE(reply["Msg"].is_string()) << i;
        EXPECT_FALSE(reply.contains("signature")) << i;
    }
}

// Posts directly, since sign() would send player_'s own cookie. The same fields are refused first
// without a session and then with the session of another player.
TEST_P(SandboxSigning, needsTheSessionOfThePlayerItNames) {
    auto fields = with(signedFields("GPA.10"), "userid", player_.pid);
    EXPECT_EQ(server_.post(kSign, fields)["Msg"], "Please log in first.");
    TestPlayer other = server_.registerAndLogin("other");
    auto named = server_.post(kSign, fields, other.cookie);
    EXPECT_EQ(named["Status"], "fail");
    EXPECT_FALSE(named.contains("signature"));
}

// The warning is already in the stream when the test begins, as the fixture has started the server
// by then. "PRIVATE KEY" is part of the PEM header and would show up if the file were logged.
TEST_P(SandboxSigning, warnsAtStartWithoutShowingTheKey) {
    const std::string logged = logged_.str();
    EXPECT_NE(logged.find("sandbox signing is on: anyone signed in can mint chips"),
              std::string::npos)
        << logged;
    EXPECT_EQ(logged.find("PRIVATE KEY"), std::string::npos) << logged;
}

// Uses rawPost to see the HTTP status, so the fields have to be encoded into a body first.
TEST(SandboxSigningOff, hasNoEndpoint) {
    TestServer server;
    TestPlayer player = server.registerAndLogin("sandy");
    auto fields = with(signedFields("GPA.11"), "userid", player.pid);
    std::string body = httplib::detail::params_to_query_str(fields);
    auto reply = server.rawPost(kSign, body, player.cookie);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404);
}

struct BadKey {
    std::string name;
    perms mode;
    bool otherStoreKey;
};

void PrintTo(const BadKey& key, std::ostream* out) {
    *out << key.name;
}

class SandboxKeyRefused : public ::testing::TestWithParam<BadKey> {};

// The last row has a file mode that is accepted elsewhere, which leaves the mismatched pair as the
// only reason to refuse.
INSTANTIATE_TEST_SUITE_P(
    Keys, SandboxKeyRefused,
    ::testing::Values(BadKey{"worldReadable", kOwnerOnly | perms::group_read | perms::others_read,
                             false},
                      BadKey{"groupReadable", kOwnerOnly | perms::group_read, false},
                      BadKey{"pairedWithAnotherStoreKey", kOwnerOnly, true}),
    [](const auto& info) { return info.param.name; });

// The key file must be written before the server is constructed, because it is the constructor
// that has to throw.
TEST_P(SandboxKeyRefused, stopsTheServerFromStarting) {
    TempDir directory;
    StoreKey key;
    StoreKey other;
    const auto file = directory.path() / "sandbox-store-key.pem";
    key.writePrivatePem(file, GetParam().mode);
    auto tweak = [&](ServerConfig& config) {
        config.sandboxStoreKeyFile = file.string();
        config.storeKeyBase64 = (GetParam().otherStoreKey ? other : key).publicKeyBase64();
    };
    EXPECT_THROW(TestServer server(tweak), std::invalid_argument);
}

}  // namespace
}  // namespace roulette::server::test
