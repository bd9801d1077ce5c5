#pragma once

namespace roulette {

// The `roulette` program: reads the command line, wires the real platform (SDL window and
// loop, curl, stores, sounds, reachability) to the app and runs it until it ends.
int runClient(int argc, char** argv);

}  // namespace roulette
