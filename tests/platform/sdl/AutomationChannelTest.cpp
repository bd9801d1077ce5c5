#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/anim/HeadlessLoop.h"
#include "platform/display/TextField.h"
#include "platform/sdl/AutomationChannel.h"

namespace roulette {
namespace {

class ChannelFixture : public testing::Test {
  protected:
    ChannelFixture() {
        auto field = std::make_unique<TextField>("uname_txt", true);
        field->setPosition(100, 100);
        field->setSize(200, 40);
        field->setColor(0xCCCCCC);
        stage.root().addChild(std::move(field));
        deviceEvents.add(DeviceEvent::Back, [this] { events.push_back("back"); });
        deviceEvents.add(DeviceEvent::NetworkChange, [this] { events.push_back("network"); });
        deviceEvents.add(DeviceEvent::Background, [this] { events.push_back("background"); });
        std::string pattern = (std::filesystem::temp_directory_path() / "auto-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    ~ChannelFixture() override { std::filesystem::remove_all(dir); }

    std::vector<std::string> replyLines() const {
        std::vector<std::string> lines;
        std::istringstream in(replies.str());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    VirtualClock clock;
    Animator animator{clock};
    UiQueue queue;
    DeviceEvents deviceEvents;
    Stage stage;
    HeadlessLoop loop{clock, animator, stage, &queue};
    std::ostringstream replies;
    std::vector<std::string> events;
    bool quit = false;
    AutomationChannel channel{
        stage, animator, queue, deviceEvents, {{}, {}, [this] { quit = true; }}, replies};
    std::filesystem::path dir;
};

TEST_F(ChannelFixture, PointerKeysAndTextActOnTheStage) {
    channel.submit("tap 150 120");
    channel.submit("text ab c");
    channel.submit("key Backspace");
    auto& field = stage.root().getAs<TextField>("uname_txt");
    EXPECT_TRUE(field.focused());
    EXPECT_EQ(field.text(), "ab ");
    EXPECT_EQ(replyLines(), (std::vector<std::string>{"ok", "ok", "ok"}));
}

TEST_F(ChannelFixture, DeviceKeysAndEventsReachTheDeviceListeners) {
    channel.submit("key Back");
    channel.submit("key Escape");
    channel.submit("event network");
    channel.submit("event background");
    EXPECT_EQ(events, (std::vector<std::string>{"back", "back", "network", "background"}));
}

TEST_F(ChannelFixture, BadCommandsGetAnErrorReplyEach) {
    for (const char* line : {"", "jump", "press 10", "key Space", "event earthquake", "wait soon",
                             "snapshot x.png", "tree"}) {
        channel.submit(line);
    }
    auto lines = replyLines();
    ASSERT_EQ(lines.size(), 8u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.rfind("error: ", 0), 0u) << line;
    }
}

TEST_F(ChannelFixture, WaitHoldsTheFollowingCommandsUntilTheTimeHasRun) {
    channel.submit("wait 500");
    channel.submit("text x");
    channel.submit("quit");
    EXPECT_TRUE(replyLines().empty());
    loop.run(400);
    EXPECT_TRUE(replyLines().empty());
    loop.run(200);
    EXPECT_EQ(replyLines(), (std::vector<std::string>{"ok", "ok", "ok"}));
    EXPECT_TRUE(quit);
}

TEST_F(ChannelFixture, TreeDumpNamesTextsAndColours) {
    std::string file = (dir / "tree.json").string();
    channel.submit("tree " + file);
    EXPECT_EQ(replyLines(), std::vector<std::string>{"ok"});
    nlohmann::json tree = nlohmann::json::parse(std::ifstream(file));
    EXPECT_EQ(tree["stage"]["width"], 1024);
    const auto& field = tree["children"][0];
    EXPECT_EQ(field["name"], "uname_txt");
    EXPECT_EQ(field["color"], "CCCCCC");
    EXPECT_DOUBLE_EQ(field["x"].get<double>(), 100);
    EXPECT_DOUBLE_EQ(field["w"].get<double>(), 200);
}

TEST_F(ChannelFixture, ReaderThreadHandsLinesToTheUiQueueAndEndOfInputQuits) {
    std::istringstream script("text hello\n");
    stage.setFocus(&stage.root().getAs<TextField>("uname_txt"));
    channel.listen(script);
    for (int turn = 0; turn < 200 && !quit; ++turn) {
        queue.waitFor(std::chrono::milliseconds(50));
        queue.runPending();
    }
    EXPECT_TRUE(quit);
    EXPECT_EQ(stage.root().getAs<TextField>("uname_txt").text(), "hello");
}

}  // namespace
}  // namespace roulette
