#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "server/core/Refusal.h"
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

const std::string kBadLogin = "Invalid username or password.";

// Account services straight on a store, as each server process on the store runs them.
class LoginGuard : public OnEveryStore {
  protected:
    LoginGuard() {
        config_.databasePath = store_.location();
        config_.passwordCost = PasswordCost::minimum();
    }
    ~LoginGuard() override { servers_.clear(); }

    AccountService& server(std::size_t index = 0) {
        while (servers_.size() <= index) {
            auto database = std::make_unique<Database>(config_.databasePath);
            servers_.push_back({std::move(database), nullptr});
            servers_.back().accounts =
                std::make_unique<AccountService>(*servers_.back().database, clock_, config_);
        }
        return *servers_[index].accounts;
    }

    void registerPlayer(const std::string& userName, const std::string& password = "Secret1") {
        server().registerPlayer(
            Form({{"username", userName}, {"password", password}, {"mobile", "9876543210"}}));
    }

    // The reply's Msg, or the refusal's.
    std::string login(const std::string& userName, const std::string& password,
                      const std::string& address = "127.0.0.1", std::size_t onServer = 0) {
        try {
            Reply reply = server(onServer).login(
                Form({{"username", userName}, {"password", password}}), address, false);
            return reply.body["username"].get<std::string>();
        } catch (const Refusal& refusal) {
            return refusal.what();
        }
    }

    static bool throttled(const std::string& answer) {
        return answer.rfind("Too many failed logins", 0) == 0;
    }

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
        answers.push_back(
            std::async(std::launch::async, [&] { return login("carol", "Wrong12"); }));
    }
    int checked = 0;
    for (auto& answer : answers) {
        std::string text = answer.get();
        checked += text == kBadLogin ? 1 : 0;
        EXPECT_TRUE(text == kBadLogin || throttled(text)) << text;
    }
    EXPECT_EQ(checked, 5);
}

TEST_P(LoginGuard, serversOnOneFileShareTheCounts) {
    registerPlayer("carol");
    std::vector<std::string> answers;
    for (int i = 0; i < 8; ++i) {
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
    EXPECT_TRUE(throttled(login("victim", "Secret1", "127.0.0.2")));
    EXPECT_EQ(login("victim", "Secret1", "127.0.0.3"), "victim");
}

TEST_P(LoginGuard, aRightPasswordIsNoFailureOfItsAddress) {
    registerPlayer("daria");
    for (int day = 0; day < 4; ++day) {
        for (int slip = 0; slip < 4; ++slip) {
            EXPECT_EQ(login("daria", "Wrong12"), kBadLogin);
        }
        EXPECT_EQ(login("daria", "Secret1"), "daria");
    }
    for (int slip = 16; slip < 20; ++slip) {
        EXPECT_EQ(login("nobody", "Secret1"), kBadLogin) << slip;
    }
    EXPECT_TRUE(throttled(login("nobody", "Secret1")));
}

TEST_P(LoginGuard, namesAreOneAccountInEveryLetterCase) {
    struct Case {
        std::string registered;
        std::string again;
    };
    const Case cases[] = {
        {"Zo\u00EBab", "Zo\u00CBab"},
        {"Ren\u00E9e1", "REN\u00C9E1"},
        {"Kasia\u0141ka", "kASIA\u0142KA"},
        {"Dz\u01C6evad", "DZ\u01C4EVAD"},
    };
    for (const Case& c : cases) {
        registerPlayer(c.registered);
        EXPECT_THROW(registerPlayer(c.again), Refusal) << c.again;
        EXPECT_EQ(login(c.again, "Secret1"), c.registered);
    }
}

TEST_P(LoginGuard, accountsOfTheFormerRuleThatNowShareANameKeepSigningInByTheirOwnSpelling) {
    {
        auto connection = Store::at(config_.databasePath)->connect(Connection::Role::Write);
        Connection& former = *connection;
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
    EXPECT_EQ(login("Zo\u00EBab", "Secret1"), "Zo\u00EBab");
    EXPECT_EQ(login("Zo\u00CBab", "Secret1"), "Zo\u00CBab");
    EXPECT_THROW(registerPlayer("ZO\u00CBAB"), Refusal);
}

}  // namespace
}  // namespace roulette::server::test
