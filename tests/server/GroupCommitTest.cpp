/*
 * Checks how writes from many threads are gathered into batches that commit together, and what
 * each caller gets back when a job or the commit fails. A Holder blocks the writer on a job of its
 * own, the test's jobs pile up in the queue behind it, and releasing it lets them run as one
 * batch. Each job inserts rows into the meta table, so counting keys shows which changes were
 * kept. Counting batches shows how the jobs were grouped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "server/core/Refusal.h"
#include "server/data/MetaTable.h"
#include "server/db/Database.h"
#include "server/db/DatabaseError.h"
#include "server/db/Store.h"
#include "server/db/Transaction.h"
#include "server/support/LedgerAudit.h"
#include "server/support/TestStore.h"

namespace roulette::server::test {
namespace {

using Job = std::function<void(Connection&)>;

// A key can be inserted once, so repeating one is an easy way to make a job fail inside the
// database.
void putKey(Connection& connection, const std::string& key) {
    connection.prepare("INSERT INTO meta (key, value) VALUES (?, 'x')").bind(key).run();
}

// Keeps the writer busy on a job of its own until released; meanwhile writes queue up.
class Holder {
  public:
    // Returns once the job is running on the writer, so any write sent afterwards has to queue.
    explicit Holder(Database& database) {
        thread_ = std::thread([&database, this] {
            database.write([&](Connection&) {
                running_.set_value();
                released_.wait();
            });
        });
        running_.get_future().wait();
    }
    // Also covers a test that ends early: destroying a thread that is still joinable would end the
    // whole program.
    ~Holder() { release(); }

    void release() {
        // Makes a second call harmless, as after a release by hand followed by the destructor.
        // Setting the promise twice would throw.
        if (thread_.joinable()) {
            release_.set_value();
            thread_.join();
        }
    }

  private:
    std::promise<void> running_;
    std::promise<void> release_;
    // Must stay below release_, since members are initialised in order of declaration and this one
    // takes its future from that promise.
    std::shared_future<void> released_ = release_.get_future().share();
    std::thread thread_;
};

// A fresh store whose writer can be held on a job, so that the jobs sent meanwhile all wait and
// then go into one batch together.
template <typename OnStores>
class GroupCommitOn : public OnStores {
  protected:
    void SetUp() override { database_ = std::make_unique<Database>(path()); }
    // Closes the database while the store beneath it still exists.
    void TearDown() override { database_.reset(); }

    const std::string& path() const { return store_.location(); }
    // Counts by way of the store's location and not through database_, so it sees committed rows
    // and still works after database_ has been reset. The pattern goes into the SQL as it is and
    // must not contain a quote.
    std::int64_t keys(const std::string& like = "%") const {
        return LedgerAudit(path()).scalar("SELECT COUNT(*) FROM meta WHERE key LIKE '" + like +
                                          "'");
    }

    // Runs the jobs from threads of their own as one batch; each answer is the exception that
    // its job's write ended with, or null.
    std::vector<std::exception_ptr> runAsOneBatch(const std::vector<Job>& jobs) {
        Holder holder(*database_);
        // Sized before the threads start, so each can write its own element without a lock and
        // nothing is moved meanwhile.
        std::vector<std::exception_ptr> answers(jobs.size());
        std::vector<std::thread> callers;
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            // The index is captured by value because the loop goes on changing it while the
            // threads run.
            callers.emplace_back([&, i] {
                try {
                    database_->write(jobs[i]);
                } catch (...) {
                    answers[i] = std::current_exception();
                }
            });
        }
        // Releasing earlier could leave a slow caller out of the batch and change the number of
        // batches. The wait ends when the queue holds exactly as many writes as there are jobs.
        while (database_->queuedWrites() != jobs.size()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Read while the holder's batch is still uncommitted, so that batch is counted too: jobs
        // that share one batch give 2.
        std::uint64_t batchesBefore = database_->committedBatches();
        holder.release();
        // Joining makes the answers complete and safe to read, and a job that goes again has had
        // its later batch by then.
        for (auto& caller : callers) {
            caller.join();
        }
        batchesRun_ = database_->committedBatches() - batchesBefore;
        return answers;
    }

    TestStore store_{OnStores::store()};
    std::unique_ptr<Database> database_;
    std::uint64_t batchesRun_ = 0;
};

class GroupCommit : public GroupCommitOn<OnEveryStore> {};

INSTANTIATE_TEST_SUITE_P(Stores, GroupCommit, everyStore(), NamedByStore());

std::string messageOf(const std::exception_ptr& error) {
    try {
        // The pointer must not be null. The tests stream this message only when an expectation
        // about the error has failed or after an error has been asserted, so a null answer does
        // not get here.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

struct FailingJob {
    std::string name;
    Job job;
    bool (*isExpected)(const std::exception_ptr&);
};

// Tells whether the error is an Error or a type derived from it. The pointer must hold an
// exception, as rethrowing a null one is undefined.
template <typename Error>
bool is(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Error&) {
        return true;
    } catch (...) {
        return false;
    }
}

class OneJobFails : public GroupCommitOn<OnEveryStoreWith<FailingJob>> {};

TEST_P(OneJobFails, andOnlyItsOwnChangesAreUndoneWhileTheRestOfTheBatchCommits) {
    // Committed in a batch of its own beforehand, so that the ConstraintFailure job finds the key
    // already there.
    database_->write([](Connection& connection) { putKey(connection, "taken"); });
    std::vector<Job> jobs;
    for (int i = 0; i < 6; ++i) {
        jobs.push_back(
            [i](Connection& connection) { putKey(connection, "job" + std::to_string(i)); });
    }
    // Put in the middle, so that jobs before and after the failing one are both shown to survive.
    jobs[3] = testCase().job;

    auto answers = runAsOneBatch(jobs);

    EXPECT_EQ(batchesRun_, 2u) << "the holder's batch and one batch of all the jobs";
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (i == 3) {
            ASSERT_TRUE(answers[i]);
            EXPECT_TRUE(testCase().isExpected(answers[i])) << messageOf(answers[i]);
        } else {
            EXPECT_FALSE(answers[i]) << i << ": " << messageOf(answers[i]);
        }
    }
    // Six jobs less the one replaced leave five keys. The failing job's first insert had worked,
    // so a count of 0 below shows that it was undone.
    EXPECT_EQ(keys("job%"), 5);
    EXPECT_EQ(keys("failing%"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, OneJobFails,
    ::testing::Combine(everyStore(), ::testing::Values(FailingJob{"Refusal",
                                                                  [](Connection& connection) {
                                                                      // Inserted before the throw so that there is a
                                                                      // change to undo.
                                                                      putKey(connection, "failing");
                                                                      throw Refusal(
                                                                          "Insufficient balance.");
                                                                  },
                                                                  is<Refusal>},
                                                       FailingJob{"ConstraintFailure",
                                                                  [](Connection& connection) {
                                                                      putKey(connection, "failing");
                                                                      putKey(connection, "taken");
                                                                  },
                                                                  is<DatabaseError>})),
    [](const auto& info) {
        // Test names must be unique within the suite, so the store's name is joined to the
        // failure's.
        return storeName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

TEST_P(GroupCommit, aBatchWhoseCommitFailsAnswersEveryCallerWithTheErrorAndKeepsNothing) {
    std::vector<Job> jobs;
    for (int i = 0; i < 5; ++i) {
        jobs.push_back(
            [i](Connection& connection) { putKey(connection, "job" + std::to_string(i)); });
    }
    // A session of nobody, its check put off to the commit: the commit itself fails.
    jobs[2] = [](Connection& connection) {
        // With the check put off, the insert below succeeds as a statement. Checked at once, it
        // would fail inside its own job and the rest of the batch would commit.
        connection.run(connection.dialect() == Dialect::Sqlite ? "PRAGMA defer_foreign_keys = ON"
                                                               : "SET CONSTRAINTS ALL DEFERRED");
        connection.prepare("INSERT INTO sessions VALUES ('hash', 999, 0, 1)").run();
    };

    auto answers = runAsOneBatch(jobs);

    for (std::size_t i = 0; i < jobs.size(); ++i) {
        ASSERT_TRUE(answers[i]) << i;
        EXPECT_TRUE(is<DatabaseError>(answers[i])) << messageOf(answers[i]);
    }
    // The jobs that ran without error are lost as well, since they share the transaction whose
    // commit failed. That is why their callers must get the error too.
    EXPECT_EQ(keys(), 0);
    EXPECT_EQ(LedgerAudit(path()).scalar("SELECT COUNT(*) FROM sessions"), 0);

    // The writer has to survive a failed commit and take the next write as usual.
    database_->write([](Connection& connection) { putKey(connection, "after"); });
    EXPECT_EQ(keys(), 1);
}

// As PostgreSQL undoes one statement to break a deadlock between two servers' batches.
TEST_P(GroupCommit, aJobUndoneByADeadlockGoesAgainInTheNextBatchAndItsCallerSeesOnlySuccess) {
    // The job changes this while the writer runs it and the test reads it from another thread.
    std::atomic<int> tries{0};
    std::vector<Job> jobs;
    for (int i = 0; i < 4; ++i) {
        jobs.push_back(
            [i](Connection& connection) { putKey(connection, "job" + std::to_string(i)); });
    }
    jobs[1] = [&tries](Connection& connection) {
        // The key carries the number of the try: retried0 goes in on the first, which is then
        // undone, and retried1 on the second. The counts below can thus tell which of the two was
        // kept.
        putKey(connection, "retried" + std::to_string(tries));
        if (tries++ == 0) {
            throw DatabaseError("deadlock detected", DatabaseError::Kind::Retryable);
        }
    };

    auto answers = runAsOneBatch(jobs);

    for (std::size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_FALSE(answers[i]) << i << ": " << messageOf(answers[i]);
    }
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(batchesRun_, 3u) << "the holder's, the jobs', and the one job again";
    EXPECT_EQ(keys("job%"), 3);
    EXPECT_EQ(keys("retried0"), 0);
    EXPECT_EQ(keys("retried1"), 1);
}

TEST_P(GroupCommit, everyWriteOfManyConcurrentWritersIsInTheFileWhenAnswered) {
    constexpr int kThreads = 32;
    constexpr int kWritesEach = 40;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < kWritesEach; ++i) {
                database_->write([&](Connection& connection) {
                    putKey(connection, std::to_string(t) + "/" + std::to_string(i));
                });
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(keys(), kThreads * kWritesEach);
    // True even if no two writes were ever grouped, so the test does not depend on how the threads
    // happen to be timed.
    EXPECT_LE(database_->committedBatches(), static_cast<std::uint64_t>(kThreads * kWritesEach));
}

// SQLite's write lock or PostgreSQL's row lock: either way the write waits its turn.
TEST_P(GroupCommit, aWriteWaitsWhileAnotherProcessHoldsTheLockItNeeds) {
    const std::string update = "UPDATE meta SET value = ? WHERE key = 'shared'";
    database_->write([](Connection& connection) { putKey(connection, "shared"); });
    // A connection apart from database_ stands in for the other process.
    auto other = Store::at(path())->connect(Connection::Role::Write);
    // Held by pointer so that the test can decide when the transaction ends while the write is
    // still waiting.
    auto transaction = std::make_unique<Transaction>(*other, Transaction::Mode::Write);
    other->prepare(update).bind("other").run();
    auto write = std::async(std::launch::async, [&] {
        database_->write([&](Connection& connection) {
            connection.prepare(update).bind("mine").run();
            putKey(connection, "mine");
        });
    });
    // A timeout here means that the write is still blocked after 100 ms. Had it failed instead of
    // waiting, the future would be ready.
    EXPECT_EQ(write.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    transaction->commit();
    transaction.reset();
    write.get();
    EXPECT_EQ(keys(), 2);
    // The waiting update ran after the other one and replaced its value. The row with the key mine
    // holds x, so it is not counted.
    EXPECT_EQ(LedgerAudit(path()).scalar("SELECT COUNT(*) FROM meta WHERE value = 'mine'"), 1);
}

TEST_P(GroupCommit, writesQueuedWhenTheDatabaseClosesAreAnsweredAndKept) {
    Holder holder(*database_);
    std::vector<std::future<void>> queued;
    for (int i = 0; i < 3; ++i) {
        queued.push_back(std::async(std::launch::async, [this, i] {
            database_->write(
                [i](Connection& connection) { putKey(connection, "queued" + std::to_string(i)); });
        }));
    }
    // All three must be in the queue before closing starts, or a late one would call write on a
    // database already gone.
    while (database_->queuedWrites() != 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Closing gets a thread of its own because it may have to wait for the writer, which the
    // holder blocks. Done in this thread, the release below might never be reached.
    std::thread closer([&] { database_.reset(); });
    holder.release();
    closer.join();
    // A write accepted before the close must be answered with success, not dropped or left
    // hanging.
    for (auto& answer : queued) {
        EXPECT_NO_THROW(answer.get());
    }
    EXPECT_EQ(keys("queued%"), 3);
}

}  // namespace
}  // namespace roulette::server::test
