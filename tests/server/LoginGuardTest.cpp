/*
 * Checks how failed logins and sign-ups are throttled and which spellings of a name belong to one
 * account, calling the account service directly without HTTP. Helpers turn each reply or refusal
 * into text, so a test compares plain strings. Throttle time comes from a clock the tests move by
 * hand, which makes the expected waits exact. Services are created on first use, each with its own
 * database object on the shared store, so any change to the configuration has to come before the
 * first call.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "server/core/Refusal.h"
#include "server/data/PlayerTable.h"
#include "server/db/Connection.h"
#include "server/db/Database.h"
#include "server/db/Schema.h"
#include "server/db/Store.h"
#include "server/security/PasswordHasher.h"
#include "server/service/AccountService.h"
#include "server/support/ManualClock.h"
#include "server/support/TestServer.h"

namespace roulette::server::test {
namespace {

// Given for a wrong password and for an unknown name alike. The tests count this answer as a guess
// that was really checked, as opposed to one turned away by the throttle.
const std::string kBadLogin = "Invalid username or password.";

// Account services straight on a store, as each server process on the store runs them.
class LoginGuard : public OnEveryStore {
  protected:
    // The cheapest hashing keeps hundreds of logins quick. With the sign-up limits at 0 a test can
    // register as many players as it needs from one address.
    LoginGuard() {
        config_.databasePath = store_.location();
        config_.passwordCost = PasswordCost::minimum();
        config_.signupsPerHour = 0;
        config_.signupsPerDay = 0;
    }
    // Closes the services and their databases while the store and the clock still exist.
    ~LoginGuard() override { servers_.clear(); }

    // Creates instances up to the index, so server(1) on an empty fixture makes two. The services
    // live on the heap, so a returned reference outlasts growth of the vector. Creation takes no
    // lock: a test that uses threads must have made its instance beforehand, as registering a
    // player does.
    AccountService& server(std::size_t index = 0) {
        while (servers_.size() <= index) {
            auto database = std::make_unique<Database>(config_.databasePath);
            servers_.push_back({std::move(database), nullptr});
            servers_.back().accounts =
                std::make_unique<AccountService>(*servers_.back().database, clock_, config_);
        }
        return *servers_[index].accounts;
    }

    // Lets a Refusal through to the caller, unlike signUp, so a failed setup ends the test and
    // EXPECT_THROW can be used on it.
    void registerPlayer(const std::string& userName, const std::string& password = "Secret1",
                        const std::string& address = "127.0.0.1") {
        server().registerPlayer(
            Form({{"username", userName}, {"password", password}, {"mobile", "9876543210"}}),
            address);
    }

    // The reply's Msg, or the refusal's.
    std::string signUp(const std::string& userName, const std::string& address) {
        try {
            return server()
                .registerPlayer(Form({{"username", userName},
                                      {"password", "Secret1"},
                                      {"mobile", "9876543210"}}),
                                address)
                .body["Msg"]
                .get<std::string>();
        } catch (const Refusal& refusal) {
            return refusal.what();
        }
    }

    // The reply's Msg, or the refusal's.
    std::string login(const std::string& userName, const std::string& password,
                      const std::string& address = "127.0.0.1", std::size_t onServer = 0) {
        try {
            Reply reply = server(onServer).login(
                Form({{"username", userName}, {"password", password}}), address, false);
            // On success this is the user name as the account spells it, not as it was typed, so
            // tests can tell which account was entered.
            return reply.body["username"].get<std::string>();
        } catch (const Refusal& refusal) {
            return refusal.what();
        }
    }

    static bool throttled(const std::string& answer) {
        // Looks for the text only at the start, so the length of the wait that follows does not
        // matter.
        return answer.rfind("Too many failed logins", 0) == 0;
    }

    // The order matters: members are destroyed in reverse, so the service goes before the database
    // it works on.
    struct Instance {
        std::unique_ptr<Database> database;
        std::unique_ptr<AccountService> accounts;
    };

    TestStore store_{GetParam()};
    ServerConfig config_;
    ManualClock clock_{TestServer::kStartMs};
    std::vector<Instance> servers_;
};

INSTANTIATE_TEST_SUITE_P(Stores, LoginGuard, everyStore(), NamedByStore());

TEST_P(LoginGuard, guessesSentAllAtOnceGetNoMoreChecksThanOneAfterAnother) {
    registerPlayer("carol");
    constexpr int kGuesses = 60;
    std::vector<std::future<std::string>> answers;
    for (int i = 0; i < kGuesses; ++i) {
        // The async policy gives each guess a thread of its own. With the default policy the calls
        // could be deferred and run one by one at get().
        answers.push_back(
            std::async(std::launch::async, [&] { return login("carol", "Wrong12"); }));
    }
    int checked = 0;
    for (auto& answer : answers) {
        std::string text = answer.get();
        checked += text == kBadLogin ? 1 : 0;
        EXPECT_TRUE(text == kBadLogin || throttled(text)) << text;
    }
    // The clock stands still, so no wait runs out: five guesses are checked and the other 55
    // throttled, whatever the order of the threads.
    EXPECT_EQ(checked, 5);
}

TEST_P(LoginGuard, theWaitReadsInWholeSecondsOneSecondInTheSingular) {
    registerPlayer("erinne");
    for (int guess = 0; guess < 5; ++guess) {
        EXPECT_EQ(login("erinne", "Wrong12"), kBadLogin);
    }
    const std::string prefix = "Too many failed logins. Please try again in ";
    // The sixth guess is turned away unchecked and does not lengthen the wait, since one second
    // later the next one is checked. That failure then raises the wait from one second to two.
    EXPECT_EQ(login("erinne", "Wrong12"), prefix + "1 second.");
    clock_.advance(1000);
    EXPECT_EQ(login("erinne", "Wrong12"), kBadLogin);
    EXPECT_EQ(login("erinne", "Wrong12"), prefix + "2 seconds.");
}

TEST_P(LoginGuard, serversOnOneFileShareTheCounts) {
    registerPlayer("carol");
    std::vector<std::string> answers;
    for (int i = 0; i < 8; ++i) {
        // The servers take turns: server 0 gets guesses 0, 2 and 4, server 1 gets 1 and 3. Guess 5
        // goes to server 1, which has seen only two failures itself, and is refused because the
        // store holds five.
        answers.push_back(login("carol", "Wrong12", "127.0.0.1", i % 2));
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(throttled(answers[i]), i >= 5) << i << ": " << answers[i];
    }
}

TEST_P(LoginGuard, guessesFromElsewhereNeverLockTheRightPasswordOut) {
    registerPlayer("victim");
    for (int guess = 0; guess < 5; ++guess) {
        EXPECT_EQ(login("victim", "Wrong12", "127.0.0.2"), kBadLogin);
    }
    // The right password does not help from the address that used up its guesses, while another
    // address gets in at once.
    EXPECT_TRUE(throttled(login("victim", "Secret1", "127.0.0.2")));
    EXPECT_EQ(login("victim", "Secret1", "127.0.0.3"), "victim");
}

TEST_P(LoginGuard, aRightPasswordIsNoFailureOfItsAddress) {
    registerPlayer("daria");
    for (int day = 0; day < 4; ++day) {
        // Four slips stay one short of the five that bring a wait, and the login that follows
        // clears the count for this name.
        for (int slip = 0; slip < 4; ++slip) {
            EXPECT_EQ(login("daria", "Wrong12"), kBadLogin);
        }
        EXPECT_EQ(login("daria", "Secret1"), "daria");
    }
    // The address now has 16 failures, and these four make 20. Had the four good logins counted
    // too, it would have reached 20 already and the first of these would be throttled.
    for (int slip = 16; slip < 20; ++slip) {
        EXPECT_EQ(login("nobody", "Secret1"), kBadLogin) << slip;
    }
    // Only four guesses were made at this name, so the refusal comes from the 20 failures of the
    // address.
    EXPECT_TRUE(throttled(login("nobody", "Secret1")));
}

TEST_P(LoginGuard, namesAreOneAccountInEveryLetterCase) {
    struct Case {
        std::string registered;
        std::string again;
    };
    // Each pair differs only in the case of its letters, including letters outside ASCII, so
    // folding plain a to z would not be enough.
    const Case cases[] = {
        {"Zo\u00EBab", "Zo\u00CBab"},
        {"Ren\u00E9e1", "REN\u00C9E1"},
        {"Kasia\u0141ka", "kASIA\u0142KA"},
        {"Dz\u01C6evad", "DZ\u01C4EVAD"},
    };
    for (const Case& c : cases) {
        registerPlayer(c.registered);
        EXPECT_THROW(registerPlayer(c.again), Refusal) << c.again;
        // Logging in with the other spelling succeeds and returns the name as first registered.
        EXPECT_EQ(login(c.again, "Secret1"), c.registered);
    }
}

TEST_P(LoginGuard, accountsOfTheFormerRuleThatNowShareANameKeepSigningInByTheirOwnSpelling) {
    {
        // The inner scope closes this connection before the first login opens the store through a
        // service.
        auto connection = Store::at(config_.databasePath)->connect(Connection::Role::Write);
        Connection& former = *connection;
        // Stops at schema version 2, where both spellings can still be stored. Registration would
        // refuse the second one, so the rows are inserted by hand.
        Schema::migrate(former, 2);
        PasswordHasher hasher(PasswordCost::minimum());
        for (const char* name : {"Zo\u00EBab", "Zo\u00CBab"}) {
            former
                .prepare(
                    "INSERT INTO players (user_name, password_hash, mobile, balance, created_at) "
                    "VALUES (?, ?, '9876543210', 0, 0)")
                .bind(name, hasher.hash("Secret1"))
                .run();
        }
    }
    // Each spelling must reach its own account, even though both fold to the same name.
    EXPECT_EQ(login("Zo\u00EBab", "Secret1"), "Zo\u00EBab");
    EXPECT_EQ(login("Zo\u00CBab", "Secret1"), "Zo\u00CBab");
    // A third spelling matches neither account exactly but is still taken.
    EXPECT_THROW(registerPlayer("ZO\u00CBAB"), Refusal);
}

// The attack that found the name unguarded: 150 guesses from 30 addresses, five from each, sent at
// once through a balancer.
TEST_P(LoginGuard, guessesAtOneNameFromManyAddressesAreSlowedButTheOwnerStillGetsIn) {
    registerPlayer("victim");
    int checked = 0;
    for (int address = 1; address <= 30; ++address) {
        for (int guess = 0; guess < 5; ++guess) {
            std::string answer = login("victim", "Wrong12", "10.0.0." + std::to_string(address));
            checked += answer == kBadLogin ? 1 : 0;
            EXPECT_TRUE(answer == kBadLogin || throttled(answer)) << answer;
        }
    }
    // The first two addresses use five checks each, and then the limit of ten for the name stops
    // the rest. Five for each address alone would have let all 150 through.
    EXPECT_EQ(checked, 10);
    // The name's limit holds for the right password from a new address too, but only for a second.
    EXPECT_TRUE(throttled(login("victim", "Secret1", "10.9.9.9")));
    clock_.advance(1000);
    EXPECT_EQ(login("victim", "Secret1", "10.9.9.9"), "victim");
    // The owner's login starts the name afresh.
    for (int guess = 0; guess < 10; ++guess) {
        // Each guess has a new address, so only the count of the name could stop one. All ten are
        // checked, as on a name without failures.
        EXPECT_EQ(login("victim", "Wrong12", "10.1.0." + std::to_string(guess)), kBadLogin);
    }
}

// Each guess from an address of its own, a minute apart: the name's slowest pace, which lets every
// one be checked. Then a day of quiet.
TEST_P(LoginGuard, aNameWithAHundredFailuresStaysAtTheSlowestPaceUntilALoginSucceeds) {
    struct Case {
        int failures;
        int checkedAfterQuiet;
    };
    // Up to 99 failures, a day of quiet gives the name its ten quick checks back. From 100 on only
    // one of the twelve guesses is checked.
    const Case cases[] = {{20, 10}, {99, 10}, {100, 1}, {150, 1}};
    int name = 0;
    for (const Case& c : cases) {
        const std::string userName = "patient" + std::to_string(++name);
        registerPlayer(userName);
        for (int guess = 0; guess < c.failures; ++guess) {
            // A separate address for each guess keeps the limit by address out of play. Dividing
            // by 200 keeps the last part in range: guess 149 comes from 10.n.0.149.
            std::string address = "10." + std::to_string(name) + "." + std::to_string(guess / 200) +
                                  "." + std::to_string(guess % 200);
            ASSERT_EQ(login(userName, "Wrong12", address), kBadLogin) << c.failures << " " << guess;
            clock_.advance(60 * 1000);
        }
        clock_.advance(24 * 3600 * 1000);
        // The clock does not move during these twelve guesses, so the count is what the name
        // allows at one moment.
        int checked = 0;
        for (int guess = 0; guess < 12; ++guess) {
            std::string address = "10.200." + std::to_string(name) + "." + std::to_string(guess);
            checked += login(userName, "Wrong12", address) == kBadLogin ? 1 : 0;
        }
        EXPECT_EQ(checked, c.checkedAfterQuiet) << c.failures;
        // After a further minute the owner gets in even with 150 failures behind the name: it is
        // slowed, not locked.
        clock_.advance(60 * 1000);
        EXPECT_EQ(login(userName, "Secret1", "10.201.0.1"), userName) << c.failures;
    }
}

// A subscriber is handed a /64: its addresses are one address to the throttles.
TEST_P(LoginGuard, theAddressesOfOneIpv6SubscriberCountAsOne) {
    registerPlayer("erina");
    for (int guess = 1; guess <= 5; ++guess) {
        // These five differ only in the last part and share the first four groups, which make up
        // the /64.
        EXPECT_EQ(login("erina", "Wrong12", "2001:db8:7:8::" + std::to_string(guess)), kBadLogin);
    }
    EXPECT_TRUE(throttled(login("erina", "Secret1", "2001:db8:7:8:ffff::6")));
    // The next /64 counts as another address. The name has only five failures, short of its own
    // limit, so the login passes.
    EXPECT_EQ(login("erina", "Secret1", "2001:db8:7:9::1"), "erina");
}

TEST_P(LoginGuard, signUpsFromOneAddressAreLimitedByTheHourAndByTheDay) {
    const ServerConfig defaults;
    // Has to come before the first signUp, which creates the service from this configuration.
    config_.signupsPerHour = defaults.signupsPerHour;
    config_.signupsPerDay = defaults.signupsPerDay;
    // The steps below are worked out for limits of 3 and 10, so a change of the defaults should
    // stop the test here.
    ASSERT_EQ(config_.signupsPerHour, 3);
    ASSERT_EQ(config_.signupsPerDay, 10);
    const std::string welcome = "Registration successful. Please log in.";
    struct Step {
        std::int64_t advanceMs;
        std::string address;
        std::string answer;
    };
    const std::int64_t minute = 60 * 1000;
    // Both windows slide. Sign-ups at minutes 0, 0 and 10 fill the hour, so the next waits 50
    // minutes. Later ones at 60, 60, 70, 130 three times and 190 make ten for the day; refused
    // ones do not count. At minute 250 the oldest leaves the day at 1440, 1190 minutes on, which
    // is rounded up to 20 hours.
    const std::vector<Step> steps = {
        {0, "10.1.1.1", welcome},
        {0, "10.1.1.1", welcome},
        {10 * minute, "10.1.1.1", welcome},
        {0, "10.1.1.1", "Too many new accounts from your address. Please try again in 50 minutes."},
        {0, "10.1.1.2", welcome},
        {0, "2001:db8:1:2::1", welcome},
        {0, "2001:db8:1:2:aaaa::2", welcome},
        {0, "2001:db8:1:2:bbbb::3", welcome},
        {0, "2001:db8:1:2::4",
         "Too many new accounts from your address. Please try again in 60 minutes."},
        {0, "2001:db8:1:3::1", welcome},
        {50 * minute, "10.1.1.1", welcome},
        {0, "10.1.1.1", welcome},
        {0, "10.1.1.1", "Too many new accounts from your address. Please try again in 10 minutes."},
        {10 * minute, "10.1.1.1", welcome},
        {60 * minute, "10.1.1.1", welcome},
        {0, "10.1.1.1", welcome},
        {0, "10.1.1.1", welcome},
        {60 * minute, "10.1.1.1", welcome},
        {60 * minute, "10.1.1.1",
         "Too many new accounts from your address. Please try again in 20 hours."},
        {20 * 60 * minute, "10.1.1.1", welcome},
    };
    int name = 0;
    for (const Step& step : steps) {
        clock_.advance(step.advanceMs);
        // A new name for each step, so a refusal can only be about the address.
        EXPECT_EQ(signUp("newcomer" + std::to_string(++name), step.address), step.answer)
            << "sign-up " << name << " from " << step.address;
    }
}

TEST_P(LoginGuard, aTakenNameIsRefusedWithoutHashingAPassword) {
    registerPlayer("taken");
    // Taken after the registration, whose own hash must not count. The three refused sign-ups have
    // to leave the number as it is.
    const int hashes = server().hasher().hashesMade();
    for (const char* name : {"taken", "TAKEN", "Taken"}) {
        EXPECT_EQ(signUp(name, "127.0.0.1"), "This username is already taken.");
    }
    EXPECT_EQ(server().hasher().hashesMade(), hashes);
}

// Names that the registration now refuses may have been stored before.
TEST_P(LoginGuard, storedNamesWithInvisibleCharactersStillSignIn) {
    // The names contain a no-break space, a soft hyphen and a control character, none of which a
    // reader would notice.
    const std::string names[] = {"Davexwxqq\u00A0", "Dave\u00ADxwxqq", "Dave\u0085xwxqq"};
    PasswordHasher hasher(PasswordCost::minimum());
    for (const std::string& name : names) {
        EXPECT_EQ(signUp(name, "127.0.0.1"), "Please enter valid username.");
        // Makes sure the instance exists before servers_ is indexed directly.
        server(0);
        servers_[0].database->write([&](Connection& connection) {
            // Written straight to the table, since the sign-up above has just refused the name.
            PlayerTable::insert(connection, name, hasher.hash("Secret1"), "9876543210", 0);
        });
        EXPECT_EQ(login(name, "Secret1"), name);
    }
}

}  // namespace
}  // namespace roulette::server::test
