#pragma once

namespace roulette::server::test {

// A port on 127.0.0.1 that was free a moment ago (the kernel's choice).
int freeLoopbackPort();
// Whether something accepts connections on 127.0.0.1:port now.
bool acceptsOnLoopback(int port);

}  // namespace roulette::server::test
