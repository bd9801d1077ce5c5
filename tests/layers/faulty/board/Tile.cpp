#include "board/Tile.h"
#include "game/GameScreen.h"
#include "table/BetSlot.h"
