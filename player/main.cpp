// glider: the show player.
#include "loop/player.h"

int main(int argc, char** argv) {
    return PlayerMain(argc, argv);
}
