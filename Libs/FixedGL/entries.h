// The layer's implementations of the desktop GL and GLU calls, each with exactly the desktop
// prototype of its name. One X-macro list declares them and fills the name table of
// FixedGLGetProc ("gl" + the function's name; GLU and extension spellings are added in procs.cpp).
#pragma once

#include "state.h"

#include <cstddef>

// clang-format off
#define FGL_GL_ENTRIES(X) \
    X(void, ActiveTexture, (GLenum unit)) \
    X(void, AlphaFunc, (GLenum func, GLclampf ref)) \
    X(void, Begin, (GLenum mode)) \
    X(void, BindBuffer, (GLenum target, GLuint buffer)) \
    X(void, BindFramebuffer, (GLenum target, GLuint fb)) \
    X(void, BindRenderbuffer, (GLenum target, GLuint rb)) \
    X(void, BindTexture, (GLenum target, GLuint texture)) \
    X(void, BlendFunc, (GLenum src, GLenum dst)) \
    X(void, BlitFramebuffer, (GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1, GLbitfield mask, GLenum filter)) \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage)) \
    X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data)) \
    X(void, GetBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, void* data)) \
    X(void*, MapBuffer, (GLenum target, GLenum access)) \
    X(void*, MapBufferRange, (GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)) \
    X(GLboolean, UnmapBuffer, (GLenum target)) \
    X(GLenum, CheckFramebufferStatus, (GLenum target)) \
    X(void, Clear, (GLbitfield mask)) \
    X(void, ClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a)) \
    X(void, ClearDepth, (double depth)) \
    X(void, ClearStencil, (GLint s)) \
    X(void, ClientActiveTexture, (GLenum unit)) \
    X(void, Color3d, (double r, double g, double b)) \
    X(void, Color3f, (GLfloat r, GLfloat g, GLfloat b)) \
    X(void, Color3fv, (const GLfloat* v)) \
    X(void, Color3ub, (GLubyte r, GLubyte g, GLubyte b)) \
    X(void, Color3ubv, (const GLubyte* v)) \
    X(void, Color4d, (double r, double g, double b, double a)) \
    X(void, Color4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a)) \
    X(void, Color4fv, (const GLfloat* v)) \
    X(void, Color4ub, (GLubyte r, GLubyte g, GLubyte b, GLubyte a)) \
    X(void, Color4ubv, (const GLubyte* v)) \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a)) \
    X(void, ColorMaterial, (GLenum face, GLenum mode)) \
    X(void, ColorPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer)) \
    X(void, CompressedTexImage2D, (GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void* data)) \
    X(void, CopyTexImage2D, (GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border)) \
    X(void, CopyTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height)) \
    X(void, CullFace, (GLenum mode)) \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* names)) \
    X(void, DeleteFramebuffers, (GLsizei n, const GLuint* ids)) \
    X(void, DeleteQueries, (GLsizei n, const GLuint* ids)) \
    X(void, DeleteRenderbuffers, (GLsizei n, const GLuint* ids)) \
    X(void, DeleteTextures, (GLsizei n, const GLuint* names)) \
    X(void, DepthFunc, (GLenum func)) \
    X(void, DepthMask, (GLboolean flag)) \
    X(void, DepthRange, (double zNear, double zFar)) \
    X(void, Disable, (GLenum cap)) \
    X(void, DisableClientState, (GLenum cap)) \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count)) \
    X(void, DrawBuffer, (GLenum mode)) \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices)) \
    X(void, DrawRangeElements, (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void* indices)) \
    X(void, Enable, (GLenum cap)) \
    X(void, EnableClientState, (GLenum cap)) \
    X(void, End, (void)) \
    X(void, EndQuery, (GLenum target)) \
    X(void, BeginQuery, (GLenum target, GLuint id)) \
    X(void, Finish, (void)) \
    X(void, Flush, (void)) \
    X(void, Fogf, (GLenum pname, GLfloat value)) \
    X(void, Fogfv, (GLenum pname, const GLfloat* v)) \
    X(void, Fogi, (GLenum pname, GLint value)) \
    X(void, Fogiv, (GLenum pname, const GLint* v)) \
    X(void, FramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum rbTarget, GLuint rb)) \
    X(void, FramebufferTexture2D, (GLenum target, GLenum attachment, GLenum texTarget, GLuint texture, GLint level)) \
    X(void, FrontFace, (GLenum mode)) \
    X(void, Frustum, (double left, double right, double bottom, double top, double zNear, double zFar)) \
    X(void, GenBuffers, (GLsizei n, GLuint* names)) \
    X(void, GenFramebuffers, (GLsizei n, GLuint* ids)) \
    X(void, GenQueries, (GLsizei n, GLuint* ids)) \
    X(void, GenRenderbuffers, (GLsizei n, GLuint* ids)) \
    X(void, GenTextures, (GLsizei n, GLuint* names)) \
    X(void, GetBooleanv, (GLenum pname, GLboolean* params)) \
    X(void, GetDoublev, (GLenum pname, double* params)) \
    X(GLenum, GetError, (void)) \
    X(void, GetFloatv, (GLenum pname, GLfloat* params)) \
    X(void, GetIntegerv, (GLenum pname, GLint* params)) \
    X(void, GetQueryObjectiv, (GLuint id, GLenum pname, GLint* params)) \
    X(void, GetQueryObjectuiv, (GLuint id, GLenum pname, GLuint* params)) \
    X(const GLubyte*, GetString, (GLenum name)) \
    X(void, GetTexEnvfv, (GLenum target, GLenum pname, GLfloat* params)) \
    X(void, GetTexEnviv, (GLenum target, GLenum pname, GLint* params)) \
    X(void, GetTexImage, (GLenum target, GLint level, GLenum format, GLenum type, void* pixels)) \
    X(void, GetTexLevelParameterfv, (GLenum target, GLint level, GLenum pname, GLfloat* params)) \
    X(void, GetTexLevelParameteriv, (GLenum target, GLint level, GLenum pname, GLint* params)) \
    X(void, GetTexParameteriv, (GLenum target, GLenum pname, GLint* params)) \
    X(GLint, GetUniformLocation, (GLuint program, const char* name)) \
    X(void, Hint, (GLenum target, GLenum mode)) \
    X(GLboolean, IsBuffer, (GLuint buffer)) \
    X(GLboolean, IsEnabled, (GLenum cap)) \
    X(GLboolean, IsFramebuffer, (GLuint fb)) \
    X(GLboolean, IsQuery, (GLuint id)) \
    X(GLboolean, IsRenderbuffer, (GLuint rb)) \
    X(GLboolean, IsTexture, (GLuint texture)) \
    X(void, LightModelf, (GLenum pname, GLfloat value)) \
    X(void, LightModelfv, (GLenum pname, const GLfloat* v)) \
    X(void, LightModeli, (GLenum pname, GLint value)) \
    X(void, LightModeliv, (GLenum pname, const GLint* v)) \
    X(void, Lightf, (GLenum light, GLenum pname, GLfloat value)) \
    X(void, Lightfv, (GLenum light, GLenum pname, const GLfloat* v)) \
    X(void, Lighti, (GLenum light, GLenum pname, GLint value)) \
    X(void, Lightiv, (GLenum light, GLenum pname, const GLint* v)) \
    X(void, LineWidth, (GLfloat width)) \
    X(void, LoadIdentity, (void)) \
    X(void, LoadMatrixd, (const double* m)) \
    X(void, LoadMatrixf, (const GLfloat* m)) \
    X(void, Materialf, (GLenum face, GLenum pname, GLfloat value)) \
    X(void, Materialfv, (GLenum face, GLenum pname, const GLfloat* v)) \
    X(void, Materiali, (GLenum face, GLenum pname, GLint value)) \
    X(void, MatrixMode, (GLenum mode)) \
    X(void, MultMatrixd, (const double* m)) \
    X(void, MultMatrixf, (const GLfloat* m)) \
    X(void, MultiTexCoord2f, (GLenum unit, GLfloat s, GLfloat t)) \
    X(void, Normal3d, (double x, double y, double z)) \
    X(void, Normal3f, (GLfloat x, GLfloat y, GLfloat z)) \
    X(void, Normal3fv, (const GLfloat* v)) \
    X(void, NormalPointer, (GLenum type, GLsizei stride, const void* pointer)) \
    X(void, Ortho, (double left, double right, double bottom, double top, double zNear, double zFar)) \
    X(void, PixelStoref, (GLenum pname, GLfloat value)) \
    X(void, PixelStorei, (GLenum pname, GLint value)) \
    X(void, PointSize, (GLfloat size)) \
    X(void, PolygonMode, (GLenum face, GLenum mode)) \
    X(void, PolygonOffset, (GLfloat factor, GLfloat units)) \
    X(void, PopAttrib, (void)) \
    X(void, PopClientAttrib, (void)) \
    X(void, PopMatrix, (void)) \
    X(void, PushAttrib, (GLbitfield mask)) \
    X(void, PushClientAttrib, (GLbitfield mask)) \
    X(void, PushMatrix, (void)) \
    X(void, ReadBuffer, (GLenum mode)) \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)) \
    X(void, RenderbufferStorage, (GLenum target, GLenum format, GLsizei width, GLsizei height)) \
    X(void, RenderbufferStorageMultisample, (GLenum target, GLsizei samples, GLenum format, GLsizei width, GLsizei height)) \
    X(void, Rotated, (double angle, double x, double y, double z)) \
    X(void, Rotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z)) \
    X(void, Scaled, (double x, double y, double z)) \
    X(void, Scalef, (GLfloat x, GLfloat y, GLfloat z)) \
    X(void, Scissor, (GLint x, GLint y, GLsizei width, GLsizei height)) \
    X(void, ShadeModel, (GLenum mode)) \
    X(void, StencilFunc, (GLenum func, GLint ref, GLuint mask)) \
    X(void, StencilMask, (GLuint mask)) \
    X(void, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass)) \
    X(void, TexCoord1f, (GLfloat s)) \
    X(void, TexCoord2d, (double s, double t)) \
    X(void, TexCoord2f, (GLfloat s, GLfloat t)) \
    X(void, TexCoord2fv, (const GLfloat* v)) \
    X(void, TexCoord3f, (GLfloat s, GLfloat t, GLfloat r)) \
    X(void, TexCoord4f, (GLfloat s, GLfloat t, GLfloat r, GLfloat q)) \
    X(void, TexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer)) \
    X(void, TexEnvf, (GLenum target, GLenum pname, GLfloat value)) \
    X(void, TexEnvfv, (GLenum target, GLenum pname, const GLfloat* v)) \
    X(void, TexEnvi, (GLenum target, GLenum pname, GLint value)) \
    X(void, TexEnviv, (GLenum target, GLenum pname, const GLint* v)) \
    X(void, TexGenf, (GLenum coord, GLenum pname, GLfloat value)) \
    X(void, TexGenfv, (GLenum coord, GLenum pname, const GLfloat* v)) \
    X(void, TexGeni, (GLenum coord, GLenum pname, GLint value)) \
    X(void, TexGeniv, (GLenum coord, GLenum pname, const GLint* v)) \
    X(void, TexImage2D, (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels)) \
    X(void, TexParameterf, (GLenum target, GLenum pname, GLfloat value)) \
    X(void, TexParameterfv, (GLenum target, GLenum pname, const GLfloat* values)) \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint value)) \
    X(void, TexParameteriv, (GLenum target, GLenum pname, const GLint* values)) \
    X(void, TexSubImage2D, (GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels)) \
    X(void, Translated, (double x, double y, double z)) \
    X(void, Translatef, (GLfloat x, GLfloat y, GLfloat z)) \
    X(void, Uniform1f, (GLint location, GLfloat v)) \
    X(void, Uniform1i, (GLint location, GLint v)) \
    X(void, Vertex2d, (double x, double y)) \
    X(void, Vertex2f, (GLfloat x, GLfloat y)) \
    X(void, Vertex2fv, (const GLfloat* v)) \
    X(void, Vertex2i, (GLint x, GLint y)) \
    X(void, Vertex3d, (double x, double y, double z)) \
    X(void, Vertex3f, (GLfloat x, GLfloat y, GLfloat z)) \
    X(void, Vertex3fv, (const GLfloat* v)) \
    X(void, Vertex4f, (GLfloat x, GLfloat y, GLfloat z, GLfloat w)) \
    X(void, VertexPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer)) \
    X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height))

