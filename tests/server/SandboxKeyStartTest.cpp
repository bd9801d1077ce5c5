/*
 * Runs the real server program with a sandbox key file and checks its exit status and error
 * output. A key that others can read, or that does not pair with the configured store key, must
 * stop the start.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "server/support/ServerRun.h"
#include "server/support/StoreKey.h"
#include "support/TempDir.h"

namespace roulette::server::test {
namespace {

using std::filesystem::perms;

struct KeyStart {
    std::string name;
    perms mode;
    bool otherStoreKey;
    int status;  // 2: refused as a usage error; 0: started, then stopped
};

// GoogleTest calls this to show the parameter; without it a failure would print the bytes of the
// struct.
void PrintTo(const KeyStart& start, std::ostream* out) {
    *out << start.name;
}

class SandboxKeyStart : public ::testing::TestWithParam<KeyStart> {};

INSTANTIATE_TEST_SUITE_P(
    Keys, SandboxKeyStart,
    ::testing::Values(KeyStart{"ownerOnly", perms::owner_read | perms::owner_write, false, 0},
                      KeyStart{"worldReadable",
                               perms::owner_read | perms::group_read | perms::others_read, false,
                               2},
                      KeyStart{"anotherStoreKey", perms::owner_read, true, 2}),
    [](const auto& info) { return info.param.name; });

TEST_P(SandboxKeyStart, startsOnlyWithAPrivateMatchingKeyAndNeverShowsIt) {
    TempDir directory;
    StoreKey key;
    StoreKey other;
    const auto file = directory.path() / "sandbox-store-key.pem";
    key.writePrivatePem(file, GetParam().mode);
    std::stringstream pem;
    pem << std::ifstream(file).rdbuf();
    // The first 40 characters after the PEM header line, which are key material. Were the file
    // empty, this would be an empty string, which is found in any text, so the last check would
    // fail and not pass unnoticed.
    const std::string keyLine = pem.str().substr(pem.str().find('\n') + 1, 40);

    ServerRun server(
        ROULETTE_SERVER_BINARY,
        {"--listen", "127.0.0.1:0", "--argon2-cost", "minimum", "--db",
         (directory.path() / "server.db").string(), "--sandbox-store-key", file.string(),
         "--store-key", (GetParam().otherStoreKey ? other : key).publicKeyBase64()});
    // A port other than 0 shows that the server got as far as listening.
    EXPECT_EQ(server.port() != 0, GetParam().status == 0);
    EXPECT_EQ(server.stop(), GetParam().status);
    const std::string errors = server.errors();
    if (GetParam().status == 2) {
        EXPECT_NE(errors.find("--sandbox-store-key: "), std::string::npos) << errors;
    } else {
        EXPECT_NE(errors.find("sandbox signing is on"), std::string::npos) << errors;
    }
    EXPECT_EQ(errors.find(keyLine), std::string::npos) << errors;
}

}  // namespace
}  // namespace roulette::server::test
