/*
 * Checks that a game's number follows from its seed and that the published hash commits to that
 * seed. The hash is computed again here with OpenSSL, so the draw is compared with an independent
 * result. Hand-made seeds pin down the byte order and the modulo, and a run of 2000 games covers
 * the range of numbers.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <set>

#include "server/core/FairDraw.h"

namespace roulette::server {
namespace {

std::string sha256Hex(const FairDraw::Seed& seed) {
    unsigned char digest[32];
    unsigned int length = 0;
    EVP_Digest(seed.data(), seed.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

TEST(FairDraw, publishedHashIsTheSha256OfTheRevealedSeed) {
    FairDraw draw(std::vector<unsigned char>(32, 7));
    for (std::int64_t game : {0LL, 1LL, 17'894'000LL}) {
        EXPECT_EQ(draw.seedHashHex(game), sha256Hex(draw.seed(game)));
        EXPECT_EQ(draw.seedHex(game).size(), 64u);
    }
}

TEST(FairDraw, numberIsTheSeedsFirstEightBytesModulo38) {
    FairDraw::Seed seed{};
    // Byte 7 is the lowest of the eight, as they are read big-endian, so the value is 39 and 39
    // mod 38 = 1.
    seed[7] = 39;
    EXPECT_EQ(FairDraw::numberOfSeed(seed), 1u);
    seed[6] = 1;  // 256 + 39 = 295 = 7 * 38 + 29
    EXPECT_EQ(FairDraw::numberOfSeed(seed), 29u);
}

TEST(FairDraw, sameSecretSameNumbersAndEveryPocketComesUp) {
    FairDraw one(std::vector<unsigned char>(32, 1));
    FairDraw again(std::vector<unsigned char>(32, 1));
    FairDraw other(std::vector<unsigned char>(32, 2));
    std::set<unsigned> seen;
    int differ = 0;
    for (std::int64_t game = 0; game < 2000; ++game) {
        ASSERT_EQ(one.number(game), again.number(game));
        // Two unrelated draws agree about once in 38 games, some 53 times in 2000, so about 1947
        // differences are expected and 1800 leaves ample room.
        differ += one.number(game) != other.number(game);
        ASSERT_LE(one.number(game), 37u);
        seen.insert(one.number(game));
    }
    EXPECT_EQ(seen.size(), 38u);
    EXPECT_GT(differ, 1800);
}

TEST(FairDraw, numberKeysNameDoubleZeroPt37) {
    EXPECT_EQ(FairDraw::numberKey(37), "pt37");
    EXPECT_EQ(FairDraw::numberKey(0), "pt0");
}

}  // namespace
}  // namespace roulette::server
