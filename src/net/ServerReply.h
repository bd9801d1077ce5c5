#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "net/ReplyTest.h"
#include "net/RequestSite.h"

namespace roulette {

enum class ReplyVerdict { Passed, Refused, Unreadable };

// A reply text read as JSON and judged by a site's reply test. Unreadable means not JSON, or
// not the shape the test expects (an object, or for the list endpoints also an array).
class ServerReply {
  public:
    static ServerReply read(std::string_view text, ReplyTest test);
    static ServerReply forSite(RequestSite site, std::string_view text);

    ReplyVerdict verdict() const { return verdict_; }
    bool passed() const { return verdict_ == ReplyVerdict::Passed; }
    bool refused() const { return verdict_ == ReplyVerdict::Refused; }
    bool unreadable() const { return verdict_ == ReplyVerdict::Unreadable; }

    // Null when unreadable.
    const nlohmann::json& json() const { return json_; }

    // `Msg` as text, also when the server sent a number; empty when absent.
    std::string msg() const;

    // A field of the reply object as text: a text as it is, a number in its shortest form.
    std::optional<std::string> text(std::string_view key) const;
    // A field of the reply object as a number: a JSON number or a finite numeric text.
    std::optional<double> number(std::string_view key) const;

  private:
    ServerReply(nlohmann::json json, ReplyVerdict verdict)
        : json_(std::move(json)), verdict_(verdict) {}

    const nlohmann::json* field(std::string_view key) const;

    nlohmann::json json_;
    ReplyVerdict verdict_;
};

}  // namespace roulette
