// The OpenGL ES 3.0 entry points the layer calls, bound by FixedGLInit through the context's
// loader into one table (fgl::es). The layer never links an ES library.
#pragma once

// Keeps each ES entry point as one type and name pair in an X-macro list, and expands the lists
// wherever one statement per entry is needed: here for the members of EsTable, in FillInertTable
// for the do-nothing functions and in FixedGLInit for loading the real ones. Prototypes are
// switched off before gl3.h so that it supplies the types and enums but declares no gl functions
// to link against. FixedGLInit refuses a context that lacks an entry of the first list, while
// those of the second may stay null. The layer then calls ES as es.Name(...), through the one
// shared table.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include "gl11_enums.h"

// clang-format off
#define FGL_ES_FUNCTIONS(X) \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture) \
    X(PFNGLATTACHSHADERPROC, AttachShader) \
    X(PFNGLBEGINQUERYPROC, BeginQuery) \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation) \
    X(PFNGLBINDBUFFERPROC, BindBuffer) \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer) \
    X(PFNGLBINDTEXTUREPROC, BindTexture) \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) \
    X(PFNGLBLENDFUNCPROC, BlendFunc) \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer) \
    X(PFNGLBUFFERDATAPROC, BufferData) \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus) \
    X(PFNGLCLEARPROC, Clear) \
    X(PFNGLCLEARCOLORPROC, ClearColor) \
    X(PFNGLCLEARDEPTHFPROC, ClearDepthf) \
    X(PFNGLCLEARSTENCILPROC, ClearStencil) \
    X(PFNGLCOLORMASKPROC, ColorMask) \
    X(PFNGLCOMPILESHADERPROC, CompileShader) \
    X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, CompressedTexImage2D) \
    X(PFNGLCOPYTEXIMAGE2DPROC, CopyTexImage2D) \
    X(PFNGLCOPYTEXSUBIMAGE2DPROC, CopyTexSubImage2D) \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram) \
    X(PFNGLCREATESHADERPROC, CreateShader) \
    X(PFNGLCULLFACEPROC, CullFace) \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers) \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers) \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram) \
    X(PFNGLDELETEQUERIESPROC, DeleteQueries) \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers) \
    X(PFNGLDELETESHADERPROC, DeleteShader) \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures) \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays) \
    X(PFNGLDEPTHFUNCPROC, DepthFunc) \
    X(PFNGLDEPTHMASKPROC, DepthMask) \
    X(PFNGLDEPTHRANGEFPROC, DepthRangef) \
    X(PFNGLDISABLEPROC, Disable) \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) \
    X(PFNGLDRAWARRAYSPROC, DrawArrays) \
    X(PFNGLDRAWELEMENTSPROC, DrawElements) \
    X(PFNGLENABLEPROC, Enable) \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLENDQUERYPROC, EndQuery) \
    X(PFNGLFINISHPROC, Finish) \
    X(PFNGLFLUSHPROC, Flush) \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer) \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D) \
    X(PFNGLFRONTFACEPROC, FrontFace) \
    X(PFNGLGENBUFFERSPROC, GenBuffers) \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap) \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) \
    X(PFNGLGENQUERIESPROC, GenQueries) \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers) \
    X(PFNGLGENTEXTURESPROC, GenTextures) \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) \
    X(PFNGLGETBOOLEANVPROC, GetBooleanv) \
    X(PFNGLGETBUFFERPARAMETERIVPROC, GetBufferParameteriv) \
    X(PFNGLGETERRORPROC, GetError) \
    X(PFNGLGETFLOATVPROC, GetFloatv) \
    X(PFNGLGETINTEGERVPROC, GetIntegerv) \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog) \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv) \
    X(PFNGLGETQUERYOBJECTUIVPROC, GetQueryObjectuiv) \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) \
    X(PFNGLGETSHADERIVPROC, GetShaderiv) \
    X(PFNGLGETSTRINGPROC, GetString) \
    X(PFNGLGETSTRINGIPROC, GetStringi) \
    X(PFNGLGETTEXPARAMETERIVPROC, GetTexParameteriv) \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation) \
    X(PFNGLHINTPROC, Hint) \
    X(PFNGLISBUFFERPROC, IsBuffer) \
    X(PFNGLISFRAMEBUFFERPROC, IsFramebuffer) \
    X(PFNGLISQUERYPROC, IsQuery) \
    X(PFNGLISRENDERBUFFERPROC, IsRenderbuffer) \
    X(PFNGLISTEXTUREPROC, IsTexture) \
    X(PFNGLLINEWIDTHPROC, LineWidth) \
    X(PFNGLLINKPROGRAMPROC, LinkProgram) \
    X(PFNGLPIXELSTOREIPROC, PixelStorei) \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset) \
    X(PFNGLREADBUFFERPROC, ReadBuffer) \
    X(PFNGLREADPIXELSPROC, ReadPixels) \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage) \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
    X(PFNGLSCISSORPROC, Scissor) \
    X(PFNGLSHADERSOURCEPROC, ShaderSource) \
    X(PFNGLSTENCILFUNCPROC, StencilFunc) \
    X(PFNGLSTENCILMASKPROC, StencilMask) \
    X(PFNGLSTENCILOPPROC, StencilOp) \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D) \
    X(PFNGLTEXPARAMETERFPROC, TexParameterf) \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri) \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D) \
    X(PFNGLUNIFORM1FPROC, Uniform1f) \
    X(PFNGLUNIFORM1IPROC, Uniform1i) \
    X(PFNGLUNIFORM2FVPROC, Uniform2fv) \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv) \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv) \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv) \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv) \
    X(PFNGLUSEPROGRAMPROC, UseProgram) \
    X(PFNGLVERTEXATTRIB4FVPROC, VertexAttrib4fv) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) \
    X(PFNGLVIEWPORTPROC, Viewport)
