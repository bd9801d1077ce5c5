/*
 * Loads, saves and clears the remembered player across two stores, flushing both after a change so
 * that it does not wait for a later write.
 */
#include "account/RememberedPlayer.h"

#include "platform/storage/LocalStore.h"
#include "platform/storage/SecretStore.h"

namespace roulette {

namespace {

constexpr const char* kUsernameKey = "username";
constexpr const char* kPasswordKey = "pass";

// A stored value that is not a string counts as absent.
std::optional<std::string> textAt(const LocalStore& store, const char* key) {
    std::optional<nlohmann::json> value = store.get(key);
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

}  // namespace

std::optional<RememberedPlayer::Credentials> RememberedPlayer::load() const {
    std::optional<std::string> username = textAt(plain_, kUsernameKey);
    if (!username || username->empty()) {
        return std::nullopt;
    }
    std::optional<std::string> password = secrets_.get(kPasswordKey);
    if (!password) {
        password = textAt(plain_, kPasswordKey);
    }
    // A user name without a password still counts as remembered, with an empty password.
    return Credentials{*username, password.value_or("")};
}

void RememberedPlayer::remember(const std::string& username, const std::string& password) {
    if (secrets_.set(kPasswordKey, password)) {
        secrets_.flush();
    }
    plain_.set(kUsernameKey, username);
    plain_.remove(kPasswordKey);
    plain_.flush();
}

void RememberedPlayer::forget() {
    // Drops every key of the plain store, not just the two used here.
    plain_.clear();
    plain_.flush();
    secrets_.remove(kPasswordKey);
    secrets_.flush();
}

}  // namespace roulette
