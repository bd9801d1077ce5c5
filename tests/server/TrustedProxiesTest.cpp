#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "server/http/TrustedProxies.h"

namespace roulette::server {
namespace {

struct AddressCase {
    const char* name;
    std::vector<std::string> trusted;
    std::string peer;
    std::string realIp;
    std::string forwardedFor;
    std::string expected;
};

void PrintTo(const AddressCase& given, std::ostream* out) {
    *out << given.name;
}

const std::vector<std::string> kBalancer{"127.0.0.1"};

const AddressCase kAddressCases[] = {
    {"TrustedPeerRealIp", kBalancer, "127.0.0.1", "203.0.113.7", "", "203.0.113.7"},
    {"TrustedPeerForwardedForRightmost", kBalancer, "127.0.0.1", "", "198.51.100.1, 203.0.113.7",
     "203.0.113.7"},
    {"TrustedPeerRealIpBeforeForwardedFor", kBalancer, "127.0.0.1", "203.0.113.7", "198.51.100.1",
     "203.0.113.7"},
    {"TrustedPeerBlanksAround", kBalancer, "127.0.0.1", " 203.0.113.7\t", "", "203.0.113.7"},
    {"TrustedPeerIpv6Player", kBalancer, "127.0.0.1", "2001:DB8::7", "", "2001:db8::7"},
    {"TrustedPeerMappedPlayer", kBalancer, "127.0.0.1", "::ffff:203.0.113.7", "", "203.0.113.7"},
    {"TrustedPeerOnDualStackSocket", kBalancer, "::ffff:127.0.0.1", "203.0.113.7", "",
     "203.0.113.7"},
    {"TrustedIpv6Peer", {"::1"}, "::1", "203.0.113.7", "", "203.0.113.7"},
    {"PeerInTrustedNetwork", {"10.0.0.0/8"}, "10.20.30.40", "203.0.113.7", "", "203.0.113.7"},
    {"PeerInTrustedIpv6Network", {"fd00::/8"}, "fd12::1", "203.0.113.7", "", "203.0.113.7"},
    {"PeerInSecondOfList",
     {"192.0.2.1", "127.0.0.1"},
     "127.0.0.1",
     "203.0.113.7",
     "",
     "203.0.113.7"},

    {"UntrustedPeerRealIp", kBalancer, "192.0.2.9", "203.0.113.7", "", "192.0.2.9"},
    {"UntrustedPeerForwardedFor", kBalancer, "192.0.2.9", "", "203.0.113.7", "192.0.2.9"},
    {"PeerOutsideTrustedNetwork", {"10.0.0.0/8"}, "11.0.0.1", "203.0.113.7", "", "11.0.0.1"},
    {"NothingTrusted", {}, "127.0.0.1", "203.0.113.7", "203.0.113.7", "127.0.0.1"},

    {"TrustedPeerWithoutHeader", kBalancer, "127.0.0.1", "", "", "127.0.0.1"},
    {"TrustedPeerBlankHeader", kBalancer, "127.0.0.1", "  ", "", "127.0.0.1"},

    {"MalformedRealIp", kBalancer, "127.0.0.1", "not-an-address", "", "127.0.0.1"},
    {"MalformedRealIpIsNotPassedOver", kBalancer, "127.0.0.1", "unknown", "203.0.113.7",
     "127.0.0.1"},
    {"RealIpWithPort", kBalancer, "127.0.0.1", "203.0.113.7:4711", "", "127.0.0.1"},
    {"RealIpList", kBalancer, "127.0.0.1", "198.51.100.1, 203.0.113.7", "", "127.0.0.1"},
    {"ShortIpv4", kBalancer, "127.0.0.1", "203.113.7", "", "127.0.0.1"},
    {"ForwardedForEndsInComma", kBalancer, "127.0.0.1", "", "203.0.113.7,", "127.0.0.1"},
    {"ForwardedForRightmostMalformed", kBalancer, "127.0.0.1", "", "203.0.113.7, bogus",
     "127.0.0.1"},
};

class ClientAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ClientAddresses, comeFromTheHeaderOnlyWhenATrustedProxySentOneAddress) {
    const AddressCase& given = GetParam();
    TrustedProxies proxies(given.trusted);
    EXPECT_EQ(proxies.clientAddress(given.peer, given.realIp, given.forwardedFor), given.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientAddresses, ::testing::ValuesIn(kAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SchemeCase {
    const char* name;
    std::string peer;
    std::string forwardedProto;
    bool overTls;
};

void PrintTo(const SchemeCase& given, std::ostream* out) {
    *out << given.name;
}

const SchemeCase kSchemeCases[] = {
    {"TrustedPeerHttps", "127.0.0.1", "https", true},
    {"TrustedPeerAnyCase", "127.0.0.1", " HTTPS ", true},
    {"TrustedPeerOnDualStackSocket", "::ffff:127.0.0.1", "https", true},
    {"TrustedPeerLastOfList", "127.0.0.1", "http, https", true},
    {"TrustedPeerHttp", "127.0.0.1", "http", false},
    {"TrustedPeerHttpLast", "127.0.0.1", "https, http", false},
    {"TrustedPeerWithoutHeader", "127.0.0.1", "", false},
    {"TrustedPeerOtherWord", "127.0.0.1", "httpsx", false},
    {"UntrustedPeerHttps", "192.0.2.9", "https", false},
};

class ForwardedSchemes : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(ForwardedSchemes, sayTlsOnlyWhenATrustedProxySaysHttps) {
    const SchemeCase& given = GetParam();
    EXPECT_EQ(TrustedProxies(kBalancer).forwardedOverTls(given.peer, given.forwardedProto),
              given.overTls);
    EXPECT_FALSE(TrustedProxies().forwardedOverTls(given.peer, given.forwardedProto));
}

INSTANTIATE_TEST_SUITE_P(Cases, ForwardedSchemes, ::testing::ValuesIn(kSchemeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrustedProxyEntries, areAddressesOrNetworks) {
    for (const char* entry : {"127.0.0.1", "::1", "10.0.0.0/8", "10.1.2.3/8", "fd00::/8"}) {
        EXPECT_NO_THROW(TrustedProxies({entry})) << entry;
    }
    for (const char* entry :
         {"", "localhost", "127.0.0.1/33", "127.0.0.1/", "::1/129", "127.0.0.1:80", "10.0.0.0/x"}) {
        EXPECT_THROW(TrustedProxies({entry}), std::invalid_argument) << entry;
    }
}

}  // namespace
}  // namespace roulette::server
