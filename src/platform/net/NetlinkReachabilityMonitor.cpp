/*
 * Tells the app about network changes by waiting on a netlink socket in a worker thread. start
 * opens the socket and an eventfd and launches listen, which polls both and posts a notice to the
 * UI queue. stop sets the flag, signals the eventfd, joins the worker and closes both descriptors;
 * start calls it first, so a restart begins afresh.
 */
#include "platform/net/NetlinkReachabilityMonitor.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <iostream>

#ifdef __linux__
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#endif

namespace roulette {

NetlinkReachabilityMonitor::NetlinkReachabilityMonitor(UiQueue& uiQueue) : uiQueue_(uiQueue) {
}

NetlinkReachabilityMonitor::~NetlinkReachabilityMonitor() {
    stop();
}

void NetlinkReachabilityMonitor::start(std::function<void()> onNetworkChange) {
    stop();
#ifdef __linux__
    netlinkFd_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC);
    if (netlinkFd_ < 0 || wakeFd_ < 0 ||
        ::bind(netlinkFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        std::cerr << "roulette: network changes cannot be watched here\n";
        stop();
        return;
    }
    // Each start gets a new flag and the old one stays set, so notices still queued from an
    // earlier run stay silent.
    stopped_ = std::make_shared<std::atomic<bool>>(false);
    worker_ = std::thread([this, onNetworkChange = std::move(onNetworkChange)]() mutable {
        listen(std::move(onNetworkChange));
    });
#else
    (void)onNetworkChange;
#endif
}

void NetlinkReachabilityMonitor::stop() {
    if (stopped_) {
        *stopped_ = true;
    }
#ifdef __linux__
    if (worker_.joinable()) {
        // An eventfd takes an eight-byte count, and a nonzero one makes it readable, which ends
        // the endless poll. The join precedes the closing below, so the worker never polls a
        // closed descriptor.
        uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(wakeFd_, &one, sizeof(one));
        worker_.join();
    }
#endif
    for (int* fd : {&netlinkFd_, &wakeFd_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

void NetlinkReachabilityMonitor::listen(std::function<void()> onNetworkChange) {
#ifdef __linux__
    auto stopped = stopped_;
    // Queued notices share the callback and the flag instead of using this object, so they may
    // outlive it.
    auto notice = std::make_shared<std::function<void()>>(std::move(onNetworkChange));
    std::array<char, 8192> buffer{};
    while (!*stopped) {
        std::array<pollfd, 2> watched = {{{netlinkFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}}};
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (watched[1].revents != 0 || *stopped) {
            return;
        }
        // A burst of announcements is one change for the app.
        bool changed = false;
        // Empties the socket without blocking. The content is not examined: ten waiting messages
        // give one notice.
        while (::recv(netlinkFd_, buffer.data(), buffer.size(), MSG_DONTWAIT) > 0) {
            changed = true;
        }
        if (changed) {
            uiQueue_.post([notice, stopped] {
                if (!*stopped && *notice) {
                    (*notice)();
                }
            });
        }
    }
#else
    (void)onNetworkChange;
#endif
}

}  // namespace roulette
