/*
 * Starts the real server binary with its database password handed over in different ways and
 * searches its error output: the password must not be there, and the process-list warning must be
 * there exactly when a row says so. The first suite uses addresses that cannot be connected to, so
 * each start fails; the second signs in to a PostgreSQL that is started on first use and shared by
 * all its rows. The test body turns a row into arguments, environment and files, and stops the
 * server before it searches the output.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "server/db/Store.h"
#include "server/support/ServerRun.h"
#include "server/support/TestServer.h"
#include "support/TempDir.h"

namespace roulette::server::test {
namespace {

constexpr const char* kSecret = "S3cretPw";
constexpr const char* kWarning = "any local user can read in the process list";

std::vector<std::string> serverArguments(std::vector<std::string> more) {
    std::vector<std::string> arguments = {"--listen", "127.0.0.1:0", "--argon2-cost", "minimum"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// The temporary stream is destroyed at the end of its statement, which flushes and closes the file
// before a server is started to read it.
std::string writtenFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
    return path.string();
}

// Nothing listens on port 1 of this machine: the connection is refused at once.
struct Unreachable {
    std::string name;
    std::vector<std::string> arguments;
    ServerRun::Environment environment;
    std::string secret;
    bool warned;
};

void PrintTo(const Unreachable& how, std::ostream* out) {
    *out << how.name;
}

class UnreachableStore : public ::testing::TestWithParam<Unreachable> {
  protected:
    TempDir directory_;
};

TEST_P(UnreachableStore, failsToStartWithoutShowingThePassword) {
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments) {
        // The table is built before the test's directory exists, so it holds this placeholder,
        // replaced here by the path of a real file.
        if (argument == "PASSWORD_FILE") {
            argument = writtenFile(directory_.path() / "db-password", std::string(kSecret) + "\n");
        }
    }
    ServerRun server(ROULETTE_SERVER_BINARY, serverArguments(arguments), GetParam().environment);
    EXPECT_EQ(server.port(), 0);
    EXPECT_EQ(server.stop(), 1);
    const std::string errors = server.errors();
    // Without this check a server that printed nothing would pass the search for the secret below.
    EXPECT_NE(errors.find("cannot connect to PostgreSQL"), std::string::npos) << errors;
    EXPECT_EQ(errors.find(GetParam().secret), std::string::npos) << errors;
    EXPECT_EQ(errors.find(kWarning) != std::string::npos, GetParam().warned) << errors;
}

const std::string kHost = "127.0.0.1:1/roulette";

// The rows with the password inside --db expect the warning; the one that uses ROULETTE_DB and the
// one that uses a file do not. Several URIs are malformed on purpose, with a bad percent escape,
// an unclosed bracket or a parameter without a value, since a parser's complaint may quote what it
// was given. In slashInPassword the authority ends at the first slash, so the first half of the
// password stands where a port belongs, and that half is what the row looks for.
INSTANTIATE_TEST_SUITE_P(
    Uris, UnreachableStore,
    ::testing::Values(
        Unreachable{
            "refused", {"--db", "postgresql://roulette:S3cretPw@" + kHost}, {}, kSecret, true},
        Unreachable{"badPercentEncoding",
                    {"--db", "postgresql://roulette:S3cretPw%zz@" + kHost},
                    {},
                    kSecret,
                    true},
        Unreachable{"echoedWhole",
                    {"--db", "postgresql://roulette:S3cretPw@[::1/roulette"},
                    {},
                    kSecret,
                    true},
        Unreachable{"slashInPassword",
                    {"--db", "postgresql://roulette:Tr0ub4dor/S3cretPw@" + kHost},
                    {},
                    "Tr0ub4dor",
                    true},
        Unreachable{"parameter",
                    {"--db", "postgresql://roulette@" + kHost + "?password=S3cretPw&sslmode"},
                    {},
                    kSecret,
                    true},
        Unreachable{"fromEnvironment",
                    {},
                    {{"ROULETTE_DB", "postgresql://roulette:S3cretPw%zz@" + kHost}},
                    kSecret,
                    false},
        Unreachable{
            "passwordFile",
            {"--db", "postgresql://roulette@" + kHost, "--db-password-file", "PASSWORD_FILE"},
            {},
            kSecret,
            false}),
    [](const auto& info) { return info.param.name; });

// Binds to port 0, asks the kernel which port it chose and closes the socket again, so the port is
// free when this returns but not reserved.
int freeLoopbackPort() {
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// Collects what the command writes to standard output, without trailing newlines, so that a URI
// can be used as it is. The exit status is dropped: a failed popen gives an empty string, and
// callers judge by the text. Closing the pipe waits for the command to end.
std::string scriptOutput(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string output;
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        output += buffer;
    }
    while (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    return output;
}

// A PostgreSQL of its own on a loopback port, where the role roulette_player signs in over TCP
// with its SCRAM password only, to the database roulette_player.
class PasswordPostgres {
  public:
    PasswordPostgres() {
        const std::string script = std::string(ROULETTE_SCRIPTS_DIR) + "/throwaway-postgres";
        // A port found free may be taken by another test before PostgreSQL binds it.
        std::string superuserUri;
        for (int attempt = 0; attempt < 5 && !superuserUri.starts_with("postgresql://");
             ++attempt) {
            superuserUri =
                scriptOutput(script + " start --port " + std::to_string(freeLoopbackPort()));
        }
        if (!superuserUri.starts_with("postgresql://")) {
            throw std::runtime_error("no throwaway PostgreSQL: " + superuserUri);
        }
        const std::size_t at = superuserUri.find('@');
        // Takes what lies between the @ and the next slash, so admin@host:5433/db gives host:5433;
        // searching from the @ skips the slashes of the scheme.
        hostAndPort_ = superuserUri.substr(at + 1, superuserUri.find('/', at) - at - 1);
        auto admin = Store::at(superuserUri)->connect(Connection::Role::Write);
        admin->exec("CREATE ROLE roulette_player LOGIN PASSWORD '" + std::string(kSecret) + "'");
        admin->exec("CREATE DATABASE roulette_player OWNER roulette_player");
        // Its URI names the port; the script stops it by its folder.
        stop_ = script + " stop '" +
                std::filesystem::path(setting(*admin, "data_directory")).parent_path().string() +
                "'";
        // Comes last because it signs in through uri(), which needs hostAndPort_, and because a
        // missing role would also fail to sign in and look like the rule at work.
        requirePassword(*admin);
    }
    ~PasswordPostgres() { scriptOutput(stop_); }

    // Both parts bring their own punctuation, a leading colon for the password and a leading
    // question mark for the query; left empty, they give a URI without a password.
    std::string uri(const std::string& userInfoPassword = "", const std::string& query = "") const {
        return "postgresql://roulette_player" + userInfoPassword + "@" + hostAndPort_ +
               "/roulette_player" + query;
    }

  private:
    static std::string setting(Connection& admin, const std::string& name) {
        auto statement = admin.prepare("SELECT current_setting(?)");
        statement.bind(name);
        statement.step();
        return statement.text(0);
    }

    void requirePassword(Connection& admin) const {
        const std::string hbaFile = setting(admin, "hba_file");
        std::ostringstream rules;
        // PostgreSQL applies the first matching line, so the new rule goes before the old ones.
        // The old file is read into memory first because opening it for writing empties it.
        rules << "host all roulette_player 127.0.0.1/32 scram-sha-256\n"
              << std::ifstream(hbaFile).rdbuf();
        std::ofstream(hbaFile) << rules.str();
        admin.exec("SELECT pg_reload_conf()");
        // The reload is a signal: the rule holds once a sign-in without the password fails.
        for (int attempt = 0; attempt < 100; ++attempt) {
            try {
                Store::at(uri())->connect(Connection::Role::Read);
            } catch (const std::exception&) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        throw std::runtime_error("PostgreSQL still takes roulette_player without its password");
    }

    std::string hostAndPort_;
    std::string stop_;
};

// Built on the first call, so a run that filters these tests out starts no PostgreSQL, and stopped
// by the destructor at normal exit.
const PasswordPostgres& passwordPostgres() {
    static const PasswordPostgres postgres;
    return postgres;
}

struct SignIn {
    std::string name;  // also the player's
    std::string userInfoPassword;
    std::string query;
    bool uriInEnvironment;
    std::string passwordFile;  // what --db-password-file holds; none when empty
    std::string credential;    // what $CREDENTIALS_DIRECTORY/db-password holds; none when empty
    ServerRun::Environment environment;
    bool warned;
    bool accepted;
};

void PrintTo(const SignIn& how, std::ostream* out) {
    *out << how.name;
}

class PasswordOnPostgres : public ::testing::TestWithParam<SignIn> {
  protected:
    TempDir directory_;
};

TEST_P(PasswordOnPostgres, reachesPostgresAndNeverShows) {
    const SignIn& how = GetParam();
    const std::string uri = passwordPostgres().uri(how.userInfoPassword, how.query);
    std::vector<std::string> arguments;
    ServerRun::Environment environment = how.environment;
    if (how.uriInEnvironment) {
        environment.emplace_back("ROULETTE_DB", uri);
    } else {
        arguments = {"--db", uri};
    }
    if (!how.passwordFile.empty()) {
        arguments.push_back("--db-password-file");
        arguments.push_back(writtenFile(directory_.path() / "password", how.passwordFile));
    }
    if (!how.credential.empty()) {
        writtenFile(directory_.path() / "db-password", how.credential);
        environment.emplace_back("CREDENTIALS_DIRECTORY", directory_.path().string());
    }

    ServerRun server(ROULETTE_SERVER_BINARY, serverArguments(arguments), environment);
    if (how.accepted) {
        ASSERT_NE(server.port(), 0) << server.errors();
        EXPECT_EQ(TestServer::registerOn(server.port(), how.name)["Status"], "OK");
        EXPECT_FALSE(TestServer::logInOn(server.port(), how.name).pid.empty());
        EXPECT_EQ(server.stop(), 0);
    } else {
        EXPECT_EQ(server.port(), 0);
        EXPECT_EQ(server.stop(), 1);
        // PostgreSQL's own refusal shows that the server reached it and was turned down for the
        // password, not for the address.
        EXPECT_NE(server.errors().find("password authentication failed"), std::string::npos)
            << server.errors();
    }
    const std::string errors = server.errors();
    for (std::string secret : {std::string(kSecret), how.passwordFile, how.credential}) {
        // The file's final newline is not part of the password; searching with it could miss a
        // password printed in the middle of a line. Empty texts are skipped because find would
        // match them at position 0.
        if (!secret.empty() && secret.back() == '\n') {
            secret.pop_back();
        }
        if (!secret.empty()) {
            EXPECT_EQ(errors.find(secret), std::string::npos) << errors;
        }
    }
    EXPECT_EQ(errors.find(kWarning) != std::string::npos, how.warned) << errors;
}

// Only userInformation has the password on the command line; environment also has it in the URI,
// but passes that URI through ROULETTE_DB, so no warning is expected.
INSTANTIATE_TEST_SUITE_P(
    Ways, PasswordOnPostgres,
    ::testing::Values(
        SignIn{"passwordFile", "", "", false, "S3cretPw\n", "", {}, false, true},
        SignIn{"credential", "", "", false, "", "S3cretPw", {}, false, true},
        SignIn{"pgpassword", "", "", false, "", "", {{"PGPASSWORD", kSecret}}, false, true},
        SignIn{"userInformation", ":S3cretPw", "", false, "", "", {}, true, true},
        SignIn{"environment", "", "?password=S3cretPw", true, "", "", {}, false, true},
        SignIn{"wrongPassword", "", "", false, "Wr0ngPw9\n", "", {}, false, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace roulette::server::test
