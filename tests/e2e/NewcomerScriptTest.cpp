/*
 * Drives the real client process through a scripted first visit and judges it by what it leaves on
 * disk. The test writes one command per line into a script, runs the client on it against a live
 * server, then reads back the JSON trees and PNG snapshots the script asked for. Two tree helpers
 * search those dumps by part name or by visible text. Nothing is inspected until the client has
 * exited, so the script has to request a dump at the very moment whose state matters.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ServerProcess.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

// Stage points of the parts the newcomer touches, from the layouts of screens 1 and 2.
constexpr const char* kNewPlayerButton = "617 434";
constexpr const char* kLoginName = "534 291";
constexpr const char* kLoginPassword = "534 366";
constexpr const char* kRegisterName = "534 254";
constexpr const char* kRegisterPassword = "534 329";
constexpr const char* kRegisterMobile = "534 404";
constexpr const char* kRegisterButton = "407 472";
constexpr const char* kBackToLoginButton = "617 472";

// Hands out a reference, so the fallback for a leaf is a static empty array that outlives the
// call; callers can loop over the result without testing for the key.
const nlohmann::json& childrenOf(const nlohmann::json& node) {
    static const nlohmann::json none = nlohmann::json::array();
    auto it = node.find("children");
    return it != node.end() ? *it : none;
}

// Depth-first search that tests a node before its children. The pointer leads into the tree passed
// in and is valid only while that tree lives; null means the name was not found.
const nlohmann::json* findNode(const nlohmann::json& node, const std::string& name) {
    if (node.value("name", "") == name) {
        return &node;
    }
    for (const auto& child : childrenOf(node)) {
        if (const nlohmann::json* found = findNode(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// A hidden node cuts off its whole subtree, so text under an invisible parent does not count. A
// node without a "visible" key is taken as shown.
bool showsText(const nlohmann::json& node, const std::string& part) {
    if (!node.value("visible", true)) {
        return false;
    }
    if (node.value("text", "").find(part) != std::string::npos) {
        return true;
    }
    for (const auto& child : childrenOf(node)) {
        if (showsText(child, part)) {
            return true;
        }
    }
    return false;
}

// The real client, under the automation channel, against the real server.
class NewcomerScript : public testing::Test {
  protected:
    int run(const std::vector<std::string>& commands) {
        std::ofstream script(dir.path() / "script.txt");
        for (const auto& command : commands) {
            script << command << '\n';
        }
        // Closed before the shell starts, so that buffered commands are on disk when the client
        // reads them as its input.
        script.close();
        // The two SDL drivers let the client run without a display or sound device, and timeout
        // turns a hang into a non-zero status after 60 seconds. The single quotes keep paths with
        // spaces in one piece.
        std::string line =
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 60 '" +
            std::string(ROULETTE_CLIENT_BINARY) + "' --automation --server '" +
            server.baseAddress() + "' --data-dir '" + (dir.path() / "data").string() + "' < '" +
            (dir.path() / "script.txt").string() + "' > '" + (dir.path() / "replies.txt").string() +
            "' 2> '" + (dir.path() / "log.txt").string() + "'";
        return std::system(line.c_str());
    }

    nlohmann::json tree(const std::string& name) const {
        return nlohmann::json::parse(std::ifstream(dir.path() / name));
    }

    std::string file(const std::string& name) const { return (dir.path() / name).string(); }

    // Declared before the server, hence destroyed after it: the directory outlasts the server
    // process object.
    TempDir dir;
    ServerProcess server{ROULETTE_SERVER_BIN};
};

TEST_F(NewcomerScript, RegistersLogsInAndReachesTheLobby) {
    ASSERT_TRUE(server.running());
    int status = run({
        "wait 200",
        "snapshot " + file("screen1.png"),
        std::string("tap ") + kNewPlayerButton,
        "wait 100",
        "snapshot " + file("screen2.png"),
        std::string("tap ") + kRegisterName,
        "text Newcomer1",
        std::string("tap ") + kRegisterPassword,
        "text Secret123",
        std::string("tap ") + kRegisterMobile,
        "text 0123456789",
        std::string("tap ") + kRegisterButton,
        "wait 1500",
        "tree " + file("registered.json"),
        std::string("tap ") + kBackToLoginButton,
        std::string("tap ") + kLoginName,
        "text Newcomer1",
        std::string("tap ") + kLoginPassword,
        "text Secret123",
        "key Enter",
        "wait 1500",
        "tree " + file("lobby.json"),
        "snapshot " + file("screen3.png"),
        "quit",
    });
    ASSERT_EQ(status, 0) << std::ifstream(dir.path() / "log.txt").rdbuf();

    nlohmann::json registered = tree("registered.json");
    // The pointer refers into the parsed tree, which is why the tree is held in a named variable.
    const nlohmann::json* message = findNode(registered, "regs_mess_txt");
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->value("text", "").empty());
    // A reply of either outcome fills the text, so the colour is checked as well; on failure the
    // message itself is printed.
    EXPECT_NE(message->value("color", ""), "FF0000") << message->value("text", "");
    EXPECT_EQ(findNode(registered, "uname_txt")->value("text", ""), "username");

    nlohmann::json lobby = tree("lobby.json");
    EXPECT_EQ(findNode(lobby, "login_mc"), nullptr) << "still on screen 1";
    EXPECT_TRUE(showsText(lobby, "Newcomer1")) << lobby.dump(1);

    for (const char* shot : {"screen1.png", "screen2.png", "screen3.png"}) {
        SDL_Surface* image = IMG_Load(file(shot).c_str());
        ASSERT_NE(image, nullptr) << shot << ": " << IMG_GetError();
        EXPECT_EQ(image->w, 1024);
        EXPECT_EQ(image->h, 600);
        SDL_FreeSurface(image);
    }
}

}  // namespace
}  // namespace roulette
