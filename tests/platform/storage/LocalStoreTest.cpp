/*
 * Checks a key-value store that keeps its values as one JSON object in a file named after the
 * store. The fixture gives a test its own temporary directory; the test writes through one
 * LocalStore and judges the result through a second one on the same directory and name, or from
 * the raw bytes on disk. Changes stay in memory until flush() writes them out. Opening is the
 * other half of the contract: it clears leftover temp files and sets an unreadable file aside. The
 * last test runs a real writer process and kills it at varying moments.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/storage/LocalStore.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

using nlohmann::json;

class LocalStoreTest : public ::testing::Test {
  protected:
    std::filesystem::path fileOf(const std::string& name) const {
        return dir.path() / (name + ".json");
    }

    void writeFile(const std::filesystem::path& path, const std::string& text) const {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::string readFile(const std::filesystem::path& path) const {
        std::stringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }

    TempDir dir;
};

TEST_F(LocalStoreTest, ValuesOfEveryKindSurviveAFlushAndAReopen) {
    const json previousBet = {{"soTempArr", json::array({0, 5, 10, 500})}, {"totBet", 515}};
    {
        // The inner scope destroys this store before the reopen, so the values checked below can
        // only have come from the file.
        LocalStore store(dir.path(), "roulette-sopb");
        store.set("text", "TÉST ✓");
        store.set("number", 2.5);
        store.set("list", json::array({1, 2, 3}));
        store.set("object", previousBet);
        // Set and removed before the flush: a removed key has to come back as absent (nullopt),
        // not as a JSON null.
        store.set("gone", true);
        store.remove("gone");
        ASSERT_TRUE(store.flush());
    }
    LocalStore reopened(dir.path(), "roulette-sopb");

    EXPECT_EQ(reopened.get("text"), json("TÉST ✓"));
    EXPECT_EQ(reopened.get("number"), json(2.5));
    EXPECT_EQ(reopened.get("list"), json::array({1, 2, 3}));
    EXPECT_EQ(reopened.get("object"), previousBet);
    EXPECT_FALSE(reopened.has("gone"));
    EXPECT_EQ(reopened.get("gone"), std::nullopt);
}

TEST_F(LocalStoreTest, ChangesReachTheFileOnlyWhenFlushed) {
    LocalStore store(dir.path(), "roulette-vantrel");
    store.set("username", "PLAYER1");
    ASSERT_TRUE(store.flush());
    store.clear();

    // The first store is still alive and already cleared, but a second one reads the file, which
    // holds the state of the last flush.
    EXPECT_TRUE(LocalStore(dir.path(), "roulette-vantrel").has("username"));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(LocalStore(dir.path(), "roulette-vantrel").contents(), json::object());
}

TEST_F(LocalStoreTest, TextThatIsNotUtf8IsStoredWithoutFailing) {
    LocalStore store(dir.path(), "names");
    // The byte 0xff cannot occur in UTF-8, and nlohmann::json throws on such text when dumping
    // with its default settings. Only the key is checked afterwards, so the exact replacement text
    // is left open.
    store.set("username", std::string("bad\xff"));

    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(LocalStore(dir.path(), "names").has("username"));
}

TEST_F(LocalStoreTest, AMissingDataDirectoryIsCreated) {
    // Neither "xdg" nor "roulette" exists yet, so the store has to create two levels.
    const auto nested = dir.path() / "xdg" / "roulette";
    LocalStore store(nested, "roulette-vantrel");
    store.set("username", "A");

    ASSERT_TRUE(store.flush());
    // Comparing the whole file also pins the format: compact JSON without spaces or a final
    // newline.
    EXPECT_EQ(readFile(nested / "roulette-vantrel.json"), "{\"username\":\"A\"}");
}

TEST_F(LocalStoreTest, TempFilesOfAKilledWriterAreRemovedOnOpen) {
    // A temp file is named after its target plus ".tmp-" and a suffix. Opening a store removes
    // those of its own name and must leave another store's alone, as the second file shows.
    writeFile(dir.path() / "roulette-sopb.json.tmp-abc123", "{\"half");
    writeFile(dir.path() / "other.json.tmp-abc123", "{}");

    LocalStore store(dir.path(), "roulette-sopb");

    EXPECT_FALSE(std::filesystem::exists(dir.path() / "roulette-sopb.json.tmp-abc123"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "other.json.tmp-abc123"));
}

TEST_F(LocalStoreTest, ANameThatIsNotAPlainFileNameIsAProgrammingError) {
    // The name becomes part of a path, so an empty name, a path separator or a leading dot is
    // refused in the constructor, before a file is touched.
    for (const char* name : {"", "../escape", "a/b", ".hidden"}) {
        EXPECT_THROW(LocalStore(dir.path(), name), std::invalid_argument) << name;
    }
}

class UnreadableStoreFile : public LocalStoreTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadableStoreFile, IsSetAsideWithAMessageAndTheStoreStartsEmpty) {
    const std::string broken = GetParam();
    writeFile(fileOf("roulette-vantrel"), broken);

    ::testing::internal::CaptureStderr();
    // The constructor itself reads the file and reports the problem, so the capture has to start
    // before this line.
    LocalStore store(dir.path(), "roulette-vantrel");
    const std::string message = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(store.contents(), json::object());
    EXPECT_NE(message.find(fileOf("roulette-vantrel").string()), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(fileOf("roulette-vantrel")));
    // The bad file is renamed with its bytes unchanged, so its content can still be examined or
    // rescued by hand.
    EXPECT_EQ(readFile(dir.path() / "roulette-vantrel.json.corrupt-1"), broken);
}

// Covers an empty file, JSON cut off partway, plain text, valid JSON whose root is not an object,
// and bytes that are not UTF-8.
INSTANTIATE_TEST_SUITE_P(Contents, UnreadableStoreFile,
                         ::testing::Values("", "{\"username\":\"PLAY", "{\"a\":1,", "not json",
                                           "[1,2,3]", "\"text\"", "42", "\xff\xfe{}"));

TEST_F(LocalStoreTest, EachCorruptFileIsKeptUnderItsOwnNumber) {
    for (int round = 1; round <= 2; ++round) {
        // In round 2 the name ending in corrupt-1 is already taken, so the store must move on to
        // corrupt-2 rather than overwrite the first file.
        writeFile(fileOf("roulette-sopb"), "{broken " + std::to_string(round));
        ::testing::internal::CaptureStderr();
        LocalStore store(dir.path(), "roulette-sopb");
        ::testing::internal::GetCapturedStderr();
    }

    EXPECT_EQ(readFile(dir.path() / "roulette-sopb.json.corrupt-1"), "{broken 1");
    EXPECT_EQ(readFile(dir.path() / "roulette-sopb.json.corrupt-2"), "{broken 2");
}

// Every generation a writer flushes is self-describing, so a reader can tell a whole one.
json generation(int n) {
    // Length and letter both follow from n: generation 1 has 1000 + 7919 = 8919 times 'b',
    // generation 7 has 1000 + 5433 = 6433 times 'h'. A mix of two generations or a cut payload
    // therefore does not match.
    return {{"n", n}, {"payload", std::string(1000 + (n * 7919) % 50000, 'a' + n % 26)}};
}

void storeGeneration(LocalStore& store, int n) {
    const json values = generation(n);
    for (const auto& [key, value] : values.items()) {
        store.set(key, value);
    }
}

TEST_F(LocalStoreTest, AWriterKilledMidWriteLeavesTheOldOrTheNewWholeContent) {
    {
        // Generation 0 is on disk before the first fork, so a child killed before its first flush
        // still leaves a file with "n" in it.
        LocalStore first(dir.path(), "roulette-sopb");
        storeGeneration(first, 0);
        ASSERT_TRUE(first.flush());
    }
    for (int round = 0; round < 8; ++round) {
        pid_t writer = ::fork();
        // A failed fork must end the test here, because kill() with -1 would signal every process
        // the user may signal.
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            LocalStore store(dir.path(), "roulette-sopb");
            // The child never leaves this loop and so never returns into the test framework;
            // SIGKILL is its only end.
            for (int n = 1;; ++n) {
                storeGeneration(store, n);
                store.flush();
            }
        }
        ::usleep(20'000 + round * 15'000);
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);

        ::testing::internal::CaptureStderr();
        // The kill comes after 20 ms in round 0 and 125 ms in round 7, to hit different points of
        // a write. The writer has been reaped by now, so nothing else touches the file.
        LocalStore reopened(dir.path(), "roulette-sopb");
        const std::string message = ::testing::internal::GetCapturedStderr();

        // Silence means the file was not set aside as corrupt; a half-written one would have been
        // reported.
        EXPECT_EQ(message, "") << "round " << round;
        ASSERT_TRUE(reopened.has("n")) << "round " << round;
        // The stored n tells which generation this should be; building it again checks the payload
        // in full.
        EXPECT_EQ(reopened.contents(), generation(reopened.get("n")->get<int>()));
    }
}

}  // namespace
}  // namespace roulette
