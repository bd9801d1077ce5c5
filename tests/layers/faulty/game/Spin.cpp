#include "account/LoginScreen.h"
#include "platform/media/PictureRaster.h"
#include "platform/net/CurlHttpClient.h"
