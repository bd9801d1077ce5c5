#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/ServerProcess.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

bool accepts(int port) {
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

TEST(ServerProcessTest, TheServerEndsWithATestThatDiesWithoutCleaningUp) {
    // The dying test removes nothing, so its server's files are in a folder of this process.
    TempDir directory;
    int portPipe[2];
    ASSERT_EQ(::pipe(portPipe), 0);
    pid_t test = ::fork();
    if (test == 0) {
        ServerProcess server(ROULETTE_SERVER_BIN, {}, (directory.path() / "server.db").string());
        int port = server.port();
        ::write(portPipe[1], &port, sizeof port);
        ::_exit(0);
    }
    ::close(portPipe[1]);
    int port = 0;
    ASSERT_EQ(::read(portPipe[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    ::close(portPipe[0]);
    ::waitpid(test, nullptr, 0);
    ASSERT_GT(port, 0);

    // The end of the server is not instant; give it a few seconds rather than hang.
    bool gone = false;
    for (int attempt = 0; attempt < 100 && !gone; ++attempt) {
        gone = !accepts(port);
        if (!gone) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    EXPECT_TRUE(gone) << "roulette-server still listens on " << port;
}

}  // namespace
}  // namespace roulette
