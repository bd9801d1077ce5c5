/*
 * Runs the client as a separate process and exchanges files with it: run writes the commands to a
 * script, feeds that to the client's standard input and collects replies and log, and replies
 * reads the answers back. run returns only when the client has ended, so the replies are complete
 * by then. The files lie in the fixture's own temporary directory, so one test does not see
 * another's.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace roulette {
namespace {

// Runs the real client binary under the offscreen video driver with a script on its input.
class AutomationScript : public testing::Test {
  protected:
    int run(const std::vector<std::string>& commands) {
        std::ofstream script(dir.path() / "script.txt");
        for (const auto& command : commands) {
            script << command << '\n';
        }
        // Closing flushes the buffered commands to disk; otherwise the client could read an empty
        // or partial script.
        script.close();
        // The settings before the command apply to this one process. The offscreen and dummy
        // drivers remove the need for a display or a sound device, and timeout stops a client that
        // hangs after 60 seconds, which gives a non-zero status. The quotes keep paths with spaces
        // in one piece.
        std::string line = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 60 '" +
                           std::string(ROULETTE_CLIENT_BINARY) + "' --automation --data-dir '" +
                           (dir.path() / "data").string() + "' < '" +
                           (dir.path() / "script.txt").string() + "' > '" +
                           (dir.path() / "replies.txt").string() + "' 2> '" +
                           (dir.path() / "log.txt").string() + "'";
        // On POSIX this is a wait status and not the plain exit code, so compare it with 0 only.
        return std::system(line.c_str());
    }

    // One entry for each line of output; if the file cannot be opened, the list is empty.
    std::vector<std::string> replies() const {
        std::vector<std::string> lines;
        std::ifstream in(dir.path() / "replies.txt");
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    TempDir dir;
};

// Calls itself for each child, so one call on the root covers the whole tree. A missing key ends
// the check of that node before the lines below index it, since operator[] on a const json object
// requires the key to exist.
void expectNodeShape(const nlohmann::json& node) {
    for (const char* key :
         {"name", "type", "x", "y", "w", "h", "visible", "alpha", "look", "enabled", "children"}) {
        ASSERT_TRUE(node.contains(key)) << key << " missing in " << node.value("name", "?");
    }
    if (node["type"] == "text") {
        ASSERT_TRUE(node.contains("text"));
        // Exactly six upper-case hex digits without a prefix: 0B6B35 passes, while B6B35 and
        // 0b6b35 fail.
        EXPECT_TRUE(std::regex_match(node["color"].get<std::string>(), std::regex("[0-9A-F]{6}")));
    }
    for (const auto& child : node["children"]) {
        expectNodeShape(child);
    }
}

TEST_F(AutomationScript, SavesASnapshotAndATreeDumpAndRepliesToEveryCommand) {
    std::string png = (dir.path() / "shot.png").string();
    std::string tree = (dir.path() / "tree.json").string();
    // The unknown command comes before quit on purpose: it must get an error reply, yet the client
    // goes on, answers quit with ok and exits with status 0.
    int status = run({"move 512 300", "tap 512 300", "wait 100", "snapshot " + png, "tree " + tree,
                      "no-such-command", "quit"});
    ASSERT_EQ(status, 0) << std::ifstream(dir.path() / "log.txt").rdbuf();
    EXPECT_EQ(replies(),
              (std::vector<std::string>{"ok", "ok", "ok", "ok", "ok",
                                        "error: unknown command 'no-such-command'", "ok"}));

    SDL_Surface* shot = IMG_Load(png.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 1024);
    EXPECT_EQ(shot->h, 600);
    // Converted so that each pixel is one 32-bit value, whatever format the PNG was loaded in.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    std::set<std::uint32_t> colours;
    // Every seventh pixel in both directions is enough to tell a picture from a blank screen: 147
    // columns by 86 rows, 12642 samples.
    for (int y = 0; y < argb->h; y += 7) {
        // pitch counts bytes and may include padding, so the row offset is added to a byte pointer
        // before the cast to 32-bit pixels.
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; x += 7) {
            colours.insert(row[x]);
        }
    }
    EXPECT_GT(colours.size(), 2u) << "the snapshot shows a blank screen";
    SDL_FreeSurface(argb);
    SDL_FreeSurface(shot);

    nlohmann::json dump = nlohmann::json::parse(std::ifstream(tree));
    EXPECT_EQ(dump["stage"]["width"], 1024);
    EXPECT_EQ(dump["stage"]["height"], 600);
    EXPECT_FALSE(dump["children"].empty());
    // The root carries the stage entry and must also have all the keys of an ordinary node.
    expectNodeShape(dump);
}

TEST_F(AutomationScript, EndOfInputEndsTheClient) {
    // The script has no quit, so the client has to take the end of its input as the signal to
    // stop, with status 0 and no extra reply.
    EXPECT_EQ(run({"wait 10"}), 0);
    EXPECT_EQ(replies(), std::vector<std::string>{"ok"});
}

}  // namespace
}  // namespace roulette
