#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace roulette::server {

// The decoded fields of one form POST.
class Form {
  public:
    Form() = default;
    explicit Form(const std::vector<std::pair<std::string, std::string>>& fields);

    const std::string* find(std::string_view key) const;
    // Refuses the request when the field is missing.
    const std::string& required(std::string_view key) const;
    std::string text(std::string_view key) const;
    // A field that came more than once, which makes the request ambiguous.
    const std::optional<std::string>& repeatedField() const { return repeated_; }
    const std::map<std::string, std::string, std::less<>>& fields() const { return fields_; }

  private:
    std::map<std::string, std::string, std::less<>> fields_;
    std::optional<std::string> repeated_;
};

}  // namespace roulette::server
