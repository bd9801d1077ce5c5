#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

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
#include "server/support/LedgerAudit.h"
#include "support/TempDir.h"

namespace roulette::server::test {
namespace {

using Job = std::function<void(Connection&)>;

void putKey(Connection& connection, const std::string& key) {
    connection.prepare("INSERT INTO meta (key, value) VALUES (?, 'x')").bind(key).run();
}

// Keeps the writer busy on a job of its own until released; meanwhile writes queue up.
class Holder {
  public:
    explicit Holder(Database& database) {
        thread_ = std::thread([&database, this] {
            database.write([&](Connection&) {
                running_.set_value();
                released_.wait();
            });
        });
        running_.get_future().wait();
    }
    ~Holder() { release(); }

    void release() {
        if (thread_.joinable()) {
            release_.set_value();
            thread_.join();
        }
    }

  private:
    std::promise<void> running_;
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
    std::thread thread_;
};

// A database in a fresh directory whose writer can be held on a job, so that the jobs sent
// meanwhile all wait and then go into one batch together.
class GroupCommit : public ::testing::Test {
  protected:
    void SetUp() override { database_ = std::make_unique<Database>(path()); }
    void TearDown() override { database_.reset(); }

    std::string path() const { return (directory_.path() / "store.db").string(); }
    std::int64_t keys(const std::string& like = "%") const {
        return LedgerAudit(path()).scalar("SELECT COUNT(*) FROM meta WHERE key LIKE '" + like +
                                          "'");
    }

    // Runs the jobs from threads of their own as one batch; each answer is the exception that
    // its job's write ended with, or null.
    std::vector<std::exception_ptr> runAsOneBatch(const std::vector<Job>& jobs) {
        Holder holder(*database_);
        std::vector<std::exception_ptr> answers(jobs.size());
        std::vector<std::thread> callers;
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            callers.emplace_back([&, i] {
                try {
                    database_->write(jobs[i]);
                } catch (...) {
                    answers[i] = std::current_exception();
                }
            });
        }
        while (database_->queuedWrites() != jobs.size()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::uint64_t batchesBefore = database_->committedBatches();
        holder.release();
        for (auto& caller : callers) {
            caller.join();
        }
        batchesRun_ = database_->committedBatches() - batchesBefore;
        return answers;
    }

    TempDir directory_;
    std::unique_ptr<Database> database_;
    std::uint64_t batchesRun_ = 0;
};

std::string messageOf(const std::exception_ptr& error) {
    try {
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

class OneJobFails : public GroupCommit, public ::testing::WithParamInterface<FailingJob> {};

TEST_P(OneJobFails, andOnlyItsOwnChangesAreUndoneWhileTheRestOfTheBatchCommits) {
    database_->write([](Connection& connection) { putKey(connection, "taken"); });
    std::vector<Job> jobs;
    for (int i = 0; i < 6; ++i) {
        jobs.push_back(
            [i](Connection& connection) { putKey(connection, "job" + std::to_string(i)); });
    }
    jobs[3] = GetParam().job;

    auto answers = runAsOneBatch(jobs);

    EXPECT_EQ(batchesRun_, 2u) << "the holder's batch and one batch of all the jobs";
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (i == 3) {
            ASSERT_TRUE(answers[i]);
            EXPECT_TRUE(GetParam().isExpected(answers[i])) << messageOf(answers[i]);
        } else {
            EXPECT_FALSE(answers[i]) << i << ": " << messageOf(answers[i]);
        }
    }
    EXPECT_EQ(keys("job%"), 5);
    EXPECT_EQ(keys("failing%"), 0);
}

INSTANTIATE_TEST_SUITE_P(Failures, OneJobFails,
                         ::testing::Values(FailingJob{"Refusal",
                                                      [](Connection& connection) {
                                                          putKey(connection, "failing");
                                                          throw Refusal("Insufficient balance.");
                                                      },
                                                      is<Refusal>},
                                           FailingJob{"ConstraintFailure",
                                                      [](Connection& connection) {
                                                          putKey(connection, "failing");
                                                          putKey(connection, "taken");
                                                      },
                                                      is<DatabaseError>}),
                         [](const auto& info) { return info.param.name; });

TEST_F(GroupCommit, aBatchWhoseCommitFailsAnswersEveryCallerWithTheErrorAndKeepsNothing) {
    std::vector<Job> jobs;
    for (int i = 0; i < 5; ++i) {
        jobs.push_back(
            [i](Connection& connection) { putKey(connection, "job" + std::to_string(i)); });
    }
    // A session of nobody, its check put off to the commit: the commit itself fails.
    jobs[2] = [](Connection& connection) {
        connection.run("PRAGMA defer_foreign_keys = ON");
        connection.prepare("INSERT INTO sessions VALUES ('hash', 999, 0, 1)").run();
    };

    auto answers = runAsOneBatch(jobs);

    for (std::size_t i = 0; i < jobs.size(); ++i) {
        ASSERT_TRUE(answers[i]) << i;
        EXPECT_TRUE(is<DatabaseError>(answers[i])) << messageOf(answers[i]);
    }
    EXPECT_EQ(keys(), 0);
    EXPECT_EQ(LedgerAudit(path()).scalar("SELECT COUNT(*) FROM sessions"), 0);

    database_->write([](Connection& connection) { putKey(connection, "after"); });
    EXPECT_EQ(keys(), 1);
}

TEST_F(GroupCommit, everyWriteOfManyConcurrentWritersIsInTheFileWhenAnswered) {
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
    EXPECT_LE(database_->committedBatches(), static_cast<std::uint64_t>(kThreads * kWritesEach));
}

TEST_F(GroupCommit, aWriteWaitsWhileAnotherProcessHoldsTheWriteLock) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO meta VALUES ('other', 'x')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto write = std::async(std::launch::async, [&] {
        database_->write([](Connection& connection) { putKey(connection, "mine"); });
    });
    EXPECT_EQ(write.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    write.get();
    EXPECT_EQ(keys(), 2);
}

TEST_F(GroupCommit, writesQueuedWhenTheDatabaseClosesAreAnsweredAndKept) {
    Holder holder(*database_);
    std::vector<std::future<void>> queued;
    for (int i = 0; i < 3; ++i) {
        queued.push_back(std::async(std::launch::async, [this, i] {
            database_->write(
                [i](Connection& connection) { putKey(connection, "queued" + std::to_string(i)); });
        }));
    }
    while (database_->queuedWrites() != 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::thread closer([&] { database_.reset(); });
    holder.release();
    closer.join();
    for (auto& answer : queued) {
        EXPECT_NO_THROW(answer.get());
    }
    EXPECT_EQ(keys("queued%"), 3);
}

}  // namespace
}  // namespace roulette::server::test
