#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "server/security/PasswordHasher.h"

namespace roulette::server::test {
namespace {

// At the shipped cost each of these holds 64 MiB: a flood of them must not hold more than a few
// at once, nor new hashes every place, which logins need.
TEST(PasswordHasher, boundsTheHashesAndChecksInFlight) {
    PasswordHasher hasher(PasswordCost::interactive());
    const std::string stored = hasher.hash("Secret1");
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] { hasher.hash("Secret1"); });
        threads.emplace_back([&] { EXPECT_TRUE(hasher.verify(stored, "Secret1")); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_LE(hasher.mostAtOnce(), PasswordHasher::kAtOnce);
    EXPECT_LE(hasher.mostHashesAtOnce(), PasswordHasher::kHashesAtOnce);
    EXPECT_EQ(hasher.hashesMade(), 9);
}

}  // namespace
}  // namespace roulette::server::test
