#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace roulette {

class LayoutLoader;
class Node;

// One store purchase of the order history as the server sent it, and the row that shows it.
class OrderStrip {
  public:
    static constexpr std::size_t kKeyCount = 4;
    // Reply keys, in the order of their row fields.
    static const std::array<const char*, kKeyCount>& keys();
    static const std::array<const char*, kKeyCount>& fields();
    static constexpr double kRowHeight = 45;
    static constexpr double kRowLeft = -12;

    // None when a key is missing or holds neither text nor number.
    static std::optional<OrderStrip> read(const nlohmann::json& order);

    static std::unique_ptr<Node> makeRow(const LayoutLoader& layouts);
    // sno_txt shows index + 1.
    void fill(Node& row, std::size_t index) const;

    std::array<std::string, kKeyCount> values;
};

}  // namespace roulette
