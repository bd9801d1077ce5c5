#include "lobby/Page.h"
