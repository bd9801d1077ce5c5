/*
 * Holds a form's fields by name, with lookups that differ in how they treat a missing one.
 */
#include "server/core/Form.h"

#include "server/core/Refusal.h"

namespace roulette::server {

Form::Form(const std::vector<std::pair<std::string, std::string>>& fields) {
    for (const auto& [key, value] : fields) {
        // emplace keeps the first value: a=1, a=2 stores 1 and records "a". Later repeats do not
        // replace the recorded name.
        if (!fields_.emplace(key, value).second && !repeated_) {
            repeated_ = key;
        }
    }
}

const std::string* Form::find(std::string_view key) const {
    auto found = fields_.find(key);
    return found == fields_.end() ? nullptr : &found->second;
}

const std::string& Form::required(std::string_view key) const {
    const std::string* value = find(key);
    if (value == nullptr) {
        throw Refusal("The request lacks the field " + std::string(key) + ".");
    }
    return *value;
}

std::string Form::text(std::string_view key) const {
    const std::string* value = find(key);
    return value ? *value : std::string();
}

}  // namespace roulette::server
