/*
 * Checks the handle that ties a handler's life to its owner, on a bare listener list and on a
 * node. A handler stays attached while a connection holds it, goes when that connection dies, is
 * replaced or disconnects, and the handle in turn notices when the other side is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "platform/display/Connection.h"
#include "platform/display/ListenerList.h"
#include "platform/display/Node.h"

namespace roulette {
namespace {

TEST(Connection, DetachesItsHandlerWhenItDiesOrIsReplaced) {
    ListenerList<> list;
    int calls = 0;
    {
        Connection held = list.connect([&calls] { ++calls; });
        list.call();
        EXPECT_TRUE(held.connected());
        // The new handler is connected before the old one is let go by the assignment, yet only
        // the new one may be left afterwards.
        held = list.connect([&calls] { calls += 10; });
        list.call();
    }
    list.call();
    // 1 from the first call, 10 from the second and nothing from the third. An old handler
    // surviving the assignment would give 12.
    EXPECT_EQ(calls, 11);
    EXPECT_TRUE(list.empty());
}

TEST(Connection, MovedConnectionsKeepTheHandlerUntilTheLastOneDies) {
    ListenerList<> list;
    int calls = 0;
    Connection first = list.connect([&calls] { ++calls; });
    Connection second = std::move(first);
    // The moved-from connection must report itself empty, or its end would detach the handler that
    // second now holds.
    EXPECT_FALSE(first.connected());
    list.call();
    second.disconnect();
    list.call();
    EXPECT_EQ(calls, 1);
}

TEST(Connection, OutlivesTheNodeItIsAttachedTo) {
    auto node = std::make_unique<Node>("button");
    Connection click = node->connect(EventKind::Click, [](Event&) {});
    EXPECT_TRUE(click.connected());
    node.reset();
    // The node took its listeners with it. The connection has to know, since the disconnect that
    // follows must not reach into the deleted node.
    EXPECT_FALSE(click.connected());
    click.disconnect();
}

TEST(Connection, AHandlerThatDropsItsOwnConnectionIsNotCalledAgain) {
    ListenerList<> list;
    int calls = 0;
    Connection self;
    // The handler captures self by reference, so it sees the connection assigned here. It drops it
    // in the middle of the list's call, while the handler itself is still running.
    self = list.connect([&] {
        ++calls;
        self.disconnect();
    });
    list.call();
    list.call();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace roulette
