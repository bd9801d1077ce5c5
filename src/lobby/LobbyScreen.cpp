#include "lobby/LobbyScreen.h"

namespace roulette {

void LobbyScreen::lobbyInit() {}

}  // namespace roulette
