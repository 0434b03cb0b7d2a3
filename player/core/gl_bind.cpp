// The GL and GLU units: the core OpenGL names from the system library (init slot 2) and the GLU
// names from the system GLU library (slot 3), both opened through Base's module loader.
#include "core/gl.h"

#include "core/base.h"
#include "core/registry.h"

#define X(ret, name, params) ret(*name) params = nullptr;
GL_CORE_FUNCTIONS(X)
GL_EXTENSION_FUNCTIONS(X)
GLU_FUNCTIONS(X)
#undef X

int (*wglSwapIntervalEXT)(int interval) = nullptr;
void* openglLib = nullptr;
void* gluLib = nullptr;

namespace {

// Without the system library nothing is bound and nothing is logged: the window step then finds
// the core names empty and refuses to play (see OpenWindow).
void initGL() {
    openglLib = SYS_DlOpen("OpenGL32.dll");
    if (!openglLib) return;
#define X(ret, name, params) name = reinterpret_cast<ret(*) params>(SYS_DlGetProc(openglLib, #name));
    GL_CORE_FUNCTIONS(X)
#undef X
}

void doneGL() {
    if (openglLib) SYS_DlClose(openglLib);
    openglLib = nullptr;
}

void initGLU() {
    gluLib = SYS_DlOpen("glu32.dll");
    if (!gluLib) return;
#define X(ret, name, params) name = reinterpret_cast<ret(*) params>(SYS_DlGetProc(gluLib, #name));
    GLU_FUNCTIONS(X)
#undef X
}

void doneGLU() {
    if (gluLib) SYS_DlClose(gluLib);
    gluLib = nullptr;
}

} // namespace

void GLRegisterUnits() {
    RegisterInitProc("GL unit ...", kSlotGL, initGL);
    RegisterExitProc("Uninit GL unit ...", kSlotGL, doneGL);
    RegisterInitProc("GLU unit ...", kSlotGLU, initGLU);
    RegisterExitProc("Uninit GLU unit ...", kSlotGLU, doneGLU);
}
