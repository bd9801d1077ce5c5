#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "support/TempDir.h"

namespace roulette::server::test {

enum class StoreKind { Sqlite, Postgres };

// A fresh empty store for one test: an SQLite file in a new temporary folder, or a new database
// on the test PostgreSQL. Removed again with this object.
class TestStore {
  public:
    explicit TestStore(StoreKind kind);
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    StoreKind kind() const { return kind_; }
    // What --db takes: the file's path or the database's URI.
    const std::string& location() const { return location_; }

  private:
    StoreKind kind_;
    std::unique_ptr<TempDir> directory_;  // the SQLite file's
    std::string location_;
};

// For INSTANTIATE_TEST_SUITE_P: every store, named in the tests' names.
inline auto everyStore() {
    return ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres);
}
std::string storeName(StoreKind kind);

// Names each test by its store, and by its case's index when it has cases.
struct NamedByStore {
    std::string operator()(const ::testing::TestParamInfo<StoreKind>& info) const {
        return storeName(info.param);
    }
    template <typename Case>
    std::string operator()(
        const ::testing::TestParamInfo<std::tuple<StoreKind, Case>>& info) const {
        return storeName(std::get<0>(info.param)) + "_" + std::to_string(info.index);
    }
};

// A fixture whose tests run on each store in turn.
class OnEveryStore : public ::testing::TestWithParam<StoreKind> {
  protected:
    static StoreKind store() { return GetParam(); }
};

// A fixture whose tests run each of their cases on each store: instantiated with
// ::testing::Combine(everyStore(), cases).
template <typename Case>
class OnEveryStoreWith : public ::testing::TestWithParam<std::tuple<StoreKind, Case>> {
  protected:
    static StoreKind store() { return std::get<0>(OnEveryStoreWith::GetParam()); }
    static const Case& testCase() { return std::get<1>(OnEveryStoreWith::GetParam()); }
};

}  // namespace roulette::server::test
