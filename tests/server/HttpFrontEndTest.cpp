/*
 * Talks to a TestServer over raw connections to check how its HTTP layer handles keep-alive, time
 * limits, oversized requests, unclear framing and connection caps. The small builders at file
 * scope assemble requests as plain text, so that heads and bodies can be malformed, split or left
 * unfinished; statusLine and bodyOf take the replies apart. Each test runs once for every store,
 * and suites with a table of cases combine it with the stores. Tests that wait for a timeout use
 * quick, which shortens the server's limits.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "server/support/RawConnection.h"
#include "server/support/TestServer.h"

namespace roulette::server::test {
namespace {

using namespace std::chrono_literals;

const std::string kRead = "roulette/flashreader/roulette_read.php";
const std::string kLogin = "roulette/login.php";
// Attackers come from another loopback address than the players, as they would from another
// machine.
const std::string kAttacker = "127.0.0.2";

// A missing reply becomes the text "no response", so a comparison fails with something readable
// and a test can also expect it.
std::string statusLine(const std::optional<std::string>& response) {
    return response ? response->substr(0, response->find("\r\n")) : "no response";
}

// Needs the blank line that ends the head; the 4 skips its two CRLFs.
std::string bodyOf(const std::optional<std::string>& response) {
    return response ? response->substr(response->find("\r\n\r\n") + 4) : "";
}

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    // The second field of statm is the resident size in pages: 500 pages of 4096 bytes are
    // 2,048,000 bytes. The test server runs in this process, so its memory is counted here.
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The base decides whether a suite has only a store or also a row of a table, and both kinds get
// the same helpers.
template <typename OnStores>
class FrontEndOn : public OnStores {
  protected:
    static void quick(ServerConfig& config) {
        config.http.idleTimeout = 400ms;
        config.http.requestDeadline = 400ms;
    }

    std::string readRequest(const TestPlayer& player, const std::string& headers = "") {
        return RawConnection::post(kRead, "run=true&userid=" + player.pid,
                                   "Cookie: " + player.cookie + "\r\n" + headers);
    }
};

class FrontEnd : public FrontEndOn<OnEveryStore> {};

INSTANTIATE_TEST_SUITE_P(Stores, FrontEnd, everyStore(), NamedByStore());

TEST_P(FrontEnd, keepsAConnectionAliveForManyRequestsInTurnAndPipelined) {
    TestServer server(store());
    TestPlayer player = server.registerAndLogin("keeper");
    RawConnection connection(server.port());
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(connection.send(readRequest(player)));
        auto response = connection.response();
        ASSERT_EQ(statusLine(response), "HTTP/1.1 200 OK") << i;
        EXPECT_EQ(nlohmann::json::parse(bodyOf(response))["Status"], "OK");
    }
    // All three requests go out in one write before a reply is read, so the server has to keep the
    // bytes that follow the first request.
    ASSERT_TRUE(connection.send(readRequest(player) + readRequest(player) + readRequest(player)));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(statusLine(connection.response()), "HTTP/1.1 200 OK") << i;
    }
    ASSERT_TRUE(connection.send(readRequest(player, "Connection: close\r\n")));
    EXPECT_EQ(statusLine(connection.response()), "HTTP/1.1 200 OK");
    EXPECT_TRUE(connection.closedByServer());
}

TEST_P(FrontEnd, answersTheHeadersAndRepliesTheEndpointsExpect) {
    TestServer server(store());
    TestPlayer player = server.registerAndLogin("header");
    RawConnection connection(server.port());
    ASSERT_TRUE(connection.send(readRequest(player)));
    auto response = connection.response();
    ASSERT_TRUE(response);
    EXPECT_NE(response->find("Content-Type: application/json; charset=utf-8\r\n"),
              std::string::npos);
    EXPECT_NE(response->find("Cache-Control: no-store\r\n"), std::string::npos);

    // curl sends larger bodies only after the server has said to go on.
    std::string body = "run=true&userid=" + player.pid;
    std::string withExpect = readRequest(player, "Expect: 100-continue\r\n");
    // Cuts the body off the end of the request. This works only while body matches the text
    // readRequest builds, since its length decides where the head ends.
    ASSERT_TRUE(connection.send(withExpect.substr(0, withExpect.size() - body.size())));
    EXPECT_EQ(statusLine(connection.response()), "HTTP/1.1 100 Continue");
    ASSERT_TRUE(connection.send(body));
    auto continued = connection.response();
    EXPECT_EQ(statusLine(continued), "HTTP/1.1 200 OK");
    EXPECT_EQ(nlohmann::json::parse(bodyOf(continued))["Status"], "OK");

    ASSERT_TRUE(connection.send("GET /" + kRead + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    auto get = connection.response();
    EXPECT_EQ(statusLine(get), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(nlohmann::json::parse(bodyOf(get))["Status"], "fail");
}

TEST_P(FrontEnd, refusesAFieldSentTwiceEvenWithTheSameValue) {
    TestServer server(store());
    server.registerAndLogin("twice");
    for (const std::string& body :
         {std::string("username=twice&username=twice&password=Secret1"),
          std::string("username=twice&password=Secret1&password=Secret1")}) {
        auto reply = server.rawPost(kLogin, body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        auto json = nlohmann::json::parse(reply->body);
        EXPECT_EQ(json["Status"], "fail") << body;
        EXPECT_NE(json["Msg"].get<std::string>().find("more than once"), std::string::npos);
    }
    // One copy in the query and one in the body also make two.
    auto fromQueryAndBody = server.rawPost(kLogin + "?username=twice", "username=twice");
    ASSERT_TRUE(fromQueryAndBody);
    EXPECT_EQ(nlohmann::json::parse(fromQueryAndBody->body)["Status"], "fail");
}

struct Drip {
    std::string name;
    std::string head;  // sent at once; then one byte at a time of the rest
};

class SlowClients : public FrontEndOn<OnEveryStoreWith<Drip>> {};

// The limits are 400 ms and each turn waits up to 50 ms, so the cut is due after roughly eight
// bytes; 400 turns bound the wait at about 20 seconds. The Body row declares 400 bytes, so its
// request stays incomplete for all but the last turn.
TEST_P(SlowClients, areCutOffByTheRequestDeadlineHoweverSteadilyTheyDrip) {
    TestServer server(store(), quick);
    RawConnection connection(server.port(), kAttacker);
    ASSERT_TRUE(connection.send(testCase().head));
    // Each byte comes well inside the idle timeout; only a deadline on the whole request ends it.
    bool cut = false;
    for (int byte = 0; byte < 400 && !cut; ++byte) {
        cut = !connection.send("a") || connection.closedByServer(50ms);
    }
    EXPECT_TRUE(cut);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, SlowClients,
    ::testing::Combine(
        everyStore(),
        ::testing::Values(
            Drip{"Header", "POST /roulette/login.php HTTP/1.1\r\nX-Slow: "},
            Drip{"Body",
                 "POST /roulette/login.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                 "400\r\n\r\n"})),
    [](const auto& info) {
        // GoogleTest needs a distinct name for each combination: the store's name followed by the
        // row's.
        return storeName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

// The first connection never sends anything, the second goes quiet after a served request; the
// idle timeout has to end both.
TEST_P(FrontEnd, closesAConnectionIdleForLongerThanTheIdleTimeout) {
    TestServer server(store(), quick);
    TestPlayer player = server.registerAndLogin("sleepy");
    RawConnection silent(server.port());
    EXPECT_TRUE(silent.closedByServer());
    RawConnection served(server.port());
    ASSERT_TRUE(served.send(readRequest(player)));
    EXPECT_EQ(statusLine(served.response()), "HTTP/1.1 200 OK");
    EXPECT_TRUE(served.closedByServer());
}

struct Oversized {
    std::string name;
    std::string head;
    std::string chunk;  // repeated until the server gives up on the request
};

std::string chunked(const std::string& contentType) {
    return "POST /roulette/login.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType +
           "\r\nTransfer-Encoding: chunked\r\n\r\n";
}

std::string chunkWith(const std::string& text) {
    std::ostringstream hex;
    hex << std::hex << text.size();
    return hex.str() + "\r\n" + text + "\r\n";
}

std::string chunkOf(std::size_t size) {
    return chunkWith(std::string(size, 'a'));
}

class OversizedRequests : public FrontEndOn<OnEveryStoreWith<Oversized>> {};

// Sends until the server closes the connection, up to a gigabyte. The count in sent includes bytes
// that only reached socket buffers, so its limit of 64 MiB leaves room for them. Resident memory
// may grow by less than 32 MiB, which is what shows that the server does not collect the data it
// is sent.
TEST_P(OversizedRequests, areRefusedAndClosedAsTheyArriveWithoutTheServerHoldingThem) {
    TestServer server(store());
    RawConnection connection(server.port(), kAttacker);
    const std::size_t before = residentBytes();
    const std::size_t gigabyte = std::size_t{1} << 30;
    std::size_t sent = 0;
    bool open = connection.send(testCase().head);
    while (open && sent < gigabyte) {
        open = connection.send(testCase().chunk);
        sent += testCase().chunk.size();
    }
    EXPECT_FALSE(open) << "the server took a whole gigabyte";
    EXPECT_LT(sent, std::size_t{64} << 20);
    EXPECT_LT(residentBytes(), before + (std::size_t{32} << 20));
    auto refusal = connection.response(5s);
    if (refusal) {  // the reset may come before the client reads it
        // Skips the nine characters of "HTTP/1.1 " and takes the three digits of the status.
        EXPECT_EQ(statusLine(refusal).substr(9, 3), testCase().name == "Header" ? "431" : "413");
        EXPECT_EQ(nlohmann::json::parse(bodyOf(refusal))["Status"], "fail");
    }
}

// OneHugeChunk declares a chunk of hexadecimal 40000000 bytes, one gibibyte, so the chunk does not
// end within the test; its size line, repeated with each send, is then mere data. The Header row
// never sends the line end that would finish X-Long.
INSTANTIATE_TEST_SUITE_P(
    Bodies, OversizedRequests,
    ::testing::Combine(
        everyStore(),
        ::testing::Values(Oversized{"ChunkedAnyBody", chunked("text/plain"), chunkOf(16 * 1024)},
                          Oversized{"ChunkedForm", chunked("application/x-www-form-urlencoded"),
                                    chunkOf(1024)},
                          Oversized{"OneHugeChunk", chunked("text/plain"),
                                    "40000000\r\n" + std::string(64 * 1024, 'a')},
                          Oversized{"Header", "POST /roulette/login.php HTTP/1.1\r\nX-Long: ",
                                    std::string(16 * 1024, 'a')})),
    [](const auto& info) {
        return storeName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

TEST_P(FrontEnd, refusesADeclaredLengthAboveTheLimitBeforeItsBodyIsSent) {
    TestServer server(store());
    RawConnection connection(server.port(), kAttacker);
    // Only the head is sent, so the refusal can rest on nothing but the declared length.
    ASSERT_TRUE(
        connection.send("POST /roulette/login.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                        "1000000000\r\n\r\n"));
    auto refusal = connection.response();
    EXPECT_EQ(statusLine(refusal), "HTTP/1.1 413 Payload Too Large");
    EXPECT_EQ(nlohmann::json::parse(bodyOf(refusal))["Msg"], "The request is too large.");
    EXPECT_TRUE(connection.closedByServer());
}

struct TooLarge {
    std::string name;
    std::string request;  // sent whole, as a client that reads nothing before it has sent all
};

class TooLargeBodies : public FrontEndOn<OnEveryStoreWith<TooLarge>> {};

// If the server closed while bytes were still unread, TCP would reset the connection and the
// client could lose the 413. It must therefore go on reading after it has decided to refuse, which
// the complete send checks.
TEST_P(TooLargeBodies, areRefusedWith413ThatTheClientReadsOnceItHasSentEverything) {
    TestServer server(store());
    RawConnection connection(server.port(), kAttacker);
    EXPECT_TRUE(connection.send(testCase().request)) << "reset while sending";
    auto refusal = connection.response();
    EXPECT_EQ(statusLine(refusal), "HTTP/1.1 413 Payload Too Large");
    EXPECT_TRUE(connection.closedByServer());
}

std::string tenMegabytes(const std::string& contentType) {
    return "POST /roulette/login.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType +
           "\r\nContent-Length: 10000000\r\n\r\n" + std::string(10'000'000, 'a');
}

std::string tenMegabytesChunked() {
    std::string request = chunked("application/x-www-form-urlencoded");
    // 160 chunks of 64,000 bytes make 10,240,000 bytes of data, and the zero chunk completes the
    // request, so its size is the reason to refuse it.
    for (int i = 0; i < 160; ++i) {
        request += chunkOf(64'000);
    }
    return request + "0\r\n\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, TooLargeBodies,
    ::testing::Combine(
        everyStore(),
        ::testing::Values(TooLarge{"Form", tenMegabytes("application/x-www-form-urlencoded")},
                          TooLarge{"AnyBody", tenMegabytes("text/plain")},
                          TooLarge{"ChunkedForm", tenMegabytesChunked()})),
    [](const auto& info) {
        return storeName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

struct Framing {
    std::string name;
    std::string fields;  // of a login POST, each line with its CRLF
    std::string body;    // what this server would read as the body if it took the head
    std::string status;
    // Last and with a default, so that rows for HTTP/1.1 can leave it out.
    std::string version = "1.1";
};

// Answered if it were read as a request of its own.
const std::string kSmuggled = RawConnection::post("roulette/none.php", "");
const std::string kHost = "Host: 127.0.0.1\r\n";

// Puts a second complete request directly behind the body. A server that kept the connection and
// misjudged where the first one ends could answer it.
std::string framed(const Framing& framing) {
    return "POST /" + kLogin + " HTTP/" + framing.version + "\r\n" + framing.fields + "\r\n" +
           framing.body + kSmuggled;
}

class AmbiguousFraming : public FrontEndOn<OnEveryStoreWith<Framing>> {};

TEST_P(AmbiguousFraming, isRefusedAndWhatFollowsIsNeverAnswered) {
    TestServer server(store(), quick);
    RawConnection connection(server.port(), kAttacker);
    ASSERT_TRUE(connection.send(framed(testCase())));
    auto refusal = connection.response();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(statusLine(refusal).substr(9, 3), testCase().status);
    EXPECT_EQ(nlohmann::json::parse(bodyOf(refusal))["Status"], "fail");
    EXPECT_NE(refusal->find("Connection: close\r\n"), std::string::npos);
    // The refusal must be the last thing on the connection; a second reply would mean that the
    // trailing request had been read.
    EXPECT_EQ(statusLine(connection.response()), "no response");
}

// The body 0 CRLF CRLF is five bytes long, so Content-Length: 5 and chunked coding end at the same
// place and the trailing request starts there under either reading: the refusal must come from the
// conflict itself. The rows with gzip before chunked expect 501, the others 400.
// ChunkedOnlyInHttp10 leaves out Host, which HTTP/1.0 does not demand, so that is not the reason
// for its 400.
INSTANTIATE_TEST_SUITE_P(
    Heads, AmbiguousFraming,
    ::testing::Combine(
        everyStore(),
        ::testing::Values(
            Framing{"UnknownCoding", kHost + "Transfer-Encoding: xchunked\r\n", "0\r\n\r\n", "400"},
            Framing{"ChunkedNotLastBesideLength",
                    kHost + "Transfer-Encoding: chunked, identity\r\nContent-Length: 5\r\n",
                    "0\r\n\r\n", "400"},
            Framing{"LengthThenChunked",
                    kHost + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", "0\r\n\r\n",
                    "400"},
            Framing{"ChunkedThenLength",
                    kHost + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n", "0\r\n\r\n",
                    "400"},
            Framing{"ChunkedTwice", kHost + "Transfer-Encoding: chunked, chunked\r\n", "0\r\n\r\n",
                    "400"},
            Framing{"ChunkedOnlyInHttp10",
                    "Connection: keep-alive\r\nTransfer-Encoding: chunked\r\n", "0\r\n\r\n", "400",
                    "1.0"},
            Framing{"CodingBeforeChunked", kHost + "Transfer-Encoding: gzip, chunked\r\n",
                    "0\r\n\r\n", "501"},
            Framing{"CodingOnAnEarlierLine",
                    kHost + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n",
                    "0\r\n\r\n", "501"},
            Framing{"FoldedLength", kHost + "Content-Length:\r\n 5\r\n", "0\r\n\r\n", "400"},
            Framing{"FoldedOtherField", kHost + "X-Note: a\r\n\tb\r\nContent-Length: 0\r\n", "",
                    "400"},
            Framing{"SpaceBeforeColon", kHost + "Transfer-Encoding : chunked\r\n", "0\r\n\r\n",
                    "400"},
            Framing{"NoHost", "Content-Length: 0\r\n", "", "400"},
            Framing{"TwoHosts", kHost + kHost + "Content-Length: 0\r\n", "", "400"})),
    [](const auto& info) {
        return storeName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

// The counterpart to the refusals above: valid but unusual requests still work. The coding name is
// written Chunked because such names ignore case, and the form is cut after "username=n", in the
// middle of a value, so the server must join the chunks to read it.
TEST_P(FrontEnd, answersChunkedBodiesAndHttp10WithoutHostAsBefore) {
    TestServer server(store());
    RawConnection connection(server.port());
    std::string form = "username=nobody&password=Secret1";
    ASSERT_TRUE(connection.send("POST /" + kLogin + " HTTP/1.1\r\n" + kHost +
                                "Content-Type: application/x-www-form-urlencoded\r\n"
                                "Transfer-Encoding: Chunked\r\n\r\n" +
                                chunkWith(form.substr(0, 10)) + chunkWith(form.substr(10)) +
                                "0\r\n\r\n"));
    auto chunkedReply = connection.response();
    EXPECT_EQ(statusLine(chunkedReply), "HTTP/1.1 200 OK");
    EXPECT_EQ(nlohmann::json::parse(bodyOf(chunkedReply))["Msg"], "Invalid username or password.");
    // HTTP/1.0 does not oblige a client to send Host, and the reply names the same version.
    ASSERT_TRUE(
        connection.send("POST /roulette/none.php HTTP/1.0\r\nConnection: keep-alive\r\n"
                        "Content-Length: 0\r\n\r\n"));
    EXPECT_EQ(statusLine(connection.response()), "HTTP/1.0 404 Not Found");
}

struct Caps {
    std::string name;
    int perAddress;
    int total;
    std::string otherAddress;
    bool otherServed;
};

class ConnectionCapping : public FrontEndOn<OnEveryStoreWith<Caps>> {};

TEST_P(ConnectionCapping, closeConnectionsPastTheCapAndTakeThemAgainOnceOneEnds) {
    const Caps& caps = testCase();
    TestServer server(store(), [&](ServerConfig& config) {
        config.http.maxConnectionsPerAddress = caps.perAddress;
        config.http.maxConnections = caps.total;
    });
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(std::make_unique<RawConnection>(server.port()));
    }
    // Opens a fresh connection for one request and closes it on return, so a probe that was served
    // does not hold a place for long.
    auto served = [&](const std::string& address) {
        RawConnection connection(server.port(), address);
        connection.send(RawConnection::post("roulette/none.php", ""));
        return statusLine(connection.response(10s)) == "HTTP/1.1 404 Not Found";
    };
    // The held ones are admitted once the server has served a request on each.
    for (auto& connection : held) {
        ASSERT_TRUE(connection->send(RawConnection::post("roulette/none.php", "")));
        ASSERT_TRUE(connection->response());
    }
    EXPECT_FALSE(served("127.0.0.1"));
    EXPECT_EQ(served(caps.otherAddress), caps.otherServed);

    // The server notices the close in its own time, so the probe is repeated, with up to 500
    // pauses of 10 ms allowing about five seconds, instead of being tried once.
    held.pop_back();
    bool again = false;
    for (int attempt = 0; attempt < 500 && !again; ++attempt) {
        again = served("127.0.0.1");
        if (!again) {
            std::this_thread::sleep_for(10ms);
        }
    }
    EXPECT_TRUE(again);
}

// With two connections held, PerAddress has reached the cap of the first address only, so the
// other is served; Total has used up the server's whole allowance, so the other is refused as
// well.
INSTANTIATE_TEST_SUITE_P(
    Caps, ConnectionCapping,
    ::testing::Combine(everyStore(), ::testing::Values(Caps{"PerAddress", 2, 100, kAttacker, true},
                                                       Caps{"Total", 100, 2, kAttacker, false})),
    [](const auto& info) {
        return storeName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

TEST_P(FrontEnd, answersAPlayerWhileManyIdleAndSlowConnectionsHoldNoWorker) {
    // With a single worker, one connection that occupied it would leave the player's requests
    // waiting.
    TestServer server(store(), [](ServerConfig& config) { config.threads = 1; });
    TestPlayer player = server.registerAndLogin("patient");
    std::vector<std::unique_ptr<RawConnection>> hostile;
    for (int i = 0; i < 100; ++i) {
        hostile.push_back(std::make_unique<RawConnection>(server.port(), kAttacker));
        // Of the 100 connections 34 send nothing, 33 stop inside a header and 33 stop inside a
        // body.
        if (i % 3 == 1) {
            hostile.back()->send("POST /roulette/login.php HTTP/1.1\r\nX-Slow: ");
        } else if (i % 3 == 2) {
            std::string request = RawConnection::post(kLogin, std::string(100, 'a'));
            // Leaves off 90 of the body's 100 bytes, so the head is complete and the body is not.
            hostile.back()->send(request.substr(0, request.size() - 90));
        }
    }
    for (int i = 0; i < 3; ++i) {
        auto reply = server.post(kRead, {{"run", "true"}, {"userid", player.pid}}, player.cookie);
        EXPECT_EQ(reply["Status"], "OK") << i;
    }
}

}  // namespace
}  // namespace roulette::server::test
