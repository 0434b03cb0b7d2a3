// Renders only the show's music to an Ogg Vorbis file: showgen_music_demo OUT.ogg
#include "music.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: showgen_music_demo OUT.ogg\n");
        return 64;
    }
    std::string why;
    auto song = showgen::renderSong();
    if (!showgen::writeOggVorbis(argv[1], song, showgen::kSampleRate, 0.4f, &why)) {
        fprintf(stderr, "showgen: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
