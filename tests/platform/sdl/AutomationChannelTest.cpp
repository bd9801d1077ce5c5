/*
 * Sends text commands to an AutomationChannel and checks its replies and their effect on a stage,
 * on device listeners and on hooks. Each command gets one reply line, ok with an optional result
 * or an error. Commands are answered in order: one that waits holds back those behind it until
 * virtual time, moved by the headless loop, or a presented frame lets it go. Lines may be
 * submitted directly or read from a stream on another thread, which passes them on through the
 * UiQueue.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/TextField.h"
#include "platform/sdl/AutomationChannel.h"
#include "support/HeadlessLoop.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

class ChannelFixture : public testing::Test {
  protected:
    // The field covers 100 to 300 across and 100 to 140 down, so a tap at 150, 120 lands in it.
    // The stage takes ownership, and tests find the field again by name.
    ChannelFixture() {
        auto field = std::make_unique<TextField>("uname_txt", true);
        field->setPosition(100, 100);
        field->setSize(200, 40);
        field->setColor(0xCCCCCC);
        stage.root().addChild(std::move(field));
        deviceEvents.add(DeviceEvent::Back, [this] { events.push_back("back"); });
        deviceEvents.add(DeviceEvent::NetworkChange, [this] { events.push_back("network"); });
        deviceEvents.add(DeviceEvent::Background, [this] { events.push_back("background"); });
    }

    // Leaves the other hooks unset, so a well-formed command that needs one of them has nothing to
    // call and is answered with an error.
    AutomationChannel::Hooks quitOnly() {
        AutomationChannel::Hooks hooks;
        hooks.quit = [this] { quit = true; };
        return hooks;
    }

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
    // Built from the members above it, so the stage, the queue and the reply stream have to be
    // declared first.
    AutomationChannel channel{stage, animator, queue, deviceEvents, quitOnly(), replies};
    TempDir dir;
};

TEST_F(ChannelFixture, PointerKeysAndTextActOnTheStage) {
    channel.submit("tap 150 120");
    channel.submit("text ab c");
    channel.submit("key Backspace");
    auto& field = stage.root().getAs<TextField>("uname_txt");
    EXPECT_TRUE(field.focused());
    // The text after the command word keeps its inner space: ab c is typed, and Backspace takes
    // the c but leaves the space.
    EXPECT_EQ(field.text(), "ab ");
    EXPECT_EQ(replyLines(), (std::vector<std::string>{"ok", "ok", "ok"}));
}

TEST_F(ChannelFixture, DeviceKeysAndEventsReachTheDeviceListeners) {
    channel.submit("key Back");
    // Escape counts as the same device event as Back, hence the two back entries below.
    channel.submit("key Escape");
    channel.submit("event network");
    channel.submit("event background");
    EXPECT_EQ(events, (std::vector<std::string>{"back", "back", "network", "background"}));
}

TEST_F(ChannelFixture, BadCommandsGetAnErrorReplyEach) {
    // Some of these lines are malformed, such as a press with one coordinate or a floor of 0.
    // Others, such as frames, floor 60 and window 800 600, are well formed and fail because this
    // channel has no hook for them.
    const std::vector<std::string> bad = {"",
                                          "jump",
                                          "press 10",
                                          "key Space",
                                          "event earthquake",
                                          "wait soon",
                                          "snapshot x.png",
                                          "tree",
                                          "frames",
                                          "floor",
                                          "floor 0",
                                          "floor 60",
                                          "window 10",
                                          "window 800 600",
                                          "await",
                                          "await part soon"};
    for (const std::string& line : bad) {
        channel.submit(line);
    }
    auto lines = replyLines();
    // Even the empty line has to be answered, or a driver that pairs replies with commands would
    // lose its place.
    ASSERT_EQ(lines.size(), bad.size());
    for (const auto& line : lines) {
        EXPECT_EQ(line.rfind("error: ", 0), 0u) << line;
    }
}

TEST_F(ChannelFixture, WaitHoldsTheFollowingCommandsUntilTheTimeHasRun) {
    channel.submit("wait 500");
    channel.submit("text x");
    channel.submit("quit");
    EXPECT_TRUE(replyLines().empty());
    // 400 of the 500 ms have run, so neither the wait nor the commands behind it may have
    // answered. The next 200 ms take it past the end, and all three answer in order.
    loop.run(400);
    EXPECT_TRUE(replyLines().empty());
    loop.run(200);
    EXPECT_EQ(replyLines(), (std::vector<std::string>{"ok", "ok", "ok"}));
    EXPECT_TRUE(quit);
}

// A channel whose frame record, floor, resize and frame request are the test's.
class RecordingChannelFixture : public ChannelFixture {
  protected:
    AutomationChannel::Hooks hooks() {
        AutomationChannel::Hooks hooks;
        hooks.frames = [] { return std::string("n=3 p50=1.000"); };
        hooks.floor = [this](int count) {
            floors.push_back(count);
            return std::string("n=") + std::to_string(count);
        };
        hooks.requestFrame = [this] { ++frameRequests; };
        hooks.resize = [this](int width, int height) {
            sizes.emplace_back(width, height);
            return true;
        };
        return hooks;
    }

    std::vector<int> floors;
    std::vector<std::pair<int, int>> sizes;
    int frameRequests = 0;
    std::ostringstream out;
    // A second channel over the same stage and queue with a reply stream of its own. It comes last
    // because its hooks write to the members above.
    AutomationChannel recording{stage, animator, queue, deviceEvents, hooks(), out};
};

TEST_F(RecordingChannelFixture, FramesFloorAndWindowAnswerWhatThePlatformReports) {
    recording.submit("frames");
    recording.submit("floor 60");
    recording.submit("window 2048 1200");
    // Text returned by a hook follows the ok, while the resize, which returns true, gives a bare
    // ok.
    EXPECT_EQ(out.str(), "ok n=3 p50=1.000\nok n=60\nok\n");
    EXPECT_EQ(floors, std::vector<int>{60});
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{2048, 1200}}));
}

TEST_F(RecordingChannelFixture, AwaitAnswersAtTheFirstPresentedFrameThatShowsThePart) {
    auto& box = stage.root().addChild(std::make_unique<Node>("box"));
    box.setVisible(false);
    recording.submit("await box.inner 1000");
    recording.submit("text typed");
    // The await asks for a frame once, so that an idle stage still presents one that can answer
    // it.
    EXPECT_EQ(frameRequests, 1);
    // This frame comes before inner exists, and the next one while its container is hidden, so
    // neither may answer the await.
    recording.framePresented();
    auto& inner = box.addChild(std::make_unique<Node>("inner"));
    recording.framePresented();
    EXPECT_EQ(out.str(), "") << "a container is hidden";
    box.setVisible(true);
    EXPECT_EQ(out.str(), "") << "shown, but not yet in a presented frame";
    recording.framePresented();
    queue.runPending();
    // The second ok belongs to the text command that was held behind the await.
    EXPECT_EQ(out.str(), "ok\nok\n");

    inner.setVisible(false);
    recording.submit("await box.inner 300");
    // Runs 400 ms of virtual time, past the limit of 300, with the part still hidden.
    loop.run(400);
    recording.framePresented();
    EXPECT_EQ(out.str(), "ok\nok\nerror: box.inner did not show in 300 ms\n");
}

TEST_F(ChannelFixture, TreeDumpNamesTextsAndColours) {
    std::string file = (dir.path() / "tree.json").string();
    channel.submit("tree " + file);
    EXPECT_EQ(replyLines(), std::vector<std::string>{"ok"});
    nlohmann::json tree = nlohmann::json::parse(std::ifstream(file));
    EXPECT_EQ(tree["stage"]["width"], 1024);
    const auto& field = tree["children"][0];
    EXPECT_EQ(field["name"], "uname_txt");
    // Colours are written as six hex digits without a prefix.
    EXPECT_EQ(field["color"], "CCCCCC");
    EXPECT_DOUBLE_EQ(field["x"].get<double>(), 100);
    EXPECT_DOUBLE_EQ(field["w"].get<double>(), 200);
}

TEST_F(ChannelFixture, ReaderThreadHandsLinesToTheUiQueueAndEndOfInputQuits) {
    std::istringstream script("text hello\n");
    // The script has no tap, so the field is given the focus here for the text to reach it.
    stage.setFocus(&stage.root().getAs<TextField>("uname_txt"));
    channel.listen(script);
    // At most 200 turns of 50 ms, so a reader that never delivers fails the test after about ten
    // seconds instead of hanging it.
    for (int turn = 0; turn < 200 && !quit; ++turn) {
        queue.waitFor(std::chrono::milliseconds(50));
        queue.runPending();
    }
    EXPECT_TRUE(quit);
    EXPECT_EQ(stage.root().getAs<TextField>("uname_txt").text(), "hello");
}

}  // namespace
}  // namespace roulette
