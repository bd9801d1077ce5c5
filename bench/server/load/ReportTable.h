#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace roulette::server::load {

// The rows of the benchmark: each figure beside its baseline from the same run, the ratio of
// the two and whether the goal is met.
class ReportTable {
  public:
    struct Row {
        std::string what;
        std::string figure;
        std::string baseline;
        std::string ratio;
        std::string goal;
    };

    void add(Row row);
    void note(std::string text) { notes_.push_back(std::move(text)); }
    void print(std::ostream& out) const;

    // Whole above 100, else one decimal; thousands grouped with commas.
    static std::string number(double value);
    static std::string ratio(double figure, double baseline);
    static std::string verdict(bool met, const std::string& goal);

  private:
    std::vector<Row> rows_;
    std::vector<std::string> notes_;
};

}  // namespace roulette::server::load
