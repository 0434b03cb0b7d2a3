// glider: the show player.
#include "core/player.h"

int main(int argc, char** argv) { return PlayerMain(argc, argv); }