// Entries known by other spellings only (GLU, the ARB program calls).
#define FGL_OTHER_ENTRIES(X) \
    X(void, UseProgramObject, (GLuint program)) \
    X(void, GluPerspective, (double fovy, double aspect, double zNear, double zFar)) \
    X(void, GluLookAt, (double ex, double ey, double ez, double cx, double cy, double cz, double ux, double uy, double uz)) \
    X(void, GluOrtho2D, (double left, double right, double bottom, double top)) \
    X(GLint, GluProject, (double objx, double objy, double objz, const double model[16], const double proj[16], const GLint viewport[4], double* winx, double* winy, double* winz)) \
    X(GLint, GluBuild2DMipmaps, (GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* data))
// clang-format on

namespace fgl {

// Turns each row of the two lists into a prototype inside namespace fgl, where the short names
// stay apart from the platform's own gl functions. The row X(void, PushAttrib, (GLbitfield mask))
// becomes void PushAttrib(GLbitfield mask); and the body in attrib.cpp implements it. Each params
// argument brings its own parentheses, which keeps the commas between parameters from splitting it
// into several macro arguments. The macro supplies the semicolon, so rows are written without one.
#define FGL_DECLARE(ret, name, params) ret name params;
// Prototypes and list cannot drift apart, since the rows are the only place where the signatures
// are declared. A definition whose parameters differ from its row is a new overload to C++, not an
// error at that spot; the declared function then stays undefined and the link fails once something
// takes its address or calls it. A definition that differs only in its return type is refused by
// the compiler when it includes this header. So a change of signature has to be made in the row
// and in the definition together, and a new row needs a body.
FGL_GL_ENTRIES(FGL_DECLARE)
FGL_OTHER_ENTRIES(FGL_DECLARE)
#undef FGL_DECLARE

void SetColor(float r, float g, float b, float a);
// Declared by hand and not as a row of either list, so the lists produce no name table entry for
// it: it is for callers inside the layer that include this header. Its prototype has to be kept in
// step with its definition by hand.
void ResetStrings();
// Also outside the lists, and so not reachable as a GL entry through them. The flag has no
// default, so each caller has to state its choice.
void ReleasePixelResources(bool deleteFromEs);

} // namespace fgl
