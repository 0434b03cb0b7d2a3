// The GL and GLU calls the FixedGL tests draw with, as one record of function pointers with the
// desktop prototypes, filled either from the desktop context (SDL_GL_GetProcAddress, libGLU) or
// from the layer (FixedGLGetProc). Each scene is written once against this record.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <string>

// clang-format off
#define FGLTEST_GL_NAMES(X) \
    X(glActiveTexture) X(glAlphaFunc) X(glBegin) X(glBindBufferARB) X(glBindFramebuffer) \
    X(glBindRenderbuffer) X(glBindTexture) X(glBlendFunc) X(glBufferDataARB) X(glCheckFramebufferStatus) \
    X(glClear) X(glClearColor) X(glClearDepth) X(glClearStencil) X(glColor3f) X(glColor4f) X(glColor4ub) \
    X(glColorMask) X(glColorMaterial) X(glColorPointer) X(glCopyTexImage2D) X(glCopyTexSubImage2D) \
    X(glCullFace) X(glDeleteBuffersARB) X(glDeleteFramebuffers) X(glDeleteRenderbuffers) X(glDeleteTextures) \
    X(glDepthFunc) X(glDepthMask) X(glDisable) X(glDisableClientState) X(glDrawArrays) X(glDrawElements) \
    X(glEnable) X(glEnableClientState) X(glEnd) X(glFinish) X(glFogf) X(glFogfv) X(glFogi) \
    X(glFramebufferRenderbuffer) X(glFrontFace) X(glFrustum) X(glGenBuffersARB) X(glGenFramebuffers) \
    X(glGenRenderbuffers) X(glGenTextures) X(glGetError) X(glGetFloatv) X(glGetIntegerv) X(glGetTexLevelParameteriv) \
    X(glIsEnabled) X(glLightModelfv) X(glLightModeli) X(glLightf) X(glLightfv) X(glLineWidth) X(glLoadIdentity) \
    X(glMaterialf) X(glMaterialfv) X(glMatrixMode) X(glNormal3f) X(glNormalPointer) X(glOrtho) X(glPixelStorei) \
    X(glPointSize) X(glPopAttrib) X(glPopClientAttrib) X(glPopMatrix) X(glPushAttrib) X(glPushClientAttrib) \
    X(glPushMatrix) X(glReadPixels) X(glRenderbufferStorage) X(glRotatef) X(glScalef) X(glScissor) \
    X(glShadeModel) X(glStencilFunc) X(glStencilOp) X(glTexCoord2f) X(glTexCoord4f) X(glTexCoordPointer) X(glTexEnvfv) \
    X(glTexEnvi) X(glTexGeni) X(glTexGenfv) X(glTexImage2D) X(glTexParameteri) X(glTranslatef) X(glVertex2f) \
    X(glVertex3f) X(glVertexPointer) X(glViewport) \
    X(gluBuild2DMipmaps) X(gluLookAt) X(gluOrtho2D) X(gluPerspective)
// clang-format on

namespace fgltest {

struct GLApi {
#define FGLTEST_MEMBER(name) decltype(&::name) name;
    FGLTEST_GL_NAMES(FGLTEST_MEMBER)
#undef FGLTEST_MEMBER
};

// Fills `api` through `lookup`; false with the missing names in *why.
bool FillApi(GLApi& api, void* (*lookup)(const char* name), std::string* why);

} // namespace fgltest
