#pragma once

#include <string>

#include "platform/display/Picture.h"
#include "platform/media/SoundPlayer.h"
