#include "server/db/Schema.h"

#include <string>
#include <vector>

#include "server/db/DatabaseError.h"
#include "server/db/Transaction.h"
#include "server/rules/NameRule.h"

namespace roulette::server {

namespace {

// Times are milliseconds since the Unix epoch; amounts are whole chips.
const std::vector<std::string> kMigrations{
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
)sql",
    // Settlement in a few statements per game: what each slot pays per chip when the ball lands
    // on a number it covers (filled from the slot catalogue at every start); each bet's stakes
    // as rows by slot, so that a game's winning stakes are found without reading the others;
    // and the games settled, oldest first, so that no index on unsettled bets has to be kept.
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
)sql",
    // User names unique over every letter case a name may hold, not only A-Z. Names registered
    // before that differ only beyond ASCII case keep signing in by their own spelling. Failed
    // logins counted here, so that every server on the file sees the same counts.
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
)sql",
};

int userVersion(Connection& connection) {
    Statement query = connection.prepare("PRAGMA user_version");
    query.step();
    return static_cast<int>(query.integer(0));
}

}  // namespace

int Schema::latestVersion() {
    return static_cast<int>(kMigrations.size());
}

void Schema::migrate(Connection& connection, int target) {
    Transaction transaction(connection, Transaction::Mode::Write);
    int version = userVersion(connection);
    if (version > latestVersion()) {
        throw DatabaseError("the database has schema version " + std::to_string(version) +
                            ", newer than this server's " + std::to_string(latestVersion()));
    }
    connection.defineFunction("name_case_key", &NameRule::caseKey);
    for (int next = version; next < target; ++next) {
        connection.exec(kMigrations[static_cast<std::size_t>(next)]);
    }
    if (version < target) {
        connection.exec("PRAGMA user_version = " + std::to_string(target));
    }
    transaction.commit();
}

}  // namespace roulette::server
