/*
 * Checks a store for secrets that encrypts values under a key kept in a file beside them. Values
 * go through SecretStore into "secrets.json", which a plain LocalStore named "secrets" can open,
 * so tests use that to look at or damage the sealed text. The key lives in "secret.key" in the
 * same directory and is created on first open. Whatever cannot be opened with the current key
 * reads as absent instead of raising an error, and a broken file costs the old values but leaves
 * the store usable.
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/storage/SecretStore.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

class SecretStoreTest : public ::testing::Test {
  protected:
    std::string readFile(const std::filesystem::path& path) const {
        std::stringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }

    void writeFile(const std::filesystem::path& path, const std::string& text) const {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    // Runs the action and returns what it wrote to stderr, which also keeps expected warnings out
    // of the test log. GoogleTest allows one stderr capture at a time, so calls must not be
    // nested.
    std::string quietly(const std::function<void()>& action) {
        ::testing::internal::CaptureStderr();
        action();
        return ::testing::internal::GetCapturedStderr();
    }

    TempDir dir;
};

TEST_F(SecretStoreTest, ValuesReadBackAfterAReopenAndNeverLieInTheFileInTheClear) {
    // The empty value matters: it must read back as an empty string, distinct from the nullopt of
    // a key that was never set.
    const std::vector<std::pair<std::string, std::string>> secrets = {
        {"pass", "hunter2-ÄÖ€😀"}, {"empty", ""}, {"long", std::string(5000, 'z')}};
    {
        SecretStore store(dir.path());
        for (const auto& [key, value] : secrets) {
            ASSERT_TRUE(store.set(key, value));
        }
        ASSERT_TRUE(store.flush());
    }
    SecretStore reopened(dir.path());

    for (const auto& [key, value] : secrets) {
        EXPECT_EQ(reopened.get(key), value) << key;
    }
    EXPECT_EQ(reopened.get("never-set"), std::nullopt);
    // The ASCII part is searched for because JSON would write it unchanged, whereas the other
    // characters could be escaped.
    EXPECT_EQ(readFile(dir.path() / "secrets.json").find("hunter2"), std::string::npos);
}

TEST_F(SecretStoreTest, TheSameValueIsSealedDifferentlyEachTime) {
    SecretStore store(dir.path());
    store.set("a", "same");
    store.set("b", "same");
    store.flush();

    LocalStore raw(dir.path(), "secrets");
    // Equal sealed texts would let a reader of the file see that two secrets are the same.
    EXPECT_NE(raw.get("a"), raw.get("b"));
}

TEST_F(SecretStoreTest, TheKeyFileIsCreatedForTheOwnerOnlyWhateverTheUmask) {
    // With a umask of 0 the system strips no permission bits, so 0600 has to come from the way the
    // file is created. The umask belongs to the whole process and is put back before the
    // assertions can leave the test.
    const mode_t previous = ::umask(0);
    { SecretStore store(dir.path() / "fresh"); }
    ::umask(previous);

    struct stat info {};
    ASSERT_EQ(::stat((dir.path() / "fresh" / "secret.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_EQ(info.st_size, crypto_secretbox_KEYBYTES);
}

TEST_F(SecretStoreTest, AValueSealedUnderAnotherKeyReadsAsAbsent) {
    const auto first = dir.path() / "first";
    const auto second = dir.path() / "second";
    {
        SecretStore store(first);
        store.set("pass", "one");
        store.flush();
    }
    { SecretStore other(second); }
    // The other store was opened just to create a different key. It has flushed nothing, and
    // copy_file would throw if the target already existed.
    std::filesystem::copy_file(first / "secrets.json", second / "secrets.json");

    EXPECT_EQ(SecretStore(second).get("pass"), std::nullopt);
}

TEST_F(SecretStoreTest, AStoredValueThatIsDamagedReadsAsAbsent) {
    {
        SecretStore store(dir.path());
        store.set("pass", "one");
        store.flush();
    }
    LocalStore raw(dir.path(), "secrets");
    std::string sealed = raw.get("pass")->get<std::string>();
    // Swaps one character for a different one of the Base64 alphabet, keeping the length, so the
    // text still decodes and the change has to be noticed when it is opened.
    sealed[sealed.size() / 2] = sealed[sealed.size() / 2] == 'A' ? 'B' : 'A';
    raw.set("flipped", sealed);
    // Ten Base64 characters carry at most 7 bytes, a small remainder of what was sealed.
    raw.set("cut", sealed.substr(0, 10));
    raw.set("notBase64", "%%%");
    raw.set("number", 42);
    raw.flush();

    SecretStore store(dir.path());
    // The untouched entry comes first: damaged neighbours must not affect it.
    EXPECT_EQ(store.get("pass"), "one");
    for (const char* key : {"flipped", "cut", "notBase64", "number"}) {
        EXPECT_EQ(store.get(key), std::nullopt) << key;
    }
}

TEST_F(SecretStoreTest, ACorruptStoreFileStartsEmptyAndKeepsWorking) {
    { SecretStore store(dir.path()); }
    // The store was opened once before this, so the key file is good and only the data file is cut
    // off.
    writeFile(dir.path() / "secrets.json", "{\"pass\":\"abc");

    // The optional delays construction until inside quietly(), where the constructor's message can
    // be captured.
    std::optional<SecretStore> store;
    const std::string message = quietly([&] { store.emplace(dir.path()); });

    EXPECT_NE(message.find("secrets.json"), std::string::npos) << message;
    EXPECT_EQ(store->get("pass"), std::nullopt);
    ASSERT_TRUE(store->set("pass", "two"));
    EXPECT_EQ(store->get("pass"), "two");
}

TEST_F(SecretStoreTest, ABadKeyFileLosesTheOldValuesButNotTheStore) {
    {
        SecretStore store(dir.path());
        store.set("pass", "one");
        store.flush();
    }
    // Five bytes instead of crypto_secretbox_KEYBYTES, so the file cannot serve as a key.
    writeFile(dir.path() / "secret.key", "short");

    std::optional<SecretStore> store;
    const std::string message = quietly([&] { store.emplace(dir.path()); });

    EXPECT_NE(message.find("secret.key"), std::string::npos) << message;
    EXPECT_EQ(store->get("pass"), std::nullopt);
    ASSERT_TRUE(store->set("pass", "two"));
    store->flush();
    // A third store can read the new value, which proves the replacement key reached the disk and
    // was not just held in memory.
    EXPECT_EQ(SecretStore(dir.path()).get("pass"), "two");
}

TEST_F(SecretStoreTest, WithoutAUsableKeyNothingIsKept) {
    // The link points to a file that does not exist, so there is no key to read, and the store
    // must not end up with a usable one.
    std::filesystem::create_symlink(dir.path() / "elsewhere", dir.path() / "secret.key");

    std::optional<SecretStore> store;
    quietly([&] { store.emplace(dir.path()); });

    // set() reports failure here rather than keeping the value unencrypted.
    EXPECT_FALSE(store->set("pass", "one"));
    EXPECT_EQ(store->get("pass"), std::nullopt);
}

}  // namespace
}  // namespace roulette
