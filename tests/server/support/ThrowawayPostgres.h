#pragma once

#include <string>

namespace roulette::server::test {

// A PostgreSQL 15 server for tests, started by scripts/throwaway-postgres in a temporary folder
// as an unprivileged user, and stopped and removed again with this object. Each test takes a
// database of its own on it.
class ThrowawayPostgres {
  public:
    // Without its own syncs a commit still waits for its WAL write, not for the disk: enough
    // for tests. Benchmarks keep them.
    enum class Syncs { Off, On };

    explicit ThrowawayPostgres(Syncs syncs = Syncs::Off);
    ~ThrowawayPostgres();
    ThrowawayPostgres(const ThrowawayPostgres&) = delete;
    ThrowawayPostgres& operator=(const ThrowawayPostgres&) = delete;

    // The URI of its maintenance database.
    const std::string& uri() const { return uri_; }

    // The server that the tests of this process share: the one named by the environment
    // variable ROULETTE_TEST_POSTGRES (a URI, or a file holding one, as CTest's fixture writes
    // it), or else one started on first use and stopped when the process ends.
    static const std::string& sharedUri();

    // A new empty database on the server of serverUri; returns its URI.
    static std::string createDatabase(const std::string& serverUri);
    static void dropDatabase(const std::string& serverUri, const std::string& databaseUri);

  private:
    std::string uri_;
};

}  // namespace roulette::server::test
