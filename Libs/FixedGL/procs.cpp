// FixedGLGetProc: the layer's function for a desktop GL, extension or GLU name.
#include "FixedGL.h"
#include "entries.h"

#include <cstring>

namespace fgl {

namespace {

// Answers function lookups by name from one constant table that pairs each name with the address
// of one of the layer's own functions. The first rows are expanded from FGL_GL_ENTRIES through a
// macro, and the rows after them are written by hand for ARB, EXT and GLU names. FixedGLGetProc
// walks the table from the top and hands back the untyped address of the first match. Nothing here
// reads or changes GL state, so a lookup has no order to keep with other calls.
struct Proc {
    // Compared by content and in full, so case and suffix must match exactly.
    const char* name;
    // The signature is lost here: whoever receives the pointer must cast it back to the function's
    // exact type before calling it.
    void* function;
};

// Turns one list entry into a table row: an entry named Enable would become "glEnable" with the
// address of Enable. The ret and params arguments are not used in the row.
#define FGL_PROC(ret, name, params) {"gl" #name, reinterpret_cast<void*>(&name)},

// An alias row shares its function with the other spellings, so both names act on the same state:
// glUseProgram and glUseProgramObjectARB both lead to UseProgramObject. If a name occurred twice,
// the earlier row would win.
const Proc kProcs[] = {
    FGL_GL_ENTRIES(FGL_PROC)
    // Extension and other spellings of the same calls.
    {"glActiveTextureARB", reinterpret_cast<void*>(&ActiveTexture)},
    {"glClientActiveTextureARB", reinterpret_cast<void*>(&ClientActiveTexture)},
    {"glMultiTexCoord2fARB", reinterpret_cast<void*>(&MultiTexCoord2f)},
    {"glBindBufferARB", reinterpret_cast<void*>(&BindBuffer)},
    {"glBufferDataARB", reinterpret_cast<void*>(&BufferData)},
    {"glBufferSubDataARB", reinterpret_cast<void*>(&BufferSubData)},
    {"glDeleteBuffersARB", reinterpret_cast<void*>(&DeleteBuffers)},
    {"glGenBuffersARB", reinterpret_cast<void*>(&GenBuffers)},
    {"glIsBufferARB", reinterpret_cast<void*>(&IsBuffer)},
    {"glMapBufferARB", reinterpret_cast<void*>(&MapBuffer)},
    {"glUnmapBufferARB", reinterpret_cast<void*>(&UnmapBuffer)},
    {"glGetBufferSubDataARB", reinterpret_cast<void*>(&GetBufferSubData)},
    {"glCompressedTexImage2DARB", reinterpret_cast<void*>(&CompressedTexImage2D)},
    {"glDrawRangeElementsEXT", reinterpret_cast<void*>(&DrawRangeElements)},
    {"glBindFramebufferEXT", reinterpret_cast<void*>(&BindFramebuffer)},
    {"glBindRenderbufferEXT", reinterpret_cast<void*>(&BindRenderbuffer)},
    {"glBlitFramebufferEXT", reinterpret_cast<void*>(&BlitFramebuffer)},
    {"glCheckFramebufferStatusEXT", reinterpret_cast<void*>(&CheckFramebufferStatus)},
    {"glDeleteFramebuffersEXT", reinterpret_cast<void*>(&DeleteFramebuffers)},
    {"glDeleteRenderbuffersEXT", reinterpret_cast<void*>(&DeleteRenderbuffers)},
    {"glFramebufferRenderbufferEXT", reinterpret_cast<void*>(&FramebufferRenderbuffer)},
    {"glFramebufferTexture2DEXT", reinterpret_cast<void*>(&FramebufferTexture2D)},
    {"glGenFramebuffersEXT", reinterpret_cast<void*>(&GenFramebuffers)},
    {"glGenRenderbuffersEXT", reinterpret_cast<void*>(&GenRenderbuffers)},
    {"glIsFramebufferEXT", reinterpret_cast<void*>(&IsFramebuffer)},
    {"glIsRenderbufferEXT", reinterpret_cast<void*>(&IsRenderbuffer)},
    {"glRenderbufferStorageEXT", reinterpret_cast<void*>(&RenderbufferStorage)},
    {"glGenQueriesARB", reinterpret_cast<void*>(&GenQueries)},
    {"glDeleteQueriesARB", reinterpret_cast<void*>(&DeleteQueries)},
    {"glIsQueryARB", reinterpret_cast<void*>(&IsQuery)},
    {"glBeginQueryARB", reinterpret_cast<void*>(&BeginQuery)},
    {"glEndQueryARB", reinterpret_cast<void*>(&EndQuery)},
    {"glGetQueryObjectivARB", reinterpret_cast<void*>(&GetQueryObjectiv)},
    {"glGetQueryObjectuivARB", reinterpret_cast<void*>(&GetQueryObjectuiv)},
    {"glUseProgramObjectARB", reinterpret_cast<void*>(&UseProgramObject)},
    {"glUseProgram", reinterpret_cast<void*>(&UseProgramObject)},
    {"glGetUniformLocationARB", reinterpret_cast<void*>(&GetUniformLocation)},
    {"glUniform1fARB", reinterpret_cast<void*>(&Uniform1f)},
    {"glUniform1iARB", reinterpret_cast<void*>(&Uniform1i)},
    {"gluPerspective", reinterpret_cast<void*>(&GluPerspective)},
    {"gluLookAt", reinterpret_cast<void*>(&GluLookAt)},
    {"gluOrtho2D", reinterpret_cast<void*>(&GluOrtho2D)},
    {"gluProject", reinterpret_cast<void*>(&GluProject)},
    {"gluBuild2DMipmaps", reinterpret_cast<void*>(&GluBuild2DMipmaps)},
};

#undef FGL_PROC

} // namespace

} // namespace fgl

// A linear scan with one strcmp per row passed, so a caller that keeps the pointer pays for the
// search once.
void* FixedGLGetProc(const char* name) {
    // strcmp must not be given a null pointer.
    if (!name) return nullptr;
    for (const fgl::Proc& p : fgl::kProcs)
        if (std::strcmp(p.name, name) == 0) return p.function;
    // An unknown name is reported by the null result alone, without a log line or GL error.
    return nullptr;
}
