/*
 * Checks a store that the benchmark's servers have written to: that balances, ledger, bets and
 * wins agree with one another, and that the stored bets agree with the replies the load generator
 * got. check() reads everything over one read connection and turns each rule into a Finding with a
 * fault count and a detail text; report() lays the findings out as lines. The wins are worked out
 * again here from the stored draw secret and the slot catalogue instead of being taken from the
 * server. The totals are read by separate queries, so the servers must have stopped before the
 * audit starts.
 */
#include "LedgerAudit.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/db/Store.h"
#include "table/SlotCatalogue.h"

namespace roulette::server::load {

namespace {

// The store as the server left it, on a connection of its own: an SQLite file or a PostgreSQL
// database alike.
class ReadOnlyDatabase {
  public:
    // connection_ is made from store_, so store_ has to be declared first; members are initialised
    // in the order of their declaration.
    explicit ReadOnlyDatabase(const std::string& location)
        : store_(Store::at(location)), connection_(store_->connect(Connection::Role::Read)) {}

    // Calls row(statement) for every row of sql.
    template <typename Row>
    void each(const char* sql, Row row) const {
        Statement statement = connection_->prepare(sql);
        while (statement.step()) {
            row(statement);
        }
    }
    // Meant for queries of one row: with several the last one wins, and with none the result is 0.
    std::int64_t number(const char* sql) const {
        std::int64_t value = 0;
        each(sql, [&](const Statement& s) { value = s.integer(0); });
        return value;
    }
    std::string text(const char* sql) const {
        std::string value;
        each(sql, [&](const Statement& s) { value = s.text(0); });
        return value;
    }

  private:
    std::unique_ptr<Store> store_;
    std::unique_ptr<Connection> connection_;
};

// Takes two digits at a time, so "0aff" gives the bytes 10 and 255. A last odd digit is ignored,
// and a pair that does not start as a hex number makes std::stoi throw.
std::vector<unsigned char> fromHex(const std::string& hex) {
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// The number drawn for a game: the first eight bytes of HMAC-SHA256(secret, game id), mod 38.
unsigned drawnNumber(const std::vector<unsigned char>& secret, std::int64_t gameId) {
    // The HMAC runs over the id's decimal digits as text, not over its binary form.
    std::string message = std::to_string(gameId);
    unsigned char seed[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), seed, &length);
    // Reads the bytes with the most significant first, whatever the machine's byte order. If the
    // eight bytes were six zeros, 1 and 2, the value would be 1 x 256 + 2 = 258, and 258 mod 38 =
    // 30.
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = (value << 8) | seed[i];
    }
    return static_cast<unsigned>(value % 38);
}

// Adds up the stakes on slots that cover the number, each times its multiplier: 10 on a covering
// slot with multiplier 3 adds 30, and a slot that does not cover it adds nothing. A key missing
// from the catalogue gives -1, which no win of zero or more can equal, so the bet is counted as
// wrong.
std::int64_t winOf(const std::string& stakesJson, unsigned number) {
    std::int64_t win = 0;
    nlohmann::json stakes = nlohmann::json::parse(stakesJson);
    for (const auto& [key, stake] : stakes.items()) {
        const BetSlot* slot = SlotCatalogue::find(key);
        if (slot == nullptr) {
            return -1;
        }
        for (unsigned covered : slot->numbers) {
            if (covered == number) {
                win += stake.get<std::int64_t>() * slot->multiplier;
            }
        }
    }
    return win;
}

// matched is set once an offered bet is found for this row; rows still unmatched at the end were
// never offered by the benchmark.
struct StoredBet {
    std::int64_t total;
    bool matched = false;
};

}  // namespace

LedgerAudit::LedgerAudit(std::string store, std::int64_t signupGrant)
    : store_(std::move(store)), signupGrant_(signupGrant) {
}

