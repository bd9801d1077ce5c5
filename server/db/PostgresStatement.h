#pragma once

#include <string>
#include <vector>

#include "server/db/PreparedStatement.h"

struct pg_result;

namespace roulette::server {

class PostgresConnection;

// A statement prepared on the server under a name of its own. Values go as text, and the
// whole result arrives on the first step.
class PostgresStatement : public PreparedStatement {
  public:
    PostgresStatement(PostgresConnection& connection, std::string name, std::string sql,
                      int parameters);
    ~PostgresStatement() override;
    PostgresStatement(const PostgresStatement&) = delete;
    PostgresStatement& operator=(const PostgresStatement&) = delete;

    void bindInteger(int index, std::int64_t value) override;
    void bindText(int index, std::string_view value) override;
    bool step() override;
    std::int64_t integer(int column) const override;
    std::string text(int column) const override;
    bool isNull(int column) const override;
    void reset() override;

  private:
    std::string& slot(int index);
    void execute();

    PostgresConnection& connection_;
    std::string name_;
    std::string sql_;
    std::vector<std::string> values_;
    std::vector<char> bound_;
    pg_result* result_ = nullptr;
    int row_ = -1;
    int rows_ = 0;
};

}  // namespace roulette::server
