#include "account/LogoutFlow.h"
