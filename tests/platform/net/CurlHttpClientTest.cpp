/*
 * Runs CurlHttpClient against real servers on the loopback interface and checks what is sent, what
 * comes back and how failures are sorted into transport and security. A test sets its routes,
 * starts the server and posts; the client puts the outcome on the UiQueue, and the awaiting
 * helpers drain that queue on the test's own thread, where the handlers fill outcomes. Since
 * handlers run only during that draining, outcomes needs no lock. HangUpServer works on raw
 * sockets for the one case where a connection must die in the middle of an exchange.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/net/CurlHttpClient.h"
#include "platform/net/LoopbackServer.h"

namespace roulette {
namespace {

// An upper limit for waits that end as soon as their event arrives, so its length costs time only
// when something fails.
constexpr auto kPatience = std::chrono::seconds(60);

// A keep-alive server that answers its first request and reads the second one, then closes the
// connection without a word, as a server that falls over mid-request or a proxy would. Anything
// sent after that is answered, so a resend shows up as a reply.
class HangUpServer {
  public:
    HangUpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port is left at zero, so the system picks a free one; getsockname then reads back
        // which it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no loopback port for the test server");
        }
        port_ = ntohs(address.sin_port);
        // Started last, when the socket is listening and the port is known, since serve uses the
        // listener at once.
        thread_ = std::thread([this] { serve(); });
    }

    ~HangUpServer() {
        ::shutdown(connection_, SHUT_RDWR);
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        // The thread may be blocked in recv or accept, so the sockets are shut down first to wake
        // it; joining before that could wait forever.
        thread_.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    int requestsRead() const { return requests_; }

  private:
    void serve() {
        int connection;
        while ((connection = ::accept(listener_, nullptr, nullptr)) >= 0) {
            connection_ = connection;
            while (readRequest(connection)) {
                // Counts over all connections, not per connection. Only the second request goes
                // unanswered, so a resend on a new connection would be the third and would get
                // "sent" back.
                if (++requests_ == 2) {
                    break;
                }
                std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nsent";
                ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            // Cleared before the close, because once closed the number may be given to another
            // socket, which the destructor should not shut down.
            connection_ = -1;
            ::close(connection);
        }
    }

    // Gathers bytes until one whole request is there, as it may arrive in several pieces. Returns
    // false when the peer closes or the read fails.
    static bool readRequest(int connection) {
        std::string request;
        char buffer[4096];
        for (;;) {
            auto head = request.find("\r\n\r\n");
            if (head != std::string::npos) {
                auto field = request.find("Content-Length: ");
                // 16 is the length of "Content-Length: ". A body of points=100 is 10 bytes, so the
                // request is complete once 10 bytes follow the four that end the head.
                std::size_t body =
                    field == std::string::npos ? 0 : std::stoul(request.substr(field + 16));
                if (request.size() >= head + 4 + body) {
                    return true;
                }
            }
            ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return false;
            }
            request.append(buffer, static_cast<std::size_t>(got));
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> connection_{-1};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

// The thread is kept so that a test can prove where the handler ran.
struct Outcome {
    std::string kind;
    std::string text;
    std::thread::id thread;
};

class CurlHttpClientTest : public ::testing::Test {
  protected:
    // HttpHandlers is filled by position: reply, transport, security. Each handler notes its own
    // name, so a test sees which of them was called.
    HttpHandlers recordOutcome() {
        auto record = [this](const std::string& kind) {
            return [this, kind](const std::string& text) {
                outcomes.push_back({kind, text, std::this_thread::get_id()});
            };
        };
        return {record("reply"), record("transport"), record("security")};
    }

    void post(const std::string& url, const FormFields& fields = {}) {
        client->postForm(url, fields, recordOutcome());
    }

    // The count is the total since outcomes was last cleared, not the number still to come, so
    // successive calls pass 1, 2, 3. One wake may bring fewer than asked for, hence the loop.
    void awaitOutcomes(size_t count) {
        while (outcomes.size() < count) {
            ASSERT_TRUE(queue.waitFor(kPatience)) << "no outcome arrived";
            queue.runPending();
        }
    }

    const Outcome& awaitOne() {
        awaitOutcomes(1);
        return outcomes.front();
    }

    UiQueue queue;
    LoopbackServer server;
    // Declared after the queue it is built on and so destroyed before it. It is held by pointer to
    // let a test destroy it early.
    std::unique_ptr<CurlHttpClient> client = std::make_unique<CurlHttpClient>(queue);
    std::vector<Outcome> outcomes;
};

TEST_F(CurlHttpClientTest, FieldsArriveDecodedExactlyAndTheReplyComesBackAsText) {
    // The values hold the characters that have a meaning in a form body, multi-byte text, spaces
    // at both ends and an empty value; one name holds reserved characters too.
    const FormFields sent = {
        {"reserved", "a&b=c+d%"}, {"unicode", "é€😀"}, {"spaces", " two  words "}, {"empty", ""},
        {"name with=&", "x"},     {"run", "true"},
    };
    httplib::Params received;
    std::string contentType;
    // Starts as true, so the check below fails also when the route was never reached.
    bool expectHeaderSent = true;
    server.routes().Post("/form", [&](const httplib::Request& request, httplib::Response& reply) {
        received = request.params;
        contentType = request.get_header_value("Content-Type");
        expectHeaderSent = request.has_header("Expect");
        reply.set_content("{\"Status\":\"OK\",\"Msg\":\"réussi ✓\"}", "application/json");
    });
    server.start();

    post(server.url("/form"), sent);
    // Waiting comes before any look at the locals that the route fills on the server's thread: by
    // the time the reply is here, they are written.
    const Outcome& outcome = awaitOne();

    EXPECT_EQ(outcome.kind, "reply");
    EXPECT_EQ(outcome.text, "{\"Status\":\"OK\",\"Msg\":\"réussi ✓\"}");
    EXPECT_EQ(contentType, "application/x-www-form-urlencoded");
    EXPECT_FALSE(expectHeaderSent);
    // Equal sizes rule out extra fields, which the loop by name wouldn't notice.
    ASSERT_EQ(received.size(), sent.size());
    for (const auto& field : sent) {
        auto found = received.find(field.name);
        ASSERT_NE(found, received.end()) << field.name;
        EXPECT_EQ(found->second, field.value) << field.name;
    }
}

TEST_F(CurlHttpClientTest, ALargeBodyIsSentWithoutWaitingForAContinue) {
    FormFields many;
    // 159 fields, slot0=0 up to slot158=790, make a body of 1775 bytes. libcurl can announce a
    // larger body with an Expect header and hold it back until the server agrees.
    for (int slot = 0; slot < 159; ++slot) {
        many.push_back({"slot" + std::to_string(slot), std::to_string(slot * 5)});
    }
    size_t fieldsReceived = 0;
    server.routes().Post("/bet", [&](const httplib::Request& request, httplib::Response& reply) {
        fieldsReceived = request.params.size();
        reply.set_content("ok", "text/plain");
    });
    server.start();

    post(server.url("/bet"), many);

    EXPECT_EQ(awaitOne().kind, "reply");
    EXPECT_EQ(fieldsReceived, many.size());
}

// A reply of many network reads, with its length told in advance and sent in chunks without it.
TEST_F(CurlHttpClientTest, ALargeReplyComesBackWholeWithOrWithoutItsLength) {
    std::string large;
    // Goes a little past three million bytes, with multi-byte characters in every row.
    for (int row = 0; large.size() < 3'000'000; ++row) {
        large += "{\"row\":" + std::to_string(row) + ",\"text\":\"é€ entry\"},";
    }
    server.routes().Post("/sized", [&](const httplib::Request&, httplib::Response& reply) {
        reply.set_content(large, "application/json");
    });
    server.routes().Post("/chunked", [&](const httplib::Request&, httplib::Response& reply) {
        reply.set_chunked_content_provider(
            "application/json", [&](std::size_t offset, httplib::DataSink& sink) {
                // Pieces are cut by bytes, so a cut can fall inside an é or €; the last piece is
                // whatever remains.
                std::size_t piece = std::min<std::size_t>(70'001, large.size() - offset);
                sink.write(large.data() + offset, piece);
                if (offset + piece == large.size()) {
                    sink.done();
                }
                return true;
            });
    });
    server.start();

    post(server.url("/sized"));
    post(server.url("/chunked"));
    awaitOutcomes(2);

    // The two requests may finish in either order, which doesn't matter as both must give the same
    // text.
    for (const Outcome& outcome : outcomes) {
        EXPECT_EQ(outcome.kind, "reply");
        // Compared as a bool so that a failure prints two sizes instead of megabytes of text.
        EXPECT_TRUE(outcome.text == large) << outcome.text.size() << " of " << large.size();
    }
}

TEST_F(CurlHttpClientTest, ACookieSetByOneReplyGoesWithTheNextRequest) {
    std::vector<std::string> cookiesSeen;
    server.routes().Post("/login", [](const httplib::Request&, httplib::Response& reply) {
        reply.set_header("Set-Cookie", "session=abc123; Path=/; HttpOnly; SameSite=Strict");
        reply.set_content("in", "text/plain");
    });
    server.routes().Post("/next", [&](const httplib::Request& request, httplib::Response& reply) {
        cookiesSeen.push_back(request.get_header_value("Cookie"));
        reply.set_content("next", "text/plain");
    });
    server.start();

    post(server.url("/login"));
    // The login has to be finished before the next post, or its cookie might not be stored yet.
    awaitOutcomes(1);
    post(server.url("/next"));
    awaitOutcomes(2);
    post(server.url("/next"));
    awaitOutcomes(3);

    // Only the name and value go back, without the attributes. The second entry shows that the
    // cookie is kept after its first use.
    EXPECT_EQ(cookiesSeen, (std::vector<std::string>{"session=abc123", "session=abc123"}));
}

// The game server's session cookie on a connection without TLS: kept for its Max-Age and sent
// back over cleartext to this device.
TEST_F(CurlHttpClientTest, TheSessionCookieOfACleartextLoginGoesBackToThisDevice) {
    std::vector<std::string> cookiesSeen;
    server.routes().Post("/login", [](const httplib::Request&, httplib::Response& reply) {
        reply.set_header(
            "Set-Cookie",
            "roulette_session=abc123; Path=/; Max-Age=86400; HttpOnly; SameSite=Strict");
        reply.set_content("in", "text/plain");
    });
    server.routes().Post("/next", [&](const httplib::Request& request, httplib::Response& reply) {
        cookiesSeen.push_back(request.get_header_value("Cookie"));
        reply.set_content("next", "text/plain");
    });
    server.start();

    for (const std::string host : {"127.0.0.1", "localhost"}) {
        outcomes.clear();
        cookiesSeen.clear();
        post(server.url("/login", host));
        awaitOutcomes(1);
        post(server.url("/next", host));
        awaitOutcomes(2);
        EXPECT_EQ(cookiesSeen, (std::vector<std::string>{"roulette_session=abc123"})) << host;
    }
}

TEST_F(CurlHttpClientTest, LoopbackNamesMaySpeakCleartext) {
    server.routes().Post("/", [](const httplib::Request&, httplib::Response& reply) {
        reply.set_content("here", "text/plain");
    });
    server.start();

    // Host names ignore case, so LocalHost has to pass as well.
    for (const std::string host : {"127.0.0.1", "localhost", "LocalHost"}) {
        outcomes.clear();
        post(server.url("/", host));
        EXPECT_EQ(awaitOne().kind, "reply") << host << ": " << outcomes.front().text;
    }
}

TEST_F(CurlHttpClientTest, NoConnectionOrAnHttpErrorIsATransportFailure) {
    server.routes().Post("/broken", [](const httplib::Request&, httplib::Response& reply) {
        // The body claims success on purpose: the HTTP status decides, and the body of an error
        // must not be passed on as a reply.
        reply.status = 500;
        reply.set_content("{\"Status\":\"OK\"}", "application/json");
    });
    server.routes().Post(
        "/missing", [](const httplib::Request&, httplib::Response& reply) { reply.status = 404; });
    server.start();
    // A port where nothing listens, so the connection itself is refused.
    const std::string closedPort = std::to_string(closedLoopbackPort());

    for (const std::string& url :
         {"http://127.0.0.1:" + closedPort + "/", server.url("/broken"), server.url("/missing")}) {
        outcomes.clear();
        post(url);
        const Outcome& outcome = awaitOne();
        EXPECT_EQ(outcome.kind, "transport") << url;
        EXPECT_NE(outcome.text.find(url), std::string::npos) << outcome.text;
    }
}

// The first post leaves a keep-alive connection open for the second to use. When that connection
// dies, the client can't know whether the server acted on the request, so it must report a
// failure; two requests read, not three, shows that nothing was repeated.
TEST_F(CurlHttpClientTest, ARequestWhoseConnectionDiesAfterSendingIsNeverSentAgain) {
    HangUpServer hangUp;

    post(hangUp.url(), {{"points", "100"}});
    awaitOutcomes(1);
    post(hangUp.url(), {{"points", "100"}});
    awaitOutcomes(2);

    EXPECT_EQ(outcomes[0].kind, "reply");
    EXPECT_EQ(outcomes[1].kind, "transport") << outcomes[1].text;
    EXPECT_EQ(hangUp.requestsRead(), 2);
}

TEST_F(CurlHttpClientTest, CleartextBeyondThisDeviceIsRefusedBeforeAnythingIsSent) {
    // Private network addresses are refused like public ones. 127.0.0.1.example.com only begins
    // like a loopback address, so the whole host has to be compared. The last three are not http
    // addresses at all, and even a loopback host doesn't excuse another scheme.
    for (const std::string url :
         {"http://example.com/", "http://192.168.1.10/roulette/login.php", "http://10.0.0.1:80/",
          "http://127.0.0.1.example.com/", "http://[2001:db8::1]/", "ftp://127.0.0.1/",
          "file:///etc/passwd", "not an address"}) {
        outcomes.clear();
        post(url, {{"pass", "secret"}});
        // Refused on the spot: the outcome is queued before postForm returns.
        EXPECT_FALSE(queue.empty()) << url;
        EXPECT_EQ(awaitOne().kind, "security") << url;
    }
}

TEST_F(CurlHttpClientTest, AFailedTlsHandshakeIsASecurityFailure) {
    server.routes().Post("/", [](const httplib::Request&, httplib::Response& reply) {
        reply.set_content("plain", "text/plain");
    });
    server.start();

    // The server speaks plain HTTP on this port, so its answer to the TLS greeting can't complete
    // a handshake. This must count as security, not as an ordinary lost connection.
    post("https://127.0.0.1:" + std::to_string(server.port()) + "/");

    EXPECT_EQ(awaitOne().kind, "security");
}

TEST_F(CurlHttpClientTest, HandlersRunOnlyWhenTheUiQueueIsDrained) {
    server.routes().Post("/", [](const httplib::Request&, httplib::Response& reply) {
        reply.set_content("done", "text/plain");
    });
    server.start();

    post(server.url("/"));
    // Returns once something is queued but runs none of it, so outcomes is still empty until
    // runPending.
    ASSERT_TRUE(queue.waitFor(kPatience));
    EXPECT_TRUE(outcomes.empty());
    queue.runPending();

    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes.front().thread, std::this_thread::get_id());
}

TEST_F(CurlHttpClientTest, SeveralRequestsAreOutAtOnce) {
    constexpr int kRequests = 3;
    std::mutex mutex;
    std::condition_variable allArrived;
    int arrived = 0;
    server.routes().Post("/slow", [&](const httplib::Request& request, httplib::Response& reply) {
        std::unique_lock lock(mutex);
        ++arrived;
        allArrived.notify_all();
        // Each request is held until all three are here. A client that sent them one after another
        // would leave the first waiting until the time runs out, and its reply would be "alone".
        bool together = allArrived.wait_for(lock, kPatience, [&] { return arrived == kRequests; });
        reply.set_content(together ? request.get_param_value("n") : "alone", "text/plain");
    });
    server.start();

    for (int n = 0; n < kRequests; ++n) {
        post(server.url("/slow"), {{"n", std::to_string(n)}});
    }
    awaitOutcomes(kRequests);

    std::vector<std::string> replies;
    for (const auto& outcome : outcomes) {
        EXPECT_EQ(outcome.kind, "reply");
        replies.push_back(outcome.text);
    }
    // The replies may arrive in any order.
    std::sort(replies.begin(), replies.end());
    EXPECT_EQ(replies, (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(CurlHttpClientTest, DestroyingTheClientWithARequestOutRunsNoHandler) {
    std::mutex mutex;
    std::condition_variable changed;
    bool received = false;
    bool released = false;
    server.routes().Post("/hang", [&](const httplib::Request&, httplib::Response& reply) {
        std::unique_lock lock(mutex);
        received = true;
        changed.notify_all();
        changed.wait_for(lock, kPatience, [&] { return released; });
        reply.set_content("late", "text/plain");
    });
    server.start();

    post(server.url("/hang"));
    {
        std::unique_lock lock(mutex);
        // Waits until the server holds the request, so that it is certainly out when the client is
        // destroyed.
        ASSERT_TRUE(changed.wait_for(lock, kPatience, [&] { return received; }));
    }
    // The route is still blocked here, so the destructor has to give up the request instead of
    // waiting for its reply.
    client.reset();
    {
        // Set under the mutex, so the route can't check the flag and then miss the wake between
        // the check and its wait.
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();

    // Runs whatever might have been queued before or during the destruction; none of it may call a
    // handler.
    queue.runPending();
    EXPECT_TRUE(outcomes.empty());
    // The handler waits on this test's locals: it must end before they do.
    server.stop();
}

}  // namespace
}  // namespace roulette
