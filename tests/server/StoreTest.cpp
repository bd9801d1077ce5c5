#include <gtest/gtest.h>

#include "server/db/PostgresConnection.h"
#include "server/db/Store.h"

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

INSTANTIATE_TEST_SUITE_P(
    Cases, PostgresNumbering,
    ::testing::Values(Numbering{"SELECT 1", "SELECT 1", 0},
                      Numbering{"a = ? AND b = ?", "a = $1 AND b = $2", 2},
                      Numbering{"a = ?2 OR b = ?1 OR c = ?2", "a = $2 OR b = $1 OR c = $2", 2},
                      Numbering{"?1, ?, ?5, ?", "$1, $2, $5, $6", 6},
                      Numbering{"x = '?' AND y = ?", "x = '?' AND y = $1", 1},
                      Numbering{"x = 'it''s ?' AND \"?\" = ?10", "x = 'it''s ?' AND \"?\" = $10",
                                10}));

TEST(StoreLocation, namesPostgresByItsUriSchemeAndShowsNoPassword) {
    EXPECT_TRUE(Store::isPostgres("postgresql://host/db"));
    EXPECT_TRUE(Store::isPostgres("postgres://host/db"));
    EXPECT_FALSE(Store::isPostgres("server.db"));
    EXPECT_FALSE(Store::isPostgres("/var/lib/postgresql.db"));
    auto store = Store::at("postgresql://ann:secret@db.example:6543/roulette?sslmode=require");
    EXPECT_EQ(store->description(), "postgresql://ann@db.example:6543/roulette");
    EXPECT_EQ(Store::at("/tmp/a.db")->description(), "/tmp/a.db");
}

}  // namespace
}  // namespace roulette::server::test
