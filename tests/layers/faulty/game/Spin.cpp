#include "platform/media/PictureRaster.h"
#include "platform/net/CurlHttpClient.h"
#include "account/LoginScreen.h"