std::vector<LedgerAudit::Finding> LedgerAudit::check(const BetBook& book) const {
    ReadOnlyDatabase db(store_);
    std::vector<Finding> findings;
    // A rule passes only with zero faults; otherwise the count is put before the detail, as in "3
    // wrong; 500 players".
    auto add = [&](std::string what, std::int64_t faults, std::string detail) {
        findings.push_back({std::move(what), faults == 0,
                            faults == 0 ? detail : std::to_string(faults) + " wrong; " + detail});
    };

    std::int64_t players = db.number("SELECT count(*) FROM players");
    // Without coalesce, a player with no ledger rows would be compared with NULL, which is never
    // true in SQL, and a wrong balance would slip through.
    add("every balance is the sum of its ledger",
        db.number("SELECT count(*) FROM players p WHERE balance != "
                  "(SELECT coalesce(sum(amount), 0) FROM ledger l WHERE l.uid = p.uid)"),
        std::to_string(players) + " players");

    std::int64_t chainFaults = 0;
    std::int64_t lastUid = -1;
    std::int64_t running = 0;
    // Relies on the order by uid, then id: the sum starts again at each new uid. Amounts of 5000,
    // -200 and 50 must show balances of 5000, 4800 and 4850.
    db.each("SELECT uid, amount, balance_after FROM ledger ORDER BY uid, id",
            [&](const Statement& s) {
                std::int64_t uid = s.integer(0);
                running = (uid == lastUid ? running : 0) + s.integer(1);
                lastUid = uid;
                chainFaults += running != s.integer(2) ? 1 : 0;
            });
    add("every ledger row's balance_after is the running sum", chainFaults,
        std::to_string(db.number("SELECT count(*) FROM ledger")) + " ledger rows");

    std::int64_t bets = db.number("SELECT count(*) FROM bets");
    // Looks from both sides: the first count finds bets with no matching debit or more than one,
    // the second finds debits that belong to no bet. The game id is cast because the ledger keeps
    // its reference as text, and PostgreSQL does not compare text with integers.
    add("every bet has exactly one debit of its total",
        db.number("SELECT count(*) FROM bets b WHERE (SELECT count(*) FROM ledger l WHERE "
                  "l.uid = b.uid AND l.kind = 'bet' AND l.reference = CAST(b.game_id AS TEXT) "
                  "AND l.amount = -b.total) != 1") +
            db.number("SELECT count(*) FROM ledger l WHERE kind = 'bet' AND NOT EXISTS (SELECT 1 "
                      "FROM bets b WHERE b.uid = l.uid AND CAST(b.game_id AS TEXT) = "
                      "l.reference)"),
        std::to_string(bets) + " bets");

    std::map<std::pair<std::string, std::int64_t>, StoredBet> stored;
    db.each("SELECT p.pid, b.game_id, b.total FROM bets b JOIN players p USING (uid)",
            [&](const Statement& s) {
                stored[{s.text(0), s.integer(1)}] = {s.integer(2)};
            });
    std::int64_t dropped = 0, refusedButStored = 0, unansweredStored = 0, unanswered = 0;
    for (const OfferedBet& offered : book.bets()) {
        auto found = stored.find({offered.pid, offered.gameId});
        bool isStored = found != stored.end();
        if (isStored) {
            found->second.matched = true;
        }
        // Without a reply the benchmark cannot know whether the bet was stored, so an unanswered
        // bet is no fault either way and is only counted for the detail.
        switch (offered.outcome) {
            case BetOutcome::Accepted:
                dropped += isStored ? 0 : 1;
                break;
            case BetOutcome::Refused:
                refusedButStored += isStored ? 1 : 0;
                break;
            case BetOutcome::Unanswered:
                ++unanswered;
                unansweredStored += isStored ? 1 : 0;
                break;
        }
    }
    std::int64_t strays = 0;
    // A refused bet that was stored is already marked as matched, so it is not counted here a
    // second time.
    for (const auto& [key, bet] : stored) {
        strays += bet.matched ? 0 : 1;
    }
    add("every accepted bet is stored once, no refused or unsent one is",
        dropped + refusedButStored + strays,
        std::to_string(book.count(BetOutcome::Accepted)) + " accepted, " +
            std::to_string(book.count(BetOutcome::Refused)) + " refused, " +
            std::to_string(unanswered) + " unanswered (" + std::to_string(unansweredStored) +
            " of them stored); dropped " + std::to_string(dropped) + ", refused but stored " +
            std::to_string(refusedButStored) + ", stored but never accepted " +
            std::to_string(strays));

    auto secret = fromHex(db.text("SELECT value FROM meta WHERE key = 'draw_secret'"));
    std::int64_t wrongWins = 0, settled = 0, allWins = 0;
    // A win that is still NULL belongs to a bet not yet settled; it is left out here and shows up
    // as bets - settled in the detail.
    db.each("SELECT game_id, stakes, win FROM bet_results WHERE win IS NOT NULL",
            [&](const Statement& s) {
                ++settled;
                std::int64_t win = s.integer(2);
                allWins += win;
                wrongWins += winOf(s.text(1), drawnNumber(secret, s.integer(0))) != win;
            });
    add("every settled win is what the drawn number pays", wrongWins,
        std::to_string(settled) + " settled, " + std::to_string(bets - settled) +
            " not settled yet");

    // A win not yet taken is in no balance, so it is added as held. Two players with 5000 each,
    // one of whom staked 200 and has 360 waiting, give 9800 + 360 = 10160, which equals 10000 -
    // 200 + 360.
    std::int64_t balances = db.number("SELECT coalesce(sum(balance), 0) FROM players");
    std::int64_t held = db.number(
        "SELECT coalesce(sum(win), 0) FROM bet_results WHERE win > 0 AND taken_at IS NULL");
    std::int64_t staked = db.number("SELECT coalesce(sum(total), 0) FROM bets");
    std::int64_t chipsIn = players * signupGrant_ - staked + allWins;
    add("no chip made or lost: balances + held wins = grants - stakes + wins",
        balances + held != chipsIn ? 1 : 0,
        std::to_string(balances) + " + " + std::to_string(held) + " vs " + std::to_string(players) +
            " x " + std::to_string(signupGrant_) + " - " + std::to_string(staked) + " + " +
            std::to_string(allWins));
    return findings;
}

std::string LedgerAudit::report(const BetBook& book) const {
    // For a file only its name is shown, without the directories.
    std::string name = Store::isPostgres(store_)
                           ? Store::at(store_)->description()
                           : std::filesystem::path(store_).filename().string();
    std::string text = "Conservation check of " + name + ":";
    for (const auto& finding : check(book)) {
        // Both marks are padded to seven characters so that the rules line up.
        text += "\n  " + std::string(finding.passed ? "ok     " : "FAILED ") + finding.what + " (" +
                finding.detail + ")";
    }
    return text;
}

}  // namespace roulette::server::load
