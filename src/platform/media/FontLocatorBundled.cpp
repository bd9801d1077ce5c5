#include "platform/media/FontLocator.h"

namespace roulette {

// A page has no fontconfig: the client's one family travels with its files, the same DejaVu
// files the desktop finds, so that text is drawn alike on both.
std::string FontLocator::find(const std::string& /*family*/, bool bold) {
    return bold ? "/fonts/DejaVuSans-Bold.ttf" : "/fonts/DejaVuSans.ttf";
}

}  // namespace roulette
