#include "server/db/Schema.h"

#include <string>
#include <vector>

#include "server/db/DatabaseError.h"
#include "server/db/SqliteConnection.h"
#include "server/db/Transaction.h"
#include "server/rules/NameRule.h"

namespace roulette::server {

namespace {

// What a migration needs from the server before its SQL runs, then the SQL.
struct Migration {
    void (*prepare)(Connection& connection);
    std::string sql;
};

void defineNameCaseKey(Connection& connection) {
    static_cast<SqliteConnection&>(connection).defineFunction("name_case_key", &NameRule::caseKey);
}

// PostgreSQL cannot call the server's name rule: the keys are worked out here into a table that
// the migration reads.
void stageNameKeys(Connection& connection) {
    connection.exec(
        "CREATE TEMPORARY TABLE name_keys (uid BIGINT PRIMARY KEY, name_key TEXT COLLATE \"C\") "
        "ON COMMIT DROP");
    std::vector<std::pair<std::int64_t, std::string>> players;
    {
        Statement query = connection.prepare("SELECT uid, user_name FROM players");
        while (query.step()) {
            players.emplace_back(query.integer(0), NameRule::caseKey(query.text(1)));
        }
    }
    for (const auto& [uid, key] : players) {
        connection.prepare("INSERT INTO name_keys (uid, name_key) VALUES (?, ?)")
            .bind(uid, key)
            .run();
    }
}

// Each bet with its outcome, alike in both dialects: no win before its game is settled, 0 when it
// lost.
const std::string kBetResultsView = R"sql(
CREATE VIEW bet_results AS
    SELECT b.game_id, b.uid, b.total, b.stakes, b.placed_at,
           CASE WHEN g.game_id IS NOT NULL THEN COALESCE(w.amount, 0) END AS win,
           w.taken_at
    FROM bets b
    LEFT JOIN wins w ON w.game_id = b.game_id AND w.uid = b.uid
    LEFT JOIN settled_games g ON g.game_id = b.game_id;
)sql";

// Times are milliseconds since the Unix epoch; amounts are whole chips.
const std::vector<Migration> kSqliteMigrations{
    {nullptr,
     R"sql(
CREATE TABLE meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE players (
    uid INTEGER PRIMARY KEY,
    pid TEXT UNIQUE,
    user_name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash TEXT NOT NULL,
    mobile TEXT NOT NULL,
    balance INTEGER NOT NULL CHECK (balance >= 0),
    created_at INTEGER NOT NULL
);
CREATE TABLE ledger (
    id INTEGER PRIMARY KEY,
    uid INTEGER NOT NULL REFERENCES players (uid),
    created_at INTEGER NOT NULL,
    kind TEXT NOT NULL,
    amount INTEGER NOT NULL,
    balance_after INTEGER NOT NULL CHECK (balance_after >= 0),
    counterparty TEXT NOT NULL,
    reference TEXT NOT NULL
);
CREATE INDEX ledger_by_player_time ON ledger (uid, created_at);
CREATE TABLE bets (
    game_id INTEGER NOT NULL,
    uid INTEGER NOT NULL REFERENCES players (uid),
    total INTEGER NOT NULL CHECK (total > 0),
    stakes TEXT NOT NULL,
    placed_at INTEGER NOT NULL,
    win INTEGER,
    taken_at INTEGER,
    PRIMARY KEY (game_id, uid)
);
CREATE INDEX bets_unsettled ON bets (game_id) WHERE win IS NULL;
CREATE INDEX bets_held ON bets (uid, game_id) WHERE win > 0 AND taken_at IS NULL;
CREATE TABLE sessions (
    token_hash TEXT PRIMARY KEY,
    uid INTEGER NOT NULL REFERENCES players (uid),
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL
);
CREATE INDEX sessions_by_expiry ON sessions (expires_at);
CREATE TABLE purchases (
    order_id TEXT PRIMARY KEY,
    uid INTEGER NOT NULL REFERENCES players (uid),
    item_id TEXT NOT NULL,
    title TEXT NOT NULL,
    price TEXT NOT NULL,
    chips INTEGER NOT NULL,
    purchase_time TEXT NOT NULL,
    purchase_token TEXT NOT NULL,
    credited_at INTEGER NOT NULL
);
CREATE INDEX purchases_by_player_time ON purchases (uid, credited_at);
)sql"},
    // Settlement in a few statements per game: what each slot pays per chip when the ball lands
    // on a number it covers (filled from the slot catalogue at every start); each bet's stakes
    // as rows by slot, so that a game's winning stakes are found without reading the others;
    // and the games settled, oldest first, so that no index on unsettled bets has to be kept.
    {nullptr,
     R"sql(
CREATE TABLE payouts (
    number INTEGER NOT NULL,
    slot_key TEXT NOT NULL,
    multiplier INTEGER NOT NULL,
    PRIMARY KEY (number, slot_key)
) WITHOUT ROWID;
CREATE TABLE bet_stakes (
    game_id INTEGER NOT NULL,
    slot_key TEXT NOT NULL,
    uid INTEGER NOT NULL,
    stake INTEGER NOT NULL,
    PRIMARY KEY (game_id, slot_key, uid)
) WITHOUT ROWID;
INSERT INTO bet_stakes (game_id, slot_key, uid, stake)
    SELECT b.game_id, s.key, b.uid, s.value FROM bets b, json_each(b.stakes) s;
CREATE TABLE settled_games (
    game_id INTEGER PRIMARY KEY,
    settled_at INTEGER NOT NULL
);
INSERT INTO settled_games (game_id, settled_at)
    SELECT DISTINCT game_id, 0 FROM bets
    WHERE game_id < COALESCE((SELECT MIN(game_id) FROM bets WHERE win IS NULL),
                             9223372036854775807);
DROP INDEX bets_unsettled;
)sql"},
    // User names unique over every letter case a name may hold, not only A-Z. Names registered
    // before that differ only beyond ASCII case keep signing in by their own spelling. Failed
    // logins counted here, so that every server on the file sees the same counts.
    {&defineNameCaseKey,
     R"sql(
ALTER TABLE players ADD COLUMN name_key TEXT;
UPDATE players SET name_key = name_case_key(user_name);
UPDATE players SET name_key = name_key || ' #' || uid
    WHERE uid NOT IN (SELECT MIN(uid) FROM players GROUP BY name_key);
CREATE UNIQUE INDEX players_by_name_key ON players (name_key);
CREATE TABLE login_failures (
    key TEXT PRIMARY KEY,
    failures INTEGER NOT NULL,
    last_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX login_failures_by_time ON login_failures (last_at);
)sql"},
    // Wins apart from the bets: a settlement writes a narrow row for each winner only, instead
    // of rewriting every bet of the game. A settled game's bet without a win row lost;
    // bet_results reads the bets as they were, win and taken_at included.
    {nullptr,
     R"sql(
CREATE TABLE wins (
    game_id INTEGER NOT NULL,
    uid INTEGER NOT NULL,
    amount INTEGER NOT NULL CHECK (amount > 0),
    taken_at INTEGER,
    PRIMARY KEY (game_id, uid)
) WITHOUT ROWID;
CREATE INDEX wins_held ON wins (uid, game_id) WHERE taken_at IS NULL;
INSERT INTO wins (game_id, uid, amount, taken_at)
    SELECT game_id, uid, win, taken_at FROM bets WHERE win > 0;
DROP INDEX bets_held;
ALTER TABLE bets DROP COLUMN win;
ALTER TABLE bets DROP COLUMN taken_at;
)sql" + kBetResultsView},
    // Sign-ups counted by the address (or IPv6 /64) they came from, so that every server on the
    // file sees the same counts; and the first answer to each request that a player's client
    // numbered, so that a retried transfer or purchase report is answered alike, not applied
    // again.
    {nullptr,
     R"sql(
CREATE TABLE signups (
    address TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX signups_by_address_time ON signups (address, created_at);
CREATE INDEX signups_by_time ON signups (created_at);
CREATE TABLE request_replies (
    uid INTEGER NOT NULL,
    request_id TEXT NOT NULL,
    endpoint TEXT NOT NULL,
    reply TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (uid, request_id)
) WITHOUT ROWID;
CREATE INDEX request_replies_by_time ON request_replies (created_at);
)sql"},
};

// The same versions for PostgreSQL: the same tables, keys and checks in its types. Foreign keys
// may be deferred, as SQLite's may. The name keys of version 3 are worked out by the server.
const std::vector<Migration> kPostgresMigrations{
    {nullptr,
     R"sql(
CREATE TABLE meta (
    key TEXT COLLATE "C" PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE players (
    uid BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    pid TEXT UNIQUE,
    user_name TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    mobile TEXT NOT NULL,
    balance BIGINT NOT NULL CHECK (balance >= 0),
    created_at BIGINT NOT NULL
);
CREATE UNIQUE INDEX players_by_user_name ON players (lower(user_name COLLATE "C"));
CREATE TABLE ledger (
    id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    uid BIGINT NOT NULL REFERENCES players (uid) DEFERRABLE,
    created_at BIGINT NOT NULL,
    kind TEXT NOT NULL,
    amount BIGINT NOT NULL,
    balance_after BIGINT NOT NULL CHECK (balance_after >= 0),
    counterparty TEXT NOT NULL,
    reference TEXT NOT NULL
);
CREATE INDEX ledger_by_player_time ON ledger (uid, created_at);
CREATE TABLE bets (
    game_id BIGINT NOT NULL,
    uid BIGINT NOT NULL REFERENCES players (uid) DEFERRABLE,
    total BIGINT NOT NULL CHECK (total > 0),
    stakes TEXT NOT NULL,
    placed_at BIGINT NOT NULL,
    win BIGINT,
    taken_at BIGINT,
    PRIMARY KEY (game_id, uid)
);
CREATE INDEX bets_unsettled ON bets (game_id) WHERE win IS NULL;
CREATE INDEX bets_held ON bets (uid, game_id) WHERE win > 0 AND taken_at IS NULL;
CREATE TABLE sessions (
    token_hash TEXT COLLATE "C" PRIMARY KEY,
    uid BIGINT NOT NULL REFERENCES players (uid) DEFERRABLE,
    created_at BIGINT NOT NULL,
    expires_at BIGINT NOT NULL
);
CREATE INDEX sessions_by_expiry ON sessions (expires_at);
CREATE TABLE purchases (
    order_id TEXT COLLATE "C" PRIMARY KEY,
    uid BIGINT NOT NULL REFERENCES players (uid) DEFERRABLE,
    item_id TEXT NOT NULL,
    title TEXT NOT NULL,
    price TEXT NOT NULL,
    chips BIGINT NOT NULL,
    purchase_time TEXT NOT NULL,
    purchase_token TEXT NOT NULL,
    credited_at BIGINT NOT NULL
);
CREATE INDEX purchases_by_player_time ON purchases (uid, credited_at);
)sql"},
    {nullptr,
     R"sql(
CREATE TABLE payouts (
    number BIGINT NOT NULL,
    slot_key TEXT COLLATE "C" NOT NULL,
    multiplier BIGINT NOT NULL,
    PRIMARY KEY (number, slot_key)
);
CREATE TABLE bet_stakes (
    game_id BIGINT NOT NULL,
    slot_key TEXT COLLATE "C" NOT NULL,
    uid BIGINT NOT NULL,
    stake BIGINT NOT NULL,
    PRIMARY KEY (game_id, slot_key, uid)
);
INSERT INTO bet_stakes (game_id, slot_key, uid, stake)
    SELECT b.game_id, s.key, b.uid, s.value::BIGINT FROM bets b, jsonb_each_text(b.stakes::JSONB) s;
CREATE TABLE settled_games (
    game_id BIGINT PRIMARY KEY,
    settled_at BIGINT NOT NULL
);
INSERT INTO settled_games (game_id, settled_at)
    SELECT DISTINCT game_id, 0 FROM bets
    WHERE game_id < COALESCE((SELECT MIN(game_id) FROM bets WHERE win IS NULL),
                             9223372036854775807);
DROP INDEX bets_unsettled;
-- A bet's hold on its game in one round trip: the lock, then (on a snapshot taken after it)
-- whether the game is still open. 1 when it is.
CREATE FUNCTION hold_game_open(game BIGINT) RETURNS INTEGER VOLATILE LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_advisory_xact_lock_shared(game);
    RETURN CASE WHEN EXISTS (SELECT 1 FROM settled_games WHERE game_id = game) THEN 0 ELSE 1 END;
END
$$;
)sql"},
    {&stageNameKeys,
     R"sql(
ALTER TABLE players ADD COLUMN name_key TEXT COLLATE "C";
UPDATE players SET name_key = k.name_key FROM name_keys k WHERE k.uid = players.uid;
UPDATE players SET name_key = name_key || ' #' || uid
    WHERE uid NOT IN (SELECT MIN(uid) FROM players GROUP BY name_key);
CREATE UNIQUE INDEX players_by_name_key ON players (name_key);
CREATE TABLE login_failures (
    key TEXT COLLATE "C" PRIMARY KEY,
    failures BIGINT NOT NULL,
    last_at BIGINT NOT NULL
);
CREATE INDEX login_failures_by_time ON login_failures (last_at);
)sql"},
    {nullptr,
     R"sql(
CREATE TABLE wins (
    game_id BIGINT NOT NULL,
    uid BIGINT NOT NULL,
    amount BIGINT NOT NULL CHECK (amount > 0),
    taken_at BIGINT,
    PRIMARY KEY (game_id, uid)
);
CREATE INDEX wins_held ON wins (uid, game_id) WHERE taken_at IS NULL;
INSERT INTO wins (game_id, uid, amount, taken_at)
    SELECT game_id, uid, win, taken_at FROM bets WHERE win > 0;
DROP INDEX bets_held;
ALTER TABLE bets DROP COLUMN win, DROP COLUMN taken_at;
)sql" + kBetResultsView},
    {nullptr,
     R"sql(
CREATE TABLE signups (
    address TEXT COLLATE "C" NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX signups_by_address_time ON signups (address, created_at);
CREATE INDEX signups_by_time ON signups (created_at);
CREATE TABLE request_replies (
    uid BIGINT NOT NULL,
    request_id TEXT COLLATE "C" NOT NULL,
    endpoint TEXT COLLATE "C" NOT NULL,
    reply TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    PRIMARY KEY (uid, request_id)
);
CREATE INDEX request_replies_by_time ON request_replies (created_at);
)sql"},
};

const std::vector<Migration>& migrationsFor(Dialect dialect) {
    return dialect == Dialect::Postgres ? kPostgresMigrations : kSqliteMigrations;
}

// SQLite counts the versions in PRAGMA user_version; PostgreSQL in a table of one row, read
// under a lock so that servers starting at once migrate one after the other.
int storedVersion(Connection& connection) {
    if (connection.dialect() == Dialect::Sqlite) {
        Statement query = connection.prepare("PRAGMA user_version");
        query.step();
        return static_cast<int>(query.integer(0));
    }
    connection.exec(
        "SELECT pg_advisory_xact_lock(1919251317, 1);"
        "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);"
        "INSERT INTO schema_version SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM schema_version)");
    Statement query = connection.prepare("SELECT version FROM schema_version");
    query.step();
    return static_cast<int>(query.integer(0));
}

void storeVersion(Connection& connection, int version) {
    if (connection.dialect() == Dialect::Sqlite) {
        connection.exec("PRAGMA user_version = " + std::to_string(version));
    } else {
        connection.prepare("UPDATE schema_version SET version = ?").bind(version).run();
    }
}

}  // namespace

int Schema::latestVersion() {
    return static_cast<int>(kSqliteMigrations.size());
}

int Schema::version(Connection& connection) {
    Transaction transaction(connection, Transaction::Mode::Write);
    int version = storedVersion(connection);
    transaction.commit();
    return version;
}

void Schema::migrate(Connection& connection, int target) {
    const std::vector<Migration>& migrations = migrationsFor(connection.dialect());
    Transaction transaction(connection, Transaction::Mode::Write);
    int version = storedVersion(connection);
    if (version > latestVersion()) {
        throw DatabaseError("the database has schema version " + std::to_string(version) +
                            ", newer than this server's " + std::to_string(latestVersion()));
    }
    for (int next = version; next < target; ++next) {
        const Migration& migration = migrations[static_cast<std::size_t>(next)];
        if (migration.prepare) {
            migration.prepare(connection);
        }
        connection.exec(migration.sql);
    }
    if (version < target) {
        storeVersion(connection, target);
    }
    transaction.commit();
}

}  // namespace roulette::server
