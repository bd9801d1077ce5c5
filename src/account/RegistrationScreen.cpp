#include "account/RegistrationScreen.h"