// Entry points a context may lack: WebGL 2 maps no buffers. Without them the layer streams its
// vertices through staging copies and keeps the bytes of element buffers itself (gl.mapsBuffers).
#define FGL_ES_OPTIONAL_FUNCTIONS(X) \
    X(PFNGLMAPBUFFERRANGEPROC, MapBufferRange) \
    X(PFNGLUNMAPBUFFERPROC, UnmapBuffer)
// clang-format on

namespace fgl {

// One function pointer per entry, named without the gl prefix because the loader macro puts it
// back: BindBuffer is looked up as glBindBuffer. The members have no initializers, so a plain
// local EsTable holds garbage until it is filled, while EsTable table{} starts with nulls. It
// stays a plain struct that copies by assignment, which lets FixedGLInit collect the pointers in a
// local and replace the shared table in one step.
struct EsTable {
// The PFN types are already pointers, so no star is needed: X(PFNGLCLEARPROC, Clear) becomes
// PFNGLCLEARPROC Clear. The macro is undefined after use so that it does not leak into the
// including files.
#define FGL_ES_MEMBER(type, name) type name;
    // A new entry added to a list gets its member, its inert function and its loading from that
    // one line. Which list it joins decides whether a context without it is refused, and a name in
    // both lists would not compile.
    FGL_ES_FUNCTIONS(FGL_ES_MEMBER)
    FGL_ES_OPTIONAL_FUNCTIONS(FGL_ES_MEMBER)
#undef FGL_ES_MEMBER
};

// The process has a single table, so the layer serves one context at a time. Between a successful
// FixedGLInit and FixedGLShutdown the required entries are never null, but MapBufferRange and
// UnmapBuffer can be, so test gl.mapsBuffers before calling them.
extern EsTable es;

// Points every entry of `t` at a function that does nothing and returns zero: the table before
// FixedGLInit and after FixedGLShutdown, so that a call then reaches no dead context.
void FillInertTable(EsTable& t);

} // namespace fgl
