/*
 * Exercises the account endpoints over loopback HTTP against a test server, with the suites
 * repeated for each store that everyStore() yields. Most tests register a player, keep the
 * returned pid and session cookie, and pass both to later requests, since an endpoint checks that
 * the cookie belongs to the player named in the form. Refusals are mostly read from the JSON body,
 * not from the HTTP status. Tests that depend on elapsed time move the server's clock forward
 * instead of waiting.
 */
#include <gtest/gtest.h>

#include "server/http/Endpoints.h"
#include "server/support/LoopbackClient.h"
#include "server/support/RawConnection.h"
#include "server/support/TestServer.h"

namespace roulette::server::test {
namespace {

const std::string kRegister = "roulette/registration.php";
const std::string kLogin = "roulette/login.php";
const std::string kLogout = "roulette/logout.php";
const std::string kRead = "roulette/flashreader/roulette_read.php";

class AccountEndpoints : public OnEveryStore {
  protected:
    // GoogleTest builds a new fixture for each test, so each one starts its own server on the
    // store named by the parameter.
    TestServer server_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Stores, AccountEndpoints, everyStore(), NamedByStore());

// One form to submit, along with the exact message its refusal must carry.
struct Registration {
    std::string userName;
    std::string password;
    std::string mobile;
    std::string message;
};

class RegistrationRefusals : public OnEveryStoreWith<Registration> {
  protected:
    TestServer server_{store()};
};

TEST_P(RegistrationRefusals, nameTheFirstBadField) {
    const Registration& r = testCase();
    auto reply = server_.post(
        kRegister, {{"username", r.userName}, {"password", r.password}, {"mobile", r.mobile}});
    EXPECT_EQ(reply["Status"], "fail");
    EXPECT_EQ(reply["Msg"], r.message);
}

// Each row spoils one field and leaves the other two acceptable, so the message shows which check
// refused it. Some rows sit at a limit: the four-letter \"abcd\" is refused while the five-letter
// \"alice\" passes, and 987654321 has nine digits where ten are accepted.
INSTANTIATE_TEST_SUITE_P(
    Fields, RegistrationRefusals,
    ::testing::Combine(
        everyStore(),
        ::testing::Values(
            Registration{"abcd", "Secret1", "9876543210", "Please enter valid username."},
            Registration{"ab{cd}", "Secret1", "9876543210", "Please enter valid username."},
            Registration{"x' OR '1'='1", "Secret1", "9876543210", "Please enter valid username."},
            Registration{"alice", "pass word", "9876543210", "Please enter valid password."},
            Registration{"alice", "1secret", "9876543210", "Please enter valid password."},
            Registration{"alice", "Secret1", "987654321", "Please enter valid mobile."},
            Registration{"alice", "Secret1", "98765abcde", "Please enter valid mobile."})),
    NamedByStore());

TEST_P(AccountEndpoints, registrationGivesTheSignupGrantAndRefusesATakenName) {
    TestPlayer alice = server_.registerAndLogin("alice");
    auto balance =
        server_.post("roulette/refresh_chips.php", {{"username", alice.pid}}, alice.cookie);
    EXPECT_EQ(balance["Status"], "OK");
    EXPECT_EQ(balance["balance"], 5000);

    // The second spelling shows that names are compared without regard to case. The password
    // differs from the first registration, so the name alone causes the refusal.
    for (const char* taken : {"alice", "ALICE"}) {
        auto again = server_.post(
            kRegister, {{"username", taken}, {"password", "Other12"}, {"mobile", "9876543210"}});
        EXPECT_EQ(again["Status"], "fail");
        EXPECT_EQ(again["Msg"], "This username is already taken.");
    }
}

TEST_P(AccountEndpoints, loginAnswersTheIdentityAndSetsAStrictHttpOnlyCookie) {
    server_.post(kRegister,
                 {{"username", "Bobby"}, {"password", "Secret1"}, {"mobile", "9123456780"}});
    // Uses the HTTP client directly because the test needs the response headers as well as the
    // JSON body.
    LoopbackClient client(server_.port());
    auto result =
        client.Post("/" + kLogin, httplib::Params{{"username", "bobby"}, {"password", "Secret1"}});
    ASSERT_TRUE(result);
    auto reply = nlohmann::json::parse(result->body);
    EXPECT_EQ(reply["Status"], "OK");
    EXPECT_EQ(reply["version_no"], "1.0.9");
    // The login was sent as \"bobby\"; the reply carries the spelling given at registration.
    EXPECT_EQ(reply["username"], "Bobby");
    // Bobby is the first player registered on this server, which is what fixes both this pid and
    // the uid of 1 below. Registering anyone earlier in the test would change them.
    EXPECT_EQ(reply["pid"], "RP100001");
    EXPECT_EQ(reply["balance"], 5000);
    EXPECT_EQ(reply["uid"], 1);
    // Login answers the mobile as a JSON number, while the profile endpoint answers it as a
    // string. The value does not fit in 32 bits, hence the LL suffix.
    EXPECT_EQ(reply["mobile"], 9123456780LL);
    EXPECT_TRUE(reply.contains("distID"));
    std::string cookie = result->get_header_value("Set-Cookie");
    EXPECT_NE(cookie.find("roulette_session="), std::string::npos);
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
}

// One way for a login to arrive: the loopback address it comes from, the raw header lines it adds
// (each ended by CRLF), and whether the cookie must then be marked Secure.
struct CookieChannel {
    std::string name;
    std::string from;
    std::string headers;
    bool secure;
};

// Behind a balancer on this machine: only its word that the player came over TLS keeps the
// cookie to TLS, and a player that speaks to the server directly gets a cookie it can use.
class SessionCookies : public OnEveryStoreWith<CookieChannel> {
  protected:
    TestServer server_{store(), [](ServerConfig& config) {
                           config.trustedProxies = TrustedProxies({"127.0.0.1"});
                       }};
};

TEST_P(SessionCookies, lastAsLongAsTheSessionAndAreSecureOnlyWhenTheBalancerSaysTls) {
    server_.post(kRegister,
                 {{"username", "cookie"}, {"password", "Secret1"}, {"mobile", "9123456780"}});
    // A raw connection lets the test choose the source address, which decides whether the server
    // believes the forwarded header.
    RawConnection connection(server_.port(), testCase().from);
    ASSERT_TRUE(connection.send(
        RawConnection::post(kLogin, "username=cookie&password=Secret1", testCase().headers)));
    auto response = connection.response();
    ASSERT_TRUE(response);
    std::size_t start = response->find("Set-Cookie: ");
    ASSERT_NE(start, std::string::npos) << *response;
    // Cuts out the single header line, up to but not including its CRLF, so that the ends_with
    // check below sees the last attribute.
    std::string cookie = response->substr(start, response->find("\r\n", start) - start);
    // 86400 seconds is 24 hours; the identity checks further down move the clock 25 hours to get
    // past it.
    EXPECT_NE(cookie.find("; Max-Age=86400;"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
    EXPECT_EQ(cookie.ends_with("; Secure"), testCase().secure) << cookie;
}

INSTANTIATE_TEST_SUITE_P(
    Channels, SessionCookies,
    ::testing::Combine(everyStore(),
                       ::testing::Values(CookieChannel{"BalancerOverTls", "127.0.0.1",
                                                       "X-Forwarded-Proto: https\r\n", true},
                                         CookieChannel{"BalancerOverCleartext", "127.0.0.1",
                                                       "X-Forwarded-Proto: http\r\n", false},
                                         CookieChannel{"BalancerSilent", "127.0.0.1", "", false},
                                         CookieChannel{"PlayerClaimingTls", "127.0.0.2",
                                                       "X-Forwarded-Proto: https\r\n", false})),
    [](const auto& info) {
        return storeName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

TEST_P(AccountEndpoints, wrongPasswordsAreRefusedThenSlowedDown) {
    server_.registerAndLogin("carol");
    auto attempt = [&](const std::string& password) {
        return server_.post(kLogin, {{"username", "carol"}, {"password", password}});
    };
    // Five failures still get the ordinary message; the slowdown shows from the sixth attempt on.
    for (int i = 0; i < 5; ++i) {
        auto reply = attempt("Wrong12");
        EXPECT_EQ(reply["Status"], "fail");
        EXPECT_EQ(reply["Msg"], "Invalid username or password.");
    }
    // The password is right this time, so the refusal can only come from the slowdown.
    auto slowed = attempt("Secret1");
    EXPECT_EQ(slowed["Status"], "fail");
    EXPECT_NE(slowed["Msg"].get<std::string>().find("Too many failed logins"), std::string::npos);

    // The clock counts in milliseconds: two seconds are enough to end the wait after five
    // failures.
    server_.clock().advance(2000);
    EXPECT_EQ(attempt("Secret1")["Status"], "OK");
    // An unknown name gets the same message as a wrong password, so the reply does not tell
    // whether an account exists.
    EXPECT_EQ(server_.post(kLogin, {{"username", "nobody"}, {"password", "Secret1"}})["Msg"],
              "Invalid username or password.");
}

TEST_P(AccountEndpoints, failuresFromOneAddressSlowItDownOnlyUntilAQuietSpell) {
    server_.registerAndLogin("ivana");
    auto login = [&](const std::string& userName, const std::string& password) {
        return server_.post(kLogin, {{"username", userName}, {"password", password}});
    };
    // Each failure uses a different name, so no single name collects more than one. What adds up
    // to 20 is the count for the address they share.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(login("nobody" + std::to_string(i), "Secret1")["Msg"],
                  "Invalid username or password.");
    }
    // Ivana has no failures of her own and gives the right password, yet is held back by her
    // address.
    EXPECT_EQ(login("ivana", "Secret1")["Status"], "fail");

    // Six minutes, in milliseconds.
    server_.clock().advance(6 * 60 * 1000);
    // One new failure after the quiet spell must not revive the old count: if the 20 earlier ones
    // still counted, the login on the next line would be refused.
    EXPECT_EQ(login("nobody20", "Secret1")["Msg"], "Invalid username or password.");
    EXPECT_EQ(login("ivana", "Secret1")["Status"], "OK");
}

TEST_P(AccountEndpoints, aPasswordChangeEndsEveryOtherSessionOfThePlayer) {
    TestPlayer phone = server_.registerAndLogin("fiona");
    // A second login for the same player, giving two live sessions with different cookies.
    TestPlayer tablet = server_.logIn("fiona");
    TestPlayer other = server_.registerAndLogin("gusto");
    auto read = [&](const TestPlayer& player) {
        return server_.post(kRead, {{"run", "true"}, {"userid", player.pid}}, player.cookie);
    };
    // Sent with the phone's cookie, so the phone's session is the one that survives; the tablet's
    // ends, and gusto's, belonging to another player, is untouched.
    auto changed = server_.post(
        "roulette/pwd_update.php",
        {{"userid", phone.pid}, {"opassword", "Secret1"}, {"npassword", "Newer12"}}, phone.cookie);
    ASSERT_EQ(changed["status"], "OK") << changed.dump();

    EXPECT_EQ(read(phone)["Status"], "OK");
    EXPECT_EQ(read(tablet)["Msg"], "Your session has ended. Please log in again.");
    EXPECT_EQ(read(other)["Status"], "OK");
}

TEST_P(AccountEndpoints, logoutEndsOnlyTheSessionOfTheNamedPlayer) {
    TestPlayer dave = server_.registerAndLogin("david");
    TestPlayer erin = server_.registerAndLogin("erinn");

    // David's cookie with Erinn's name. The request must fail without ending either session, which
    // the read after it confirms for David.
    auto wrong = server_.post(kLogout, {{"username", "erinn"}}, dave.cookie);
    EXPECT_EQ(wrong["Status"], "fail");
    EXPECT_EQ(server_.post(kRead, {{"run", "true"}, {"userid", dave.pid}}, dave.cookie)["Status"],
              "OK");

    EXPECT_EQ(server_.post(kLogout, {{"username", "david"}}, dave.cookie)["Status"], "OK");
    auto after = server_.post(kRead, {{"run", "true"}, {"userid", dave.pid}}, dave.cookie);
    EXPECT_EQ(after["Status"], "fail");
    EXPECT_EQ(after["Msg"], "Your session has ended. Please log in again.");
    EXPECT_EQ(server_.post(kRead, {{"run", "true"}, {"userid", erin.pid}}, erin.cookie)["Status"],
              "OK");
    // Nothing left to end: the app's exit on a confirmed logout still gets its OK.
    EXPECT_EQ(server_.post(kLogout, {{"username", ""}})["Status"], "OK");
}

TEST_P(AccountEndpoints, profilePairsUserNameAndPlayerIdAsTheScreenShowsThem) {
    TestPlayer frank = server_.registerAndLogin("frank");
    auto reply = server_.post("roulette/profile.php", {{"userid", frank.pid}}, frank.cookie);
    EXPECT_EQ(reply["Status"], "OK");
    // The two fields are crossed compared with login: here userid holds the name and username
    // holds the pid.
    EXPECT_EQ(reply["userid"], "frank");
    EXPECT_EQ(reply["username"], frank.pid);
    EXPECT_EQ(reply["balance"], 5000);
    EXPECT_EQ(reply["mobile"], "9876543210");
}

TEST_P(AccountEndpoints, passwordChangeChecksTheOldOneAndAnswersInLowerCaseStatus) {
    TestPlayer gina = server_.registerAndLogin("ginam");
    auto change = [&](const std::string& oldPassword, const std::string& newPassword) {
        return server_.post(
            "roulette/pwd_update.php",
            {{"userid", gina.pid}, {"opassword", oldPassword}, {"npassword", newPassword}},
            gina.cookie);
    };
    auto wrongOld = change("Nope123", "Better1");
    EXPECT_EQ(wrongOld["status"], "fail");
    EXPECT_EQ(wrongOld["Msg"], "Old password is incorrect.");
    // This endpoint answers under a lower-case \"status\" key, and must not send the capitalised
    // one as well.
    EXPECT_FALSE(wrongOld.contains("Status"));
    // The old password is right here, so it is the new one that gets refused. The stored password
    // must stay as it was, because the next change gives \"Secret1\" as the old one again.
    EXPECT_EQ(change("Secret1", "no")["status"], "fail");

    auto done = change("Secret1", "Better1");
    EXPECT_EQ(done["status"], "OK");
    EXPECT_EQ(server_.post(kLogin, {{"username", "ginam"}, {"password", "Secret1"}})["Status"],
              "fail");
    EXPECT_EQ(server_.post(kLogin, {{"username", "ginam"}, {"password", "Better1"}})["Status"],
              "OK");
}

// An endpoint and the form field in which it expects the player's pid; that field is username,
// userid or sender depending on the endpoint.
struct GuardedEndpoint {
    std::string path;
    std::string identityField;
};

class IdentityChecks : public OnEveryStoreWith<GuardedEndpoint> {
  protected:
    TestServer server_{store()};

    // Looks for the lower-case key first because pwd_update.php answers with it. A refusal must
    // also carry a message that is a non-empty string.
    bool refused(const nlohmann::json& reply) {
        std::string status = reply.contains("status") ? reply["status"] : reply["Status"];
        return status != "OK" && reply["Msg"].is_string() &&
               !reply["Msg"].get<std::string>().empty();
    }
    // Builds one common form for all endpoints: the identity goes under the field this endpoint
    // reads, and the remaining fields are the same for each.
    httplib::Params naming(const std::string& pid) {
        return {{testCase().identityField, pid},
                {"run", "true"},
                {"gameid", "1"},
                {"rdate", "2023-11-14"}};
    }
};

TEST_P(IdentityChecks, refuseRequestsWithoutTheNamedPlayersSession) {
    TestPlayer owner = server_.registerAndLogin("owner");
    TestPlayer other = server_.registerAndLogin("other");
    const std::string& path = testCase().path;

    // Five ways to lack the right session: no cookie, another player's cookie, an invented one,
    // the owner's cookie with no player named, and, after the clock moves, the owner's cookie once
    // it has expired.
    EXPECT_TRUE(refused(server_.post(path, naming(owner.pid))));
    EXPECT_TRUE(refused(server_.post(path, naming(owner.pid), other.cookie)));
    EXPECT_TRUE(refused(server_.post(path, naming(owner.pid), "roulette_session=forged")));
    EXPECT_TRUE(refused(server_.post(path, {{"run", "true"}}, owner.cookie)));

    // 25 hours in milliseconds, one hour past the cookie's Max-Age. This comes last because it
    // also ages the other player's session.
    server_.clock().advance(25LL * 3600 * 1000);
    EXPECT_TRUE(refused(server_.post(path, naming(owner.pid), owner.cookie)));
}

// Login and registration are left out since they come before any session, and logout because it
// answers OK even when there is none to end.
INSTANTIATE_TEST_SUITE_P(
    Endpoints, IdentityChecks,
    ::testing::Combine(
        everyStore(),
        ::testing::Values(GuardedEndpoint{"roulette/refresh_chips.php", "username"},
                          GuardedEndpoint{"roulette/profile.php", "userid"},
                          GuardedEndpoint{"roulette/pwd_update.php", "userid"},
                          GuardedEndpoint{"roulette/transfer_chips.php", "sender"},
                          GuardedEndpoint{"roulette/bal_report.php", "userid"},
                          GuardedEndpoint{"roulette/IAB_order_histroy.php", "userid"},
                          GuardedEndpoint{"roulette/IAB_order_purchase.php", "userid"},
                          GuardedEndpoint{"roulette/flashreader/roulette_read.php", "userid"},
                          GuardedEndpoint{"roulette/flashreader/roulette_write.php", "userid"},
                          GuardedEndpoint{"roulette/flashreader/roulette_winread.php", "userid"},
                          GuardedEndpoint{"roulette/flashreader/roulette_take.php", "userid"})),
    NamedByStore());

// Every endpoint, with every field it could want in the query string and none in the body.
class QueryStringFields : public OnEveryStoreWith<std::string> {
  protected:
    TestServer server_{store()};
};

TEST_P(QueryStringFields, areRefusedEvenWhenTheyWouldBeRight) {
    TestPlayer owner = server_.registerAndLogin("owner");
    // The values and the cookie are genuine, so the only thing left to object to is that the
    // fields are in the URL. The body is sent empty.
    const std::string query =
        "username=owner&password=Secret1&mobile=9876543210&userid=" + owner.pid +
        "&sender=" + owner.pid + "&run=true";
    auto result = server_.rawPost(testCase() + "?" + query, "", owner.cookie);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    auto reply = nlohmann::json::parse(result->body);
    // Falls back to the lower-case key so that the same check fits pwd_update.php.
    EXPECT_EQ(reply.value("Status", reply.value("status", "")), "fail");
    EXPECT_EQ(reply["Msg"], Endpoints::kQueryRefusal);
    // Matters most for the login row, whose query holds a correct name and password: a cookie here
    // would mean the login had gone through.
    EXPECT_FALSE(result->has_header("Set-Cookie"));
}

INSTANTIATE_TEST_SUITE_P(
    Endpoints, QueryStringFields,
    ::testing::Combine(everyStore(),
                       ::testing::Values(kLogin, kRegister, kLogout, "roulette/refresh_chips.php",
                                         "roulette/profile.php", "roulette/pwd_update.php",
                                         "roulette/transfer_chips.php", "roulette/bal_report.php",
                                         "roulette/IAB_order_histroy.php",
                                         "roulette/IAB_order_purchase.php", kRead,
                                         "roulette/flashreader/roulette_write.php",
                                         "roulette/flashreader/roulette_winread.php",
                                         "roulette/flashreader/roulette_take.php")),
    NamedByStore());

TEST_P(AccountEndpoints, malformedRequestsGetAJsonRefusal) {
    TestPlayer hank = server_.registerAndLogin("hankk");

    // 10240 and 204800 bytes of user name: both must give status 413 and still carry a JSON body
    // the app can parse.
    for (std::size_t size : {10 * 1024, 200 * 1024}) {
        auto huge = server_.rawPost(kLogin, "username=" + std::string(size, 'a'));
        ASSERT_TRUE(huge);
        EXPECT_EQ(huge->status, 413) << size;
        EXPECT_EQ(nlohmann::json::parse(huge->body)["Status"], "fail") << size;
    }

    // The first username is the caller's own pid and matches the cookie, but the repeated field
    // makes the whole request fail instead of one value being picked.
    auto repeated = server_.rawPost("roulette/refresh_chips.php",
                                    "username=" + hank.pid + "&username=RP100009", hank.cookie);
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->status, 200);
    EXPECT_EQ(nlohmann::json::parse(repeated->body)["Status"], "fail");

    // A path with no endpoint behind it still answers in JSON, so a client can parse the reply as
    // usual.
    auto unknown = server_.rawPost("roulette/nothing.php", "");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(nlohmann::json::parse(unknown->body)["Status"], "fail");

    auto missing = server_.post(kLogin, {{"username", "hankk"}});
    EXPECT_EQ(missing["Status"], "fail");
}

}  // namespace
}  // namespace roulette::server::test
