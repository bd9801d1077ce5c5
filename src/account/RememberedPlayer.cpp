#include "account/RememberedPlayer.h"

#include "platform/storage/LocalStore.h"

namespace roulette {

std::optional<RememberedPlayer::Credentials> RememberedPlayer::load() const {
    return std::nullopt;
}

void RememberedPlayer::remember(const std::string&, const std::string&) {
}

void RememberedPlayer::forget() {
}

}  // namespace roulette
