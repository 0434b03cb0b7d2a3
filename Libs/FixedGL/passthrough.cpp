// Framebuffer and renderbuffer objects, queries and the caller's own programs: ES has them, the
// layer maps the desktop forms (unsized renderbuffer formats, the ARB program calls) and keeps the
// bindings it needs to know.
#include "entries.h"
#include "state.h"

namespace fgl {

// ---- framebuffers ----

void GenFramebuffers(GLsizei n, GLuint* ids) {
    if (n < 0) return SetError(GL_INVALID_VALUE);
    es.GenFramebuffers(n, ids);
}

// Deleting a bound framebuffer makes ES fall back to framebuffer 0, so the recorded bindings are
// reset to match. Otherwise a later restore from them would bind a name that no longer exists.
void DeleteFramebuffers(GLsizei n, const GLuint* ids) {
    if (n < 0) return SetError(GL_INVALID_VALUE);
    if (!ids) return;
    for (GLsizei i = 0; i < n; ++i) {
        // Zero entries are skipped, as GL ignores them. Read and draw are tested separately
        // because one name may be bound to both.
        if (ids[i] && gl.readFramebuffer == ids[i]) gl.readFramebuffer = 0;
        if (ids[i] && gl.drawFramebuffer == ids[i]) gl.drawFramebuffer = 0;
    }
    es.DeleteFramebuffers(n, ids);
}

// Records the binding before passing it on, so that code which borrows a framebuffer can put the
// caller's back. GL_FRAMEBUFFER sets both the read and the draw binding. A bad target returns with
// neither the record nor ES touched.
void BindFramebuffer(GLenum target, GLuint fb) {
    if (RejectInsideBegin()) return;
    if (target == GL_FRAMEBUFFER) {
        gl.readFramebuffer = gl.drawFramebuffer = fb;
    } else if (target == GL_READ_FRAMEBUFFER) {
        gl.readFramebuffer = fb;
    } else if (target == GL_DRAW_FRAMEBUFFER) {
        gl.drawFramebuffer = fb;
    } else {
        return SetError(GL_INVALID_ENUM);
    }
    es.BindFramebuffer(target, fb);
}

GLboolean IsFramebuffer(GLuint fb) {
    return es.IsFramebuffer(fb);
}

GLenum CheckFramebufferStatus(GLenum target) {
    return es.CheckFramebufferStatus(target);
}

void FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rbTarget, GLuint rb) {
    es.FramebufferRenderbuffer(target, attachment, rbTarget, rb);
}

void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum texTarget, GLuint texture, GLint level) {
    es.FramebufferTexture2D(target, attachment, texTarget, texture, level);
}

void GenRenderbuffers(GLsizei n, GLuint* ids) {
    if (n < 0) return SetError(GL_INVALID_VALUE);
    es.GenRenderbuffers(n, ids);
}

void DeleteRenderbuffers(GLsizei n, const GLuint* ids) {
    if (n < 0) return SetError(GL_INVALID_VALUE);
    es.DeleteRenderbuffers(n, ids);
}

void BindRenderbuffer(GLenum target, GLuint rb) {
    es.BindRenderbuffer(target, rb);
}

GLboolean IsRenderbuffer(GLuint rb) {
    return es.IsRenderbuffer(rb);
}

// ES takes sized renderbuffer formats only.
static GLenum sizedRenderbufferFormat(GLenum format) {
    // The bare numbers 4 and 3 are handled like GL_RGBA and GL_RGB. Formats that are already sized
    // fall through to the default and reach ES unchanged, as does one ES does not know, which is
    // then left for ES to reject.
    switch (format) {
    case GL_RGBA:
    case 4:
        return GL_RGBA8;
    case GL_RGB:
    case 3:
        return GL_RGB8;
    case GL_DEPTH_COMPONENT:
        return GL_DEPTH_COMPONENT24;
    case GL_DEPTH_STENCIL:
        return GL_DEPTH24_STENCIL8;
    case GL_STENCIL_INDEX:
        return GL_STENCIL_INDEX8;
    default:
        return format;
    }
}

void RenderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height) {
    es.RenderbufferStorage(target, sizedRenderbufferFormat(format), width, height);
}

void RenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei width,
                                    GLsizei height) {
    // Uses the same format mapping as the single-sample call, so a colour and a depth buffer
    // requested with the same names get matching formats either way.
    es.RenderbufferStorageMultisample(target, samples, sizedRenderbufferFormat(format), width, height);
}

void BlitFramebuffer(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1,
                     GLbitfield mask, GLenum filter) {
    if (RejectInsideBegin()) return;
    es.BlitFramebuffer(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
}

void ReadBuffer(GLenum mode) {
    // ES does not accept GL_FRONT as a read buffer, so it is turned into GL_BACK; attachments and
    // GL_NONE go through as they are.
    es.ReadBuffer(mode == GL_FRONT ? GL_BACK : mode);
}

void DrawBuffer(GLenum mode) {
    // One colour buffer per framebuffer on the layer's targets: nothing to select.
    if (mode != GL_FRONT && mode != GL_BACK && mode != GL_COLOR_ATTACHMENT0 && mode != GL_NONE &&
        mode != GL_FRONT_AND_BACK)
        SetError(GL_INVALID_ENUM);
}

// ---- queries ----

static bool esQueryTarget(GLenum target) {
    // BeginQuery and EndQuery both test against this list, so a target refused at the start is
    // refused at the end as well, and ES never sees half of a pair.
    return target == GL_ANY_SAMPLES_PASSED || target == GL_ANY_SAMPLES_PASSED_CONSERVATIVE ||
           target == GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN;
}

void GenQueries(GLsizei n, GLuint* ids) {
    if (n < 0) return SetError(GL_INVALID_VALUE);
    es.GenQueries(n, ids);
}

void DeleteQueries(GLsizei n, const GLuint* ids) {
    if (n < 0) return SetError(GL_INVALID_VALUE);
    es.DeleteQueries(n, ids);
}

GLboolean IsQuery(GLuint id) {
    return es.IsQuery(id);
}

// Timer and sample-count queries do not exist on ES 3.0: GL_INVALID_ENUM, as for a target the
// desktop driver lacks.
void BeginQuery(GLenum target, GLuint id) {
    if (!esQueryTarget(target)) return SetError(GL_INVALID_ENUM);
    es.BeginQuery(target, id);
}

void EndQuery(GLenum target) {
    if (!esQueryTarget(target)) return SetError(GL_INVALID_ENUM);
    es.EndQuery(target);
}

void GetQueryObjectuiv(GLuint id, GLenum pname, GLuint* params) {
    if (!params) return;
    // GL_QUERY_RESULT can wait until the GPU has finished the query; GL_QUERY_RESULT_AVAILABLE
    // asks without waiting.
    if (pname != GL_QUERY_RESULT && pname != GL_QUERY_RESULT_AVAILABLE) return SetError(GL_INVALID_ENUM);
    es.GetQueryObjectuiv(id, pname, params);
}

void GetQueryObjectiv(GLuint id, GLenum pname, GLint* params) {
    if (!params) return;
    GLuint v = 0;
    // ES 3.0 has only the unsigned getter, so the value is fetched through a local and converted
    // afterwards.
    GetQueryObjectuiv(id, pname, &v);
    *params = static_cast<GLint>(v);
}

// ---- the caller's programs ----

void UseProgramObject(GLuint program) {
    if (RejectInsideBegin()) return;
    // Recorded even when it is 0, which is how the uniform calls below know that no program of the
    // caller's is selected.
    gl.userProgram = program;
    // Program 0 is not sent to ES: the program in use there stays, and gl.esProgram goes on naming
    // it.
    if (program) {
        es.UseProgram(program);
        gl.esProgram = program;
    }
}

GLint GetUniformLocation(GLuint program, const char* name) {
    // The -1 returned with the error is the location that GL uniform calls silently ignore.
    if (!program || !name) {
        SetError(GL_INVALID_OPERATION);
        return -1;
    }
    return es.GetUniformLocation(program, name);
}

void Uniform1f(GLint location, GLfloat v) {
    // ES writes uniforms to whatever program is in use on its side, so without a caller's program
    // the value is refused here.
    if (!gl.userProgram) return SetError(GL_INVALID_OPERATION);
    es.Uniform1f(location, v);
}

void Uniform1i(GLint location, GLint v) {
    if (!gl.userProgram) return SetError(GL_INVALID_OPERATION);
    es.Uniform1i(location, v);
}

} // namespace fgl
