#include <gtest/gtest.h>

#include "server/data/MetaTable.h"
#include "server/db/Database.h"
#include "server/db/PostgresConnection.h"
#include "server/db/Store.h"
#include "server/support/TestStore.h"

namespace roulette::server::test {
namespace {

struct Numbering {
    std::string sql;
    std::string numbered;
    int parameters;
};

class PostgresNumbering : public ::testing::TestWithParam<Numbering> {};

TEST_P(PostgresNumbering, writesSqlitePlaceholdersAsPostgresOnesOutsideQuotes) {
    int parameters = -1;
    EXPECT_EQ(PostgresConnection::numbered(GetParam().sql, parameters), GetParam().numbered);
    EXPECT_EQ(parameters, GetParam().parameters);
}

INSTANTIATE_TEST_SUITE_P(Cases, PostgresNumbering,
                         ::testing::Values(Numbering{"SELECT 1", "SELECT 1", 0},
                                           Numbering{"a = ? AND b = ?", "a = $1 AND b = $2", 2},
                                           Numbering{"a = ?2 OR b = ?1 OR c = ?2",
                                                     "a = $2 OR b = $1 OR c = $2", 2},
                                           Numbering{"?1, ?, ?5, ?", "$1, $2, $5, $6", 6},
                                           Numbering{"x = '?' AND y = ?", "x = '?' AND y = $1", 1},
                                           Numbering{"x = 'it''s ?' AND \"?\" = ?10",
                                                     "x = 'it''s ?' AND \"?\" = $10", 10}));

TEST(StoreLocation, namesPostgresByItsUriSchemeAndShowsNoPassword) {
    EXPECT_TRUE(Store::isPostgres("postgresql://host/db"));
    EXPECT_TRUE(Store::isPostgres("postgres://host/db"));
    EXPECT_FALSE(Store::isPostgres("server.db"));
    EXPECT_FALSE(Store::isPostgres("/var/lib/postgresql.db"));
    auto store = Store::at("postgresql://ann:secret@db.example:6543/roulette?sslmode=require");
    EXPECT_EQ(store->description(), "postgresql://ann@db.example:6543/roulette");
    EXPECT_EQ(Store::at("/tmp/a.db")->description(), "/tmp/a.db");
}

// What an operator's restart of PostgreSQL does to the server's sessions, while they are idle.
TEST(PostgresSessions, endedByTheServerAreOpenedAgainAtTheNextTransaction) {
    TestStore store(StoreKind::Postgres);
    Database database(store.location(), 2);
    auto put = [&](const std::string& key) {
        database.write([&](Connection& connection) {
            connection.prepare("INSERT INTO meta (key, value) VALUES (?, 'x')").bind(key).run();
        });
    };
    auto has = [&](const std::string& key) {
        return database.read(
            [&](Connection& connection) { return MetaTable::get(connection, key).has_value(); });
    };
    put("before");
    ASSERT_TRUE(has("before"));

    auto admin = Store::at(store.location())->connect(Connection::Role::Write);
    admin->exec(
        "SELECT pg_terminate_backend(pid, 60000) FROM pg_stat_activity "
        "WHERE datname = current_database() AND pid <> pg_backend_pid()");

    EXPECT_NO_THROW(put("after"));
    EXPECT_TRUE(has("after"));
}

}  // namespace
}  // namespace roulette::server::test
