#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace roulette::server {

// What one endpoint answers: a JSON body (an object with Status and Msg, or an array for the two
// lists) and any cookies to set.
struct Reply {
    nlohmann::json body;
    std::vector<std::string> cookies;
    // Members (of an object body) or elements (of an array body) sent after those of body,
    // already rendered as JSON and joined by commas: for the many fields of the game data and the
    // rows of a report, which a tree would only sort, copy and free again.
    std::string rawMembers;

    static Reply ok(const std::string& message) {
        return {nlohmann::json{{"Status", "OK"}, {"Msg", message}}, {}, {}};
    }
    static Reply refused(const std::string& message) {
        return {nlohmann::json{{"Status", "fail"}, {"Msg", message}}, {}, {}};
    }
    static Reply list(nlohmann::json array) { return {std::move(array), {}, {}}; }
};

}  // namespace roulette::server
