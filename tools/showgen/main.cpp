// glider-showgen OUTDIR: writes a complete, playable show into OUTDIR/data and OUTDIR/textures:
// the music, the textures, the interfaces, the 3D scenes and the three projects. The same bytes on every run.
// The image module is loaded from the runtime folder the generator stands in (its Modules folder),
// or from the folder given with --modules.
#include "modules.h"
#include "music.h"
#include "show.h"

#include "glider/ospath.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int usage() {
    fprintf(stderr, "usage: glider-showgen [--modules RUNTIME_DIR] OUTDIR\n"
                    "  writes OUTDIR/data (music.ogg, *.kap, *.ife) and OUTDIR/textures\n");
    return 64;
}

bool makeDir(const std::string& path) {
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

} // namespace

int main(int argc, char** argv) {
    std::string out, runtime;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--modules") && i + 1 < argc)
            runtime = argv[++i];
        else if (argv[i][0] == '-')
            return usage();
        else if (out.empty())
            out = argv[i];
        else
            return usage();
    }
    if (out.empty()) return usage();
    out = absolute(out);
    if (runtime.empty()) {
        std::string exe = glider::executablePath();
        runtime = exe.substr(0, exe.find_last_of('/'));
    }
    runtime = absolute(runtime);
    if (!makeDir(out) || !makeDir(out + "/data") || !makeDir(out + "/textures")) {
        fprintf(stderr, "glider-showgen: cannot create the folders below %s\n", out.c_str());
        return 1;
    }

    std::string why;
    showgen::Modules m;
    bool ok = showgen::modulesOpen(runtime, &m, &why) && showgen::writeTextures(m, out, &why) &&
              showgen::writeInterfaces(out, &why) && showgen::writeScenes(out, &why) &&
              showgen::writeProjects(out, &why);
    if (ok) {
        auto song = showgen::renderSong();
        ok = showgen::writeOggVorbis(out + "/data/music.ogg", song, showgen::kSampleRate, 0.4f, &why);
    }
    showgen::modulesClose(&m);
    if (!ok) {
        fprintf(stderr, "glider-showgen: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
