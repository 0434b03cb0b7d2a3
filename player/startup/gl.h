// The player's OpenGL: types and constants from the system's GL headers, and one function-pointer
// variable per name of startup/gl_functions.h (glClear, gluPerspective, glGenBuffersARB, ...), so that
// code calls OpenGL as usual while nothing links the GL libraries. Include this header, never
// <GL/gl.h> itself: the system's prototypes are kept in a namespace of their own so that the
// variables can carry the functions' names.
//
// Binding: the GL unit (slot kSlotGL) and the GLU unit (slot kSlotGLU) bind the core and GLU names through
// Base's module loader; GLExtensionsInit, run once the GL context is current, logs the extension
// check, sets the flags below and binds the extension names through the context.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glider_sysgl {
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
} // namespace glider_sysgl

// The GL types (only the names: the functions of the namespace are never called).
using GLenum = glider_sysgl::GLenum;
using GLboolean = glider_sysgl::GLboolean;
using GLbitfield = glider_sysgl::GLbitfield;
using GLvoid = glider_sysgl::GLvoid;
using GLbyte = glider_sysgl::GLbyte;
using GLshort = glider_sysgl::GLshort;
using GLint = glider_sysgl::GLint;
using GLubyte = glider_sysgl::GLubyte;
using GLushort = glider_sysgl::GLushort;
using GLuint = glider_sysgl::GLuint;
using GLsizei = glider_sysgl::GLsizei;
using GLfloat = glider_sysgl::GLfloat;
using GLclampf = glider_sysgl::GLclampf;
using GLdouble = glider_sysgl::GLdouble;
using GLclampd = glider_sysgl::GLclampd;
using GLsizeiptr = glider_sysgl::GLsizeiptr;
using GLintptr = glider_sysgl::GLintptr;
using GLchar = glider_sysgl::GLchar;
using GLhalf = glider_sysgl::GLhalf;
using GLsync = glider_sysgl::GLsync;
using GLuint64 = glider_sysgl::GLuint64;
using GLint64 = glider_sysgl::GLint64;
using GLhalfARB = glider_sysgl::GLhalfARB;
using GLhandleARB = glider_sysgl::GLhandleARB;
using GLcharARB = glider_sysgl::GLcharARB;
using GLsizeiptrARB = glider_sysgl::GLsizeiptrARB;
using GLintptrARB = glider_sysgl::GLintptrARB;
using GLUnurbs = glider_sysgl::GLUnurbs;
using GLUquadric = glider_sysgl::GLUquadric;
using GLUtesselator = glider_sysgl::GLUtesselator;
using GLUnurbsObj = glider_sysgl::GLUnurbsObj;
using GLUquadricObj = glider_sysgl::GLUquadricObj;
using GLUtesselatorObj = glider_sysgl::GLUtesselatorObj;
using _GLUfuncptr = glider_sysgl::_GLUfuncptr;

#include "startup/gl_functions.h"

#include "glider/binding.h"

// The three records of entry points (glider/binding.h); code calls them through the names below,
// each the record's pointer of the same name.
GLIDER_BINDING(GlCoreApi, GL_CORE_FUNCTIONS)
GLIDER_BINDING(GlExtensionApi, GL_EXTENSION_FUNCTIONS)
GLIDER_BINDING(GluApi, GLU_FUNCTIONS)
extern GlCoreApi glCoreApi;
extern GlExtensionApi glExtensionApi;
extern GluApi gluApi;
// The names live in a namespace of their own that the global scope uses: a variable declared in
// the global scope may not share its name with a function of C linkage (the system prototypes of
// glider_sysgl), which clang enforces; in a named namespace it may.
namespace glider_gl {
#define X(ret, name, params) inline auto& name = glCoreApi.name;
GL_CORE_FUNCTIONS(X)
#undef X
#define X(ret, name, params) inline auto& name = glExtensionApi.name;
GL_EXTENSION_FUNCTIONS(X)
#undef X
#define X(ret, name, params) inline auto& name = gluApi.name;
GLU_FUNCTIONS(X)
#undef X
} // namespace glider_gl
using namespace glider_gl;

// The swap-interval entry point: bound (to the SDL swap interval) by GLExtensionsInit when a
// context exists; the frame loop sets interval 1 through it every frame when it is not empty.
extern int (*wglSwapIntervalEXT)(int interval);

// Module handles of the two system libraries (empty when not loaded).
extern void* openglLib;
extern void* gluLib;

// Extension flags (1 = available), set by GLExtensionsInit.
extern uint8_t glExtCompiledVertexArray, glExtCubeMap, glExtMultitexture, glExtEnvCombine, glExtDot3,
    glExtTextureCompression, glExtAnisotropic, glExtMultisample, glExtShadingLanguage, glExtVertexShader;
// Block-compression modes the driver offers (1 = available), read by the texture manager.
extern uint8_t glDXT1, glDXT3, glDXT5;

// Which OpenGL the player draws through, chosen before the GL units start: the system's desktop
// OpenGL (the default), or OpenGL ES 3.0 under the fixed-function layer of Libs/FixedGL (--gl
// es3). On the ES path every name of the table is the layer's, or a stand-in that logs its name
// once and does nothing (startup/gl_layer.cpp); nothing above the table knows the difference.
enum class GlPath : uint8_t { Desktop, Es3 };
extern GlPath glPath;

// Registers the GL unit (init/exit slot kSlotGL) and the GLU unit (kSlotGLU) in the registry.
void GLRegisterUnits();
// The extension check: logs one line per known extension and the block-compression modes, sets
// the flags above and binds the extension entry points. Needs a current GL context.
void GLExtensionsInit();
// The two halves of GLExtensionsInit. GLCheckExtensions reads the extension string and the
// compressed formats through glGetString and glGetIntegerv, logs and sets the flags;
// GLBindExtensions binds the extension names and the swap interval through the context.
void GLCheckExtensions();
// False when the ES path's layer cannot start on the context (an ES entry point is missing).
bool GLBindExtensions();

// The ES path (startup/gl_layer.cpp): the core and GLU names bound to the layer (the GL and GLU
// units call these instead of opening the system libraries), the layer started on the current ES
// context with the extension names (GLBindExtensions calls it), the layer stopped before its
// context goes, and its program cache reported (log and standard error) at the end of a run.
void GLBindCoreToLayer();
void GLBindGluToLayer();
bool GLStartLayer();
void GLStopLayer();
void GLLayerReport();
