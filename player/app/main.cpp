// glider: the show player.
#include "app/player.h"

int main(int argc, char** argv) {
    return PlayerMain(argc, argv);
}
