/*
 * Tests how a player is kept between starts, with the name in a plain JSON store and the password
 * in a secret store. RememberedPlayer works on both stores together, and the tests reopen them or
 * read the raw file to see what really reached the disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "account/RememberedPlayer.h"
#include "platform/storage/LocalStore.h"
#include "platform/storage/SecretStore.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

class RememberedPlayerTest : public ::testing::Test {
  protected:
    // Returns the raw bytes of the store's file, so a test can search for a password wherever it
    // might have been written.
    std::string plainFile() const {
        std::stringstream text;
        text << std::ifstream(dir.path() / "roulette-vantrel.json").rdbuf();
        return text.str();
    }

    // Members are built in this order: the directory must exist before the stores open in it, and
    // the stores before the player that uses them.
    TempDir dir;
    LocalStore plain{dir.path(), "roulette-vantrel"};
    SecretStore secrets{dir.path()};
    RememberedPlayer player{plain, secrets};
};

TEST_F(RememberedPlayerTest, RemembersTheNameInTheOpenAndThePasswordSealed) {
    player.remember("Alice", "hunter22");

    // New store objects on the same directory prove that the values come from disk and not from
    // memory.
    LocalStore reopenedPlain(dir.path(), "roulette-vantrel");
    SecretStore reopenedSecrets(dir.path());
    auto loaded = RememberedPlayer(reopenedPlain, reopenedSecrets).load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->username, "Alice");
    EXPECT_EQ(loaded->password, "hunter22");
    EXPECT_EQ(plainFile().find("hunter22"), std::string::npos);
}

TEST_F(RememberedPlayerTest, NobodyIsRememberedWithoutAName) {
    EXPECT_FALSE(player.load());
    plain.set("username", "");
    EXPECT_FALSE(player.load());
    // A stored value of the wrong type counts as no name, just like an empty one.
    plain.set("username", 42);
    EXPECT_FALSE(player.load());
}

TEST_F(RememberedPlayerTest, AnEarlierVersionsPlainPasswordIsReadThenMoved) {
    plain.set("username", "Alice");
    // Written straight to the plain store, past remember, to create the older layout.
    plain.set("pass", "old");
    ASSERT_TRUE(player.load());
    EXPECT_EQ(player.load()->password, "old");

    player.remember("Alice", "old");
    // With the plain copy gone, the load below can only find the password in the secret store.
    EXPECT_FALSE(plain.has("pass"));
    EXPECT_EQ(plainFile().find("old"), std::string::npos);
    EXPECT_EQ(player.load()->password, "old");
}

TEST_F(RememberedPlayerTest, ForgetEmptiesBothStores) {
    player.remember("Alice", "secret");
    player.forget();
    EXPECT_FALSE(player.load());
    EXPECT_EQ(SecretStore(dir.path()).get("pass"), std::nullopt);
    EXPECT_TRUE(LocalStore(dir.path(), "roulette-vantrel").contents().empty());
}

}  // namespace
}  // namespace roulette
