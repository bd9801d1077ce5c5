#include "game/GameScreen.h"

namespace roulette {

void GameScreen::onPlayNowFun() {}

void GameScreen::backToLobby(const std::string&) {}

}  // namespace roulette
