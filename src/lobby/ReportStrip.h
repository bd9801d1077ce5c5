#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace roulette {

class LayoutLoader;
class Node;

// The row of the balance report that shows one movement as the server sent it.
class ReportStrip {
  public:
    static constexpr std::size_t kKeyCount = 7;
    // Reply keys, in the order of their row fields.
    static const std::array<const char*, kKeyCount>& keys();
    static const std::array<const char*, kKeyCount>& fields();
    static constexpr double kRowHeight = 45;
    static constexpr double kRowLeft = -12;

    static std::unique_ptr<Node> makeRow(const LayoutLoader& layouts);
    // values: the entry's texts in key order; sno_txt shows index + 1.
    static void fill(Node& row, std::size_t index, std::span<const std::string> values);
};

}  // namespace roulette
