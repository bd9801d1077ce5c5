/*
 * Checks the probe that asks a server whether it answers, and the monitor that listens for network
 * changes. The probe's reports travel through the UiQueue, so a test sees them only after draining
 * it on its own thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "platform/net/CurlReachabilityProbe.h"
#include "platform/net/LoopbackServer.h"
#include "platform/net/NetlinkReachabilityMonitor.h"

namespace roulette {
namespace {

constexpr auto kPatience = std::chrono::seconds(60);

class ReachabilityTest : public ::testing::Test {
  protected:
    // Runs one probe to its first report and returns what came in, or an empty list if none
    // arrived in time. The probe is declared after reports, so it is gone before the list its
    // callback writes to.
    std::vector<bool> probeOnce(const std::string& url) {
        std::vector<bool> reports;
        CurlReachabilityProbe probe(queue, url);
        probe.start([&](bool reachable) { reports.push_back(reachable); });
        while (reports.empty() && queue.waitFor(kPatience)) {
            queue.runPending();
        }
        return reports;
    }

    UiQueue queue;
    LoopbackServer server;
};

TEST_F(ReachabilityTest, AnAnsweringServerIsReachableWhateverItsStatus) {
    server.routes().Get("/", [](const httplib::Request&, httplib::Response& reply) {
        reply.set_content("up", "text/plain");
    });
    server.start();

    EXPECT_EQ(probeOnce(server.url("/")), std::vector<bool>{true});
    // No route matches, so the server answers 404, and that still counts as reachable.
    EXPECT_EQ(probeOnce(server.url("/no-such-page")), std::vector<bool>{true});
}

TEST_F(ReachabilityTest, AClosedPortIsUnreachable) {
    EXPECT_EQ(probeOnce("http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/"),
              std::vector<bool>{false});
}

TEST_F(ReachabilityTest, AStoppedProbeNeverReports) {
    std::mutex mutex;
    std::condition_variable arrived;
    bool asked = false;
    server.routes().Get("/", [&](const httplib::Request&, httplib::Response& reply) {
        {
            std::lock_guard lock(mutex);
            asked = true;
        }
        arrived.notify_all();
        reply.set_content("late", "text/plain");
    });
    server.start();

    // Lives outside the block because a callback left in the queue would write here after the
    // probe is gone.
    std::vector<bool> reports;
    {
        CurlReachabilityProbe probe(queue, server.url("/"));
        probe.start([&](bool reachable) { reports.push_back(reachable); });
        {
            std::unique_lock lock(mutex);
            // The request has reached the server, so the stop meets a probe that is under way.
            ASSERT_TRUE(arrived.wait_for(lock, kPatience, [&] { return asked; }));
        }
        probe.stop();
    }
    queue.runPending();

    EXPECT_TRUE(reports.empty());
}

TEST_F(ReachabilityTest, TheNetworkMonitorListensAgainAfterARestartAndStopsWhenDestroyed) {
    NetlinkReachabilityMonitor monitor(queue);

    monitor.start([] {});
    monitor.stop();
    EXPECT_FALSE(monitor.listening());
    // Leaves the monitor listening, so its destructor has a running listener to end.
    monitor.start([] {});

    EXPECT_TRUE(monitor.listening());
}

}  // namespace
}  // namespace roulette
