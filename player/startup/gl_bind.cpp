// The GL and GLU units: the core OpenGL names from the system library (slot kSlotGL) and the GLU
// names from the system GLU library (slot kSlotGLU), both opened through Base's module loader.
#include "startup/gl.h"

#include "startup/base.h"
#include "startup/registry.h"

GlCoreApi glCoreApi;
GlExtensionApi glExtensionApi;
GluApi gluApi;

int (*wglSwapIntervalEXT)(int interval) = nullptr;
void* openglLib = nullptr;
void* gluLib = nullptr;

namespace {

// Without the system library nothing is bound and nothing is logged: the window step then finds
// the core names empty and refuses to play (see OpenWindow).
void initGL() {
    if (glPath == GlPath::Es3) {
        GLBindCoreToLayer();
        return;
    }
    openglLib = SYS_DlOpen("OpenGL32.dll");
    if (!openglLib) return;
    glider::bind(&glCoreApi, [](const char* name) { return SYS_DlGetProc(openglLib, name); });
}

void doneGL() {
    if (openglLib) SYS_DlClose(openglLib);
    openglLib = nullptr;
}

void initGLU() {
    if (glPath == GlPath::Es3) {
        GLBindGluToLayer();
        return;
    }
    gluLib = SYS_DlOpen("glu32.dll");
    if (!gluLib) return;
    glider::bind(&gluApi, [](const char* name) { return SYS_DlGetProc(gluLib, name); });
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
