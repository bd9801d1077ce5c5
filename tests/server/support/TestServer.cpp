/*
 * Runs a RouletteServer inside the test process, on a store of the chosen kind and a clock that
 * the test sets. The constructor fills in a configuration, lets the test change it, then starts
 * the server and keeps the port that start returns. The request helpers reach the server over HTTP
 * on that port, each with a client of its own, so a session lasts only through the cookie that the
 * caller passes along.
 */
#include "server/support/TestServer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <stdexcept>

#include "server/support/LoopbackClient.h"
namespace roulette::server::test {

namespace {

// "roulette_session=abc; Path=/" gives "roulette_session=abc", ready for a Cookie header; without
// a Set-Cookie header the result is empty.
std::string sessionCookieOf(const httplib::Response& response) {
    std::string header = response.get_header_value("Set-Cookie");
    return header.substr(0, header.find(';'));
}

}  // namespace

TestServer::TestServer(StoreKind store, const Tweak& tweak) : store_(store) {
    ServerConfig config;
    config.port = 0;
    config.databasePath = store_.location();
    config.passwordCost = PasswordCost::minimum();
    config.threads = 16;
    // Tests sign up many players from 127.0.0.1; those of the limit set it.
    config.signupsPerHour = 0;
    config.signupsPerDay = 0;
    // Comes after the defaults, so that a test can override any of them, and before the server is
    // built from them.
    if (tweak) {
        tweak(config);
    }
    server_ = std::make_unique<RouletteServer>(config, clock_);
    port_ = server_->start();
}

TestServer::~TestServer() {
    // The server was given clock_ and the location of store_, so it goes first, whatever the order
    // in which the members are declared.
    server_.reset();
}

void TestServer::moveTo(std::int64_t gameId, double secondsLeft) {
    // With a countdown end of 60000 ms, 2.5 seconds left sets the clock to 57500. A negative
    // secondsLeft lands after the end.
    clock_.set(schedule().countdownEnd(gameId) - std::llround(secondsLeft * 1000));
}

std::int64_t TestServer::currentGame() {
    return schedule().currentGame(clock_.nowMillis());
}

// Sends the body exactly as given, so malformed forms can be tested, and hands back the whole
// result, with its status, headers or connection error, for the caller to judge.
httplib::Result TestServer::rawPost(const std::string& path, const std::string& body,
                                    const std::string& cookie) const {
    LoopbackClient client(port_);
    httplib::Headers headers;
    if (!cookie.empty()) {
        headers.emplace("Cookie", cookie);
    }
    return client.Post(("/" + path).c_str(), headers, body, "application/x-www-form-urlencoded");
}

nlohmann::json TestServer::post(const std::string& path, const httplib::Params& fields,
                                const std::string& cookie) const {
    LoopbackClient client(port_);
    httplib::Headers headers;
    if (!cookie.empty()) {
        headers.emplace("Cookie", cookie);
    }
    auto result = client.Post(("/" + path).c_str(), headers, fields);
    // A missing reply marks the test as failed but lets it go on with a null value. A body that is
    // not JSON makes parse throw instead.
    if (!result) {
        ADD_FAILURE() << "no reply from " << path;
        return nullptr;
    }
    return nlohmann::json::parse(result->body);
}

TestPlayer TestServer::registerAndLogin(const std::string& userName, const std::string& password) {
    auto registered = registerOn(port_, userName, password);
    // EXPECT does not stop the test, so the login is tried even after a refused registration. If
    // there was no reply, indexing the null value yields a null Status and this check fails as
    // well.
    EXPECT_EQ(registered["Status"], "OK") << registered.dump();
    return logIn(userName, password);
}

TestPlayer TestServer::logIn(const std::string& userName, const std::string& password) {
    return logInOn(port_, userName, password);
}

// Takes a port instead of using this object's, so that it also works for another server on this
// machine.
nlohmann::json TestServer::registerOn(int port, const std::string& userName,
                                      const std::string& password) {
    LoopbackClient client(port);
    auto result = client.Post(
        "/roulette/registration.php",
        httplib::Params{{"username", userName}, {"password", password}, {"mobile", "9876543210"}});
    if (!result) {
        ADD_FAILURE() << "no reply to the registration of " << userName;
        return nullptr;
    }
    return nlohmann::json::parse(result->body);
}

TestPlayer TestServer::logInOn(int port, const std::string& userName, const std::string& password) {
    LoopbackClient client(port);
    auto result = client.Post("/roulette/login.php",
                              httplib::Params{{"username", userName}, {"password", password}});
    if (!result) {
        // Without a reply there is no player to return, so this throws where the registration only
        // records a failure.
        throw std::runtime_error("login of " + userName + " got no reply");
    }
    auto reply = nlohmann::json::parse(result->body);
    EXPECT_EQ(reply["Status"], "OK") << reply.dump();
    // A refused login fails the check above yet still returns a player, whose pid is empty if the
    // reply has none.
    return {userName, password, reply.value("pid", ""), sessionCookieOf(*result)};
}

}  // namespace roulette::server::test
