#include "account/LoginScreen.h"
