/*
 * Checks the key under which an address is grouped: IPv6 addresses share one per /64 prefix, while
 * IPv4 addresses each keep their own.
 */
#include <gtest/gtest.h>

#include "server/security/AddressGroup.h"

namespace roulette::server::test {
namespace {

TEST(AddressGroup, countsAnIpv6SubscriberByItsSlash64AndAnIpv4AddressAlone) {
    struct Case {
        std::string address;
        std::string group;
    };
    // An IPv4-mapped address becomes plain IPv4, capitals are lowered, and unparsable text comes
    // back unchanged.
    const Case cases[] = {
        {"203.0.113.7", "203.0.113.7"},
        {"::ffff:203.0.113.7", "203.0.113.7"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
        {"2001:DB8:1:2:0:0:0:9", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"not an address", "not an address"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddressGroup::of(c.address), c.group) << c.address;
    }
}

}  // namespace
}  // namespace roulette::server::test
