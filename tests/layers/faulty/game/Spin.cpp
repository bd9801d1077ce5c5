#include "platform/net/CurlHttpClient.h"
