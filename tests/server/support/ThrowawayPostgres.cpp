/*
 * Starts and stops a PostgreSQL server through a shell script and gives tests databases of their
 * own on it. What the script prints is the server's URI: the constructor keeps it and the
 * destructor hands it back to the stop command. The database functions are static and open a short
 * libpq connection for each statement, so they work alike on a server started here and on one
 * named by the environment.
 */
#include "server/support/ThrowawayPostgres.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <stdexcept>

namespace roulette::server::test {

namespace {

const std::string kScript = std::string(ROULETTE_SCRIPTS_DIR) + "/throwaway-postgres";

std::string runScript(const std::string& arguments) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((kScript + " " + arguments).c_str(), "r"),
                                               pclose);
    if (!pipe) {
        throw std::runtime_error("cannot run " + kScript);
    }
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        output += buffer;
    }
    while (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    return output;
}

// Makes text one word for the shell: each single quote closes the quoting, adds an escaped quote
// and opens it again, so a'b becomes 'a'\''b'.
std::string quoted(const std::string& text) {
    return "'" + std::regex_replace(text, std::regex("'"), "'\\''") + "'";
}

std::string withDatabase(const std::string& uri, const std::string& database) {
    static const std::regex parts(R"(^(postgres(?:ql)?://[^/?]*)(/[^?]*)?(\?.*)?$)");
    std::smatch match;
    if (!std::regex_match(uri, match, parts)) {
        throw std::runtime_error("not a PostgreSQL URI: " + uri);
    }
    return match[1].str() + "/" + database + match[3].str();
}

std::string databaseOf(const std::string& uri) {
    static const std::regex path(R"(^postgres(?:ql)?://[^/?]*/([^?]*))");
    std::smatch match;
    return std::regex_search(uri, match, path) ? match[1].str() : "";
}

void runSql(const std::string& uri, const std::string& sql) {
    std::unique_ptr<PGconn, void (*)(PGconn*)> connection(PQconnectdb(uri.c_str()), PQfinish);
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        throw std::runtime_error(std::string("cannot reach the test PostgreSQL: ") +
                                 PQerrorMessage(connection.get()));
    }
    std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQexec(connection.get(), sql.c_str()),
                                                          PQclear);
    // PGRES_COMMAND_OK stands for a command that returns no rows, so a SELECT would end in the
    // exception here.
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        throw std::runtime_error(sql + ": " + PQresultErrorMessage(result.get()));
    }
}

std::string uriFromEnvironment() {
    const char* named = std::getenv("ROULETTE_TEST_POSTGRES");
    if (named == nullptr || *named == '\0') {
        return "";
    }
    std::string value = named;
    if (value.starts_with("postgres")) {
        return value;
    }
    std::ifstream file(value);
    std::string uri;
    std::getline(file, uri);
    if (uri.empty()) {
        throw std::runtime_error("ROULETTE_TEST_POSTGRES names " + value + ", which holds no URI");
    }
    return uri;
}

}  // namespace

ThrowawayPostgres::ThrowawayPostgres(Syncs syncs)
    : uri_(runScript(syncs == Syncs::On ? "start --fsync" : "start")) {
    // Throwing here means that the destructor does not run, so no stop command follows a failed
    // start.
    if (!uri_.starts_with("postgresql://")) {
        throw std::runtime_error("the throwaway PostgreSQL did not start: " + uri_);
    }
}

ThrowawayPostgres::~ThrowawayPostgres() {
    runScript("stop " + quoted(uri_));
}

// Started at most once per test process, only when a test asks for PostgreSQL.
const std::string& ThrowawayPostgres::sharedUri() {
    static const std::string fromEnvironment = uriFromEnvironment();
    if (!fromEnvironment.empty()) {
        return fromEnvironment;
    }
    // Reached only without a URI from the environment, so a named server is used and none is
    // started beside it.
    static const ThrowawayPostgres own;
    return own.uri();
}

std::string ThrowawayPostgres::createDatabase(const std::string& serverUri) {
    static std::atomic<int> next{0};
    // The process id keeps apart test processes that share a server, the counter the calls within
    // one: process 4711 makes roulette_test_4711_0, then roulette_test_4711_1.
    std::string name = "roulette_test_" + std::to_string(getpid()) + "_" + std::to_string(next++);
    runSql(serverUri, "CREATE DATABASE " + name);
    return withDatabase(serverUri, name);
}

void ThrowawayPostgres::dropDatabase(const std::string& serverUri, const std::string& databaseUri) {
    // The connection goes to serverUri because PostgreSQL refuses to drop the database one is
    // connected to. FORCE ends sessions still open on it.
    runSql(serverUri, "DROP DATABASE IF EXISTS " + databaseOf(databaseUri) + " WITH (FORCE)");
}

}  // namespace roulette::server::test
