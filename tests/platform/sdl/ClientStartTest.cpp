/*
 * Runs the client inside the test process with a damaged login layout and checks that it returns
 * status 1 with a reason on stderr.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ClientMain.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

// Takes the strings by value because argv needs writable characters; they live until runClient
// returns.
int runWith(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    return runClient(static_cast<int>(argv.size()), argv.data());
}

TEST(ClientStart, ABrokenLoginLayoutEndsTheRunWithAReasonInsteadOfAnAbort) {
    TempDir dir;
    const auto assets = dir.path() / "assets";
    const std::filesystem::path shipped = ROULETTE_ASSET_DIR;
    std::filesystem::create_directories(assets);
    // The layouts are really copied because login.json is overwritten below; a link would change
    // the shipped one. The other folders are only read, so links will do.
    std::filesystem::copy(shipped / "layout", assets / "layout");
    for (const char* folder : {"art", "sounds"}) {
        std::filesystem::create_directory_symlink(shipped / folder, assets / folder);
    }
    // The first text is JSON cut off halfway, the second parses but has no children.
    for (const char* text : {"{\"name\": \"login\", \"children\": [", "{\"name\": \"login\"}"}) {
        std::ofstream(assets / "layout" / "login.json", std::ios::trunc) << text;
        testing::internal::CaptureStderr();
        int status = runWith({"roulette", "--asset-dir", assets.string(), "--data-dir",
                              (dir.path() / "data").string(), "--server", "http://127.0.0.1:9/"});
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << text;
        EXPECT_NE(log.find("cannot go on"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace roulette
