#include <SDL.h>

#include "platform/sdl/SdlWindow.h"
