// glider: the show player.
int main() { return 0; }
