/*
 * Passes the command line to runClient and returns its exit status.
 */
#include "app/ClientMain.h"

int main(int argc, char** argv) {
    return roulette::runClient(argc, argv);
}
