#pragma once

#include <string>

#include "platform/media/Picture.h"
