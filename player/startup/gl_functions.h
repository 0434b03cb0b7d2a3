// The one table of OpenGL and GLU entry points that the player binds, as X-macro lists:
//   X(return type, name, (parameters))
// startup/gl.h declares a record of function pointers per list; the GL, GLU and extension binding
// fill them at run time (the player never links the GL libraries). A name the library or driver
// lacks stays empty. To bind another name, add one line to the fitting list (before its
// "end of list" line). The table keeps its one-entry-per-line layout: clang-format leaves it alone.
//
// The table binds the whole of OpenGL 1.1 to 1.4, GLU 1.3 and a wide set of extension and later
// core names; of all these the player's rooms call only these 102 (the rest are bound and never
// called):
//   glActiveTexture glActiveTextureARB glAlphaFunc glBegin glBeginQuery glBindBuffer
//   glBindBufferARB glBindFramebuffer glBindRenderbuffer glBindTexture glBlendColor glBlendFunc
//   glBlitFramebuffer glBufferData glBufferDataARB glCheckFramebufferStatus glClear glClearColor
//   glColor3f glColor4f glColorMask glColorPointer glCompressedTexImage2DARB glCopyTexImage2D
//   glCopyTexSubImage2D glCullFace glDeleteBuffers glDeleteFramebuffers glDeleteQueries
//   glDeleteRenderbuffers glDeleteTextures glDepthFunc glDepthMask glDisable glDisableClientState
//   glDrawArrays glDrawElements glEnable glEnableClientState glEnd glEndQuery glFogf glFogfv glFogi
//   glFramebufferRenderbuffer glGenBuffers glGenBuffersARB glGenFramebuffers glGenQueries
//   glGenRenderbuffers glGenTextures glGetFloatv glGetIntegerv glGetQueryObjectuiv glGetString
//   glGetTexEnviv glGetTexLevelParameteriv glGetUniformLocationARB glLightf glLightfv glLineWidth
//   glLoadIdentity glMapBufferRange glMaterialf glMaterialfv glMatrixMode glMultiTexCoord2f
//   glNormalPointer glOrtho glPixelStorei glPolygonMode glPopAttrib glPopClientAttrib glPopMatrix
//   glPushAttrib glPushClientAttrib glPushMatrix glReadPixels glRenderbufferStorage glRotatef
//   glScalef glScissor glShadeModel glStencilFunc glStencilOp glTexCoord2f glTexCoordPointer
//   glTexEnvfv glTexEnvi glTexGeni glTexImage2D glTexParameterf glTexParameteri glTranslatef
//   glUniform1fARB glUniform1iARB glUnmapBuffer glUseProgramObjectARB glVertex2f glVertex3f
//   glVertexPointer glViewport
// and of GLU:
//   gluBuild2DMipmaps gluLookAt gluOrtho2D gluPerspective
#pragma once

// clang-format off

// OpenGL 1.1, then the names OpenGL 1.2 to 1.4 added to the core (bound from the system library).
#define GL_CORE_FUNCTIONS(X) \
    X(void, glAccum, (GLenum op, GLfloat value)) \
    X(void, glAlphaFunc, (GLenum func, GLclampf ref)) \
    X(GLboolean, glAreTexturesResident, (GLsizei n, const GLuint *textures, GLboolean *residences)) \
    X(void, glArrayElement, (GLint i)) \
    X(void, glBegin, (GLenum mode)) \
    X(void, glBindTexture, (GLenum target, GLuint texture)) \
    X(void, glBitmap, (GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove, const GLubyte *bitmap)) \
    X(void, glBlendFunc, (GLenum sfactor, GLenum dfactor)) \
    X(void, glCallList, (GLuint list)) \
    X(void, glCallLists, (GLsizei n, GLenum type, const GLvoid *lists)) \
    X(void, glClear, (GLbitfield mask)) \
    X(void, glClearAccum, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)) \
    X(void, glClearColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)) \
    X(void, glClearDepth, (GLclampd depth)) \
    X(void, glClearIndex, (GLfloat c)) \
    X(void, glClearStencil, (GLint s)) \
    X(void, glClipPlane, (GLenum plane, const GLdouble *equation)) \
    X(void, glColor3b, (GLbyte red, GLbyte green, GLbyte blue)) \
    X(void, glColor3bv, (const GLbyte *v)) \
    X(void, glColor3d, (GLdouble red, GLdouble green, GLdouble blue)) \
    X(void, glColor3dv, (const GLdouble *v)) \
    X(void, glColor3f, (GLfloat red, GLfloat green, GLfloat blue)) \
    X(void, glColor3fv, (const GLfloat *v)) \
    X(void, glColor3i, (GLint red, GLint green, GLint blue)) \
    X(void, glColor3iv, (const GLint *v)) \
    X(void, glColor3s, (GLshort red, GLshort green, GLshort blue)) \
    X(void, glColor3sv, (const GLshort *v)) \
    X(void, glColor3ub, (GLubyte red, GLubyte green, GLubyte blue)) \
    X(void, glColor3ubv, (const GLubyte *v)) \
    X(void, glColor3ui, (GLuint red, GLuint green, GLuint blue)) \
    X(void, glColor3uiv, (const GLuint *v)) \
    X(void, glColor3us, (GLushort red, GLushort green, GLushort blue)) \
    X(void, glColor3usv, (const GLushort *v)) \
    X(void, glColor4b, (GLbyte red, GLbyte green, GLbyte blue, GLbyte alpha)) \
    X(void, glColor4bv, (const GLbyte *v)) \
    X(void, glColor4d, (GLdouble red, GLdouble green, GLdouble blue, GLdouble alpha)) \
    X(void, glColor4dv, (const GLdouble *v)) \
    X(void, glColor4f, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)) \
    X(void, glColor4fv, (const GLfloat *v)) \
    X(void, glColor4i, (GLint red, GLint green, GLint blue, GLint alpha)) \
    X(void, glColor4iv, (const GLint *v)) \
    X(void, glColor4s, (GLshort red, GLshort green, GLshort blue, GLshort alpha)) \
    X(void, glColor4sv, (const GLshort *v)) \
    X(void, glColor4ub, (GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha)) \
    X(void, glColor4ubv, (const GLubyte *v)) \
    X(void, glColor4ui, (GLuint red, GLuint green, GLuint blue, GLuint alpha)) \
    X(void, glColor4uiv, (const GLuint *v)) \
    X(void, glColor4us, (GLushort red, GLushort green, GLushort blue, GLushort alpha)) \
    X(void, glColor4usv, (const GLushort *v)) \
    X(void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)) \
    X(void, glColorMaterial, (GLenum face, GLenum mode)) \
    X(void, glColorPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid *ptr)) \
    X(void, glCopyPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum type)) \
    X(void, glCopyTexImage1D, (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLint border)) \
    X(void, glCopyTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border)) \
    X(void, glCopyTexSubImage1D, (GLenum target, GLint level, GLint xoffset, GLint x, GLint y, GLsizei width)) \
    X(void, glCopyTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height)) \
    X(void, glCullFace, (GLenum mode)) \
    X(void, glDeleteLists, (GLuint list, GLsizei range)) \
    X(void, glDeleteTextures, (GLsizei n, const GLuint *textures)) \
    X(void, glDepthFunc, (GLenum func)) \
    X(void, glDepthMask, (GLboolean flag)) \
    X(void, glDepthRange, (GLclampd near_val, GLclampd far_val)) \
    X(void, glDisable, (GLenum cap)) \
    X(void, glDisableClientState, (GLenum cap)) \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count)) \
    X(void, glDrawBuffer, (GLenum mode)) \
    X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid *indices)) \
    X(void, glDrawPixels, (GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid *pixels)) \
    X(void, glEdgeFlag, (GLboolean flag)) \
    X(void, glEdgeFlagPointer, (GLsizei stride, const GLvoid *ptr)) \
    X(void, glEdgeFlagv, (const GLboolean *flag)) \
    X(void, glEnable, (GLenum cap)) \
    X(void, glEnableClientState, (GLenum cap)) \
    X(void, glEnd, (void)) \
    X(void, glEndList, (void)) \
    X(void, glEvalCoord1d, (GLdouble u)) \
    X(void, glEvalCoord1dv, (const GLdouble *u)) \
    X(void, glEvalCoord1f, (GLfloat u)) \
    X(void, glEvalCoord1fv, (const GLfloat *u)) \
    X(void, glEvalCoord2d, (GLdouble u, GLdouble v)) \
    X(void, glEvalCoord2dv, (const GLdouble *u)) \
    X(void, glEvalCoord2f, (GLfloat u, GLfloat v)) \
    X(void, glEvalCoord2fv, (const GLfloat *u)) \
    X(void, glEvalMesh1, (GLenum mode, GLint i1, GLint i2)) \
    X(void, glEvalMesh2, (GLenum mode, GLint i1, GLint i2, GLint j1, GLint j2)) \
    X(void, glEvalPoint1, (GLint i)) \
    X(void, glEvalPoint2, (GLint i, GLint j)) \
    X(void, glFeedbackBuffer, (GLsizei size, GLenum type, GLfloat *buffer)) \
    X(void, glFinish, (void)) \
    X(void, glFlush, (void)) \
    X(void, glFogf, (GLenum pname, GLfloat param)) \
    X(void, glFogfv, (GLenum pname, const GLfloat *params)) \
    X(void, glFogi, (GLenum pname, GLint param)) \
    X(void, glFogiv, (GLenum pname, const GLint *params)) \
    X(void, glFrontFace, (GLenum mode)) \
    X(void, glFrustum, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near_val, GLdouble far_val)) \
    X(GLuint, glGenLists, (GLsizei range)) \
    X(void, glGenTextures, (GLsizei n, GLuint *textures)) \
    X(void, glGetBooleanv, (GLenum pname, GLboolean *params)) \
    X(void, glGetClipPlane, (GLenum plane, GLdouble *equation)) \
    X(void, glGetDoublev, (GLenum pname, GLdouble *params)) \
    X(GLenum, glGetError, (void)) \
    X(void, glGetFloatv, (GLenum pname, GLfloat *params)) \
    X(void, glGetIntegerv, (GLenum pname, GLint *params)) \
    X(void, glGetLightfv, (GLenum light, GLenum pname, GLfloat *params)) \
    X(void, glGetLightiv, (GLenum light, GLenum pname, GLint *params)) \
    X(void, glGetMapdv, (GLenum target, GLenum query, GLdouble *v)) \
    X(void, glGetMapfv, (GLenum target, GLenum query, GLfloat *v)) \
    X(void, glGetMapiv, (GLenum target, GLenum query, GLint *v)) \
    X(void, glGetMaterialfv, (GLenum face, GLenum pname, GLfloat *params)) \
    X(void, glGetMaterialiv, (GLenum face, GLenum pname, GLint *params)) \
    X(void, glGetPixelMapfv, (GLenum map, GLfloat *values)) \
    X(void, glGetPixelMapuiv, (GLenum map, GLuint *values)) \
    X(void, glGetPixelMapusv, (GLenum map, GLushort *values)) \
    X(void, glGetPointerv, (GLenum pname, GLvoid **params)) \
    X(void, glGetPolygonStipple, (GLubyte *mask)) \
    X(const GLubyte *, glGetString, (GLenum name)) \
    X(void, glGetTexEnvfv, (GLenum target, GLenum pname, GLfloat *params)) \
    X(void, glGetTexEnviv, (GLenum target, GLenum pname, GLint *params)) \
    X(void, glGetTexGendv, (GLenum coord, GLenum pname, GLdouble *params)) \
    X(void, glGetTexGenfv, (GLenum coord, GLenum pname, GLfloat *params)) \
    X(void, glGetTexGeniv, (GLenum coord, GLenum pname, GLint *params)) \
    X(void, glGetTexImage, (GLenum target, GLint level, GLenum format, GLenum type, GLvoid *pixels)) \
    X(void, glGetTexLevelParameterfv, (GLenum target, GLint level, GLenum pname, GLfloat *params)) \
    X(void, glGetTexLevelParameteriv, (GLenum target, GLint level, GLenum pname, GLint *params)) \
    X(void, glGetTexParameterfv, (GLenum target, GLenum pname, GLfloat *params)) \
    X(void, glGetTexParameteriv, (GLenum target, GLenum pname, GLint *params)) \
    X(void, glHint, (GLenum target, GLenum mode)) \
    X(void, glIndexMask, (GLuint mask)) \
    X(void, glIndexPointer, (GLenum type, GLsizei stride, const GLvoid *ptr)) \
    X(void, glIndexd, (GLdouble c)) \
    X(void, glIndexdv, (const GLdouble *c)) \
    X(void, glIndexf, (GLfloat c)) \
    X(void, glIndexfv, (const GLfloat *c)) \
    X(void, glIndexi, (GLint c)) \
    X(void, glIndexiv, (const GLint *c)) \
    X(void, glIndexs, (GLshort c)) \
    X(void, glIndexsv, (const GLshort *c)) \
    X(void, glIndexub, (GLubyte c)) \
    X(void, glIndexubv, (const GLubyte *c)) \
    X(void, glInitNames, (void)) \
    X(void, glInterleavedArrays, (GLenum format, GLsizei stride, const GLvoid *pointer)) \
    X(GLboolean, glIsEnabled, (GLenum cap)) \
    X(GLboolean, glIsList, (GLuint list)) \
    X(GLboolean, glIsTexture, (GLuint texture)) \
    X(void, glLightModelf, (GLenum pname, GLfloat param)) \
    X(void, glLightModelfv, (GLenum pname, const GLfloat *params)) \
    X(void, glLightModeli, (GLenum pname, GLint param)) \
    X(void, glLightModeliv, (GLenum pname, const GLint *params)) \
    X(void, glLightf, (GLenum light, GLenum pname, GLfloat param)) \
    X(void, glLightfv, (GLenum light, GLenum pname, const GLfloat *params)) \
    X(void, glLighti, (GLenum light, GLenum pname, GLint param)) \
    X(void, glLightiv, (GLenum light, GLenum pname, const GLint *params)) \
    X(void, glLineStipple, (GLint factor, GLushort pattern)) \
    X(void, glLineWidth, (GLfloat width)) \
    X(void, glListBase, (GLuint base)) \
    X(void, glLoadIdentity, (void)) \
    X(void, glLoadMatrixd, (const GLdouble *m)) \
    X(void, glLoadMatrixf, (const GLfloat *m)) \
    X(void, glLoadName, (GLuint name)) \
    X(void, glLogicOp, (GLenum opcode)) \
    X(void, glMap1d, (GLenum target, GLdouble u1, GLdouble u2, GLint stride, GLint order, const GLdouble *points)) \
    X(void, glMap1f, (GLenum target, GLfloat u1, GLfloat u2, GLint stride, GLint order, const GLfloat *points)) \
    X(void, glMap2d, (GLenum target, GLdouble u1, GLdouble u2, GLint ustride, GLint uorder, GLdouble v1, GLdouble v2, GLint vstride, GLint vorder, const GLdouble *points)) \
    X(void, glMap2f, (GLenum target, GLfloat u1, GLfloat u2, GLint ustride, GLint uorder, GLfloat v1, GLfloat v2, GLint vstride, GLint vorder, const GLfloat *points)) \
    X(void, glMapGrid1d, (GLint un, GLdouble u1, GLdouble u2)) \
    X(void, glMapGrid1f, (GLint un, GLfloat u1, GLfloat u2)) \
    X(void, glMapGrid2d, (GLint un, GLdouble u1, GLdouble u2, GLint vn, GLdouble v1, GLdouble v2)) \
    X(void, glMapGrid2f, (GLint un, GLfloat u1, GLfloat u2, GLint vn, GLfloat v1, GLfloat v2)) \
    X(void, glMaterialf, (GLenum face, GLenum pname, GLfloat param)) \
    X(void, glMaterialfv, (GLenum face, GLenum pname, const GLfloat *params)) \
    X(void, glMateriali, (GLenum face, GLenum pname, GLint param)) \
    X(void, glMaterialiv, (GLenum face, GLenum pname, const GLint *params)) \
    X(void, glMatrixMode, (GLenum mode)) \
    X(void, glMultMatrixd, (const GLdouble *m)) \
    X(void, glMultMatrixf, (const GLfloat *m)) \
    X(void, glNewList, (GLuint list, GLenum mode)) \
    X(void, glNormal3b, (GLbyte nx, GLbyte ny, GLbyte nz)) \
    X(void, glNormal3bv, (const GLbyte *v)) \
    X(void, glNormal3d, (GLdouble nx, GLdouble ny, GLdouble nz)) \
    X(void, glNormal3dv, (const GLdouble *v)) \
    X(void, glNormal3f, (GLfloat nx, GLfloat ny, GLfloat nz)) \
    X(void, glNormal3fv, (const GLfloat *v)) \
    X(void, glNormal3i, (GLint nx, GLint ny, GLint nz)) \
    X(void, glNormal3iv, (const GLint *v)) \
    X(void, glNormal3s, (GLshort nx, GLshort ny, GLshort nz)) \
    X(void, glNormal3sv, (const GLshort *v)) \
    X(void, glNormalPointer, (GLenum type, GLsizei stride, const GLvoid *ptr)) \
    X(void, glOrtho, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near_val, GLdouble far_val)) \
    X(void, glPassThrough, (GLfloat token)) \
    X(void, glPixelMapfv, (GLenum map, GLsizei mapsize, const GLfloat *values)) \
    X(void, glPixelMapuiv, (GLenum map, GLsizei mapsize, const GLuint *values)) \
    X(void, glPixelMapusv, (GLenum map, GLsizei mapsize, const GLushort *values)) \
    X(void, glPixelStoref, (GLenum pname, GLfloat param)) \
    X(void, glPixelStorei, (GLenum pname, GLint param)) \
    X(void, glPixelTransferf, (GLenum pname, GLfloat param)) \
    X(void, glPixelTransferi, (GLenum pname, GLint param)) \
    X(void, glPixelZoom, (GLfloat xfactor, GLfloat yfactor)) \
    X(void, glPointSize, (GLfloat size)) \
    X(void, glPolygonMode, (GLenum face, GLenum mode)) \
    X(void, glPolygonOffset, (GLfloat factor, GLfloat units)) \
    X(void, glPolygonStipple, (const GLubyte *mask)) \
    X(void, glPopAttrib, (void)) \
    X(void, glPopClientAttrib, (void)) \
    X(void, glPopMatrix, (void)) \
    X(void, glPopName, (void)) \
    X(void, glPrioritizeTextures, (GLsizei n, const GLuint *textures, const GLclampf *priorities)) \
    X(void, glPushAttrib, (GLbitfield mask)) \
    X(void, glPushClientAttrib, (GLbitfield mask)) \
    X(void, glPushMatrix, (void)) \
    X(void, glPushName, (GLuint name)) \
    X(void, glRasterPos2d, (GLdouble x, GLdouble y)) \
    X(void, glRasterPos2dv, (const GLdouble *v)) \
    X(void, glRasterPos2f, (GLfloat x, GLfloat y)) \
    X(void, glRasterPos2fv, (const GLfloat *v)) \
    X(void, glRasterPos2i, (GLint x, GLint y)) \
    X(void, glRasterPos2iv, (const GLint *v)) \
    X(void, glRasterPos2s, (GLshort x, GLshort y)) \
    X(void, glRasterPos2sv, (const GLshort *v)) \
    X(void, glRasterPos3d, (GLdouble x, GLdouble y, GLdouble z)) \
    X(void, glRasterPos3dv, (const GLdouble *v)) \
    X(void, glRasterPos3f, (GLfloat x, GLfloat y, GLfloat z)) \
    X(void, glRasterPos3fv, (const GLfloat *v)) \
    X(void, glRasterPos3i, (GLint x, GLint y, GLint z)) \
    X(void, glRasterPos3iv, (const GLint *v)) \
    X(void, glRasterPos3s, (GLshort x, GLshort y, GLshort z)) \
    X(void, glRasterPos3sv, (const GLshort *v)) \
    X(void, glRasterPos4d, (GLdouble x, GLdouble y, GLdouble z, GLdouble w)) \
    X(void, glRasterPos4dv, (const GLdouble *v)) \
    X(void, glRasterPos4f, (GLfloat x, GLfloat y, GLfloat z, GLfloat w)) \
    X(void, glRasterPos4fv, (const GLfloat *v)) \
    X(void, glRasterPos4i, (GLint x, GLint y, GLint z, GLint w)) \
    X(void, glRasterPos4iv, (const GLint *v)) \
    X(void, glRasterPos4s, (GLshort x, GLshort y, GLshort z, GLshort w)) \
    X(void, glRasterPos4sv, (const GLshort *v)) \
    X(void, glReadBuffer, (GLenum mode)) \
    X(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid *pixels)) \
    X(void, glRectd, (GLdouble x1, GLdouble y1, GLdouble x2, GLdouble y2)) \
    X(void, glRectdv, (const GLdouble *v1, const GLdouble *v2)) \
    X(void, glRectf, (GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2)) \
    X(void, glRectfv, (const GLfloat *v1, const GLfloat *v2)) \
    X(void, glRecti, (GLint x1, GLint y1, GLint x2, GLint y2)) \
    X(void, glRectiv, (const GLint *v1, const GLint *v2)) \
    X(void, glRects, (GLshort x1, GLshort y1, GLshort x2, GLshort y2)) \
    X(void, glRectsv, (const GLshort *v1, const GLshort *v2)) \
    X(GLint, glRenderMode, (GLenum mode)) \
    X(void, glRotated, (GLdouble angle, GLdouble x, GLdouble y, GLdouble z)) \
    X(void, glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z)) \
    X(void, glScaled, (GLdouble x, GLdouble y, GLdouble z)) \
    X(void, glScalef, (GLfloat x, GLfloat y, GLfloat z)) \
    X(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height)) \
    X(void, glSelectBuffer, (GLsizei size, GLuint *buffer)) \
    X(void, glShadeModel, (GLenum mode)) \
    X(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask)) \
    X(void, glStencilMask, (GLuint mask)) \
    X(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass)) \
    X(void, glTexCoord1d, (GLdouble s)) \
    X(void, glTexCoord1dv, (const GLdouble *v)) \
    X(void, glTexCoord1f, (GLfloat s)) \
    X(void, glTexCoord1fv, (const GLfloat *v)) \
    X(void, glTexCoord1i, (GLint s)) \
    X(void, glTexCoord1iv, (const GLint *v)) \
    X(void, glTexCoord1s, (GLshort s)) \
    X(void, glTexCoord1sv, (const GLshort *v)) \
    X(void, glTexCoord2d, (GLdouble s, GLdouble t)) \
    X(void, glTexCoord2dv, (const GLdouble *v)) \
    X(void, glTexCoord2f, (GLfloat s, GLfloat t)) \
    X(void, glTexCoord2fv, (const GLfloat *v)) \
    X(void, glTexCoord2i, (GLint s, GLint t)) \
    X(void, glTexCoord2iv, (const GLint *v)) \
    X(void, glTexCoord2s, (GLshort s, GLshort t)) \
    X(void, glTexCoord2sv, (const GLshort *v)) \
    X(void, glTexCoord3d, (GLdouble s, GLdouble t, GLdouble r)) \
    X(void, glTexCoord3dv, (const GLdouble *v)) \
    X(void, glTexCoord3f, (GLfloat s, GLfloat t, GLfloat r)) \
    X(void, glTexCoord3fv, (const GLfloat *v)) \
    X(void, glTexCoord3i, (GLint s, GLint t, GLint r)) \
    X(void, glTexCoord3iv, (const GLint *v)) \
    X(void, glTexCoord3s, (GLshort s, GLshort t, GLshort r)) \
    X(void, glTexCoord3sv, (const GLshort *v)) \
    X(void, glTexCoord4d, (GLdouble s, GLdouble t, GLdouble r, GLdouble q)) \
    X(void, glTexCoord4dv, (const GLdouble *v)) \
    X(void, glTexCoord4f, (GLfloat s, GLfloat t, GLfloat r, GLfloat q)) \
    X(void, glTexCoord4fv, (const GLfloat *v)) \
    X(void, glTexCoord4i, (GLint s, GLint t, GLint r, GLint q)) \
    X(void, glTexCoord4iv, (const GLint *v)) \
    X(void, glTexCoord4s, (GLshort s, GLshort t, GLshort r, GLshort q)) \
    X(void, glTexCoord4sv, (const GLshort *v)) \
    X(void, glTexCoordPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid *ptr)) \
    X(void, glTexEnvf, (GLenum target, GLenum pname, GLfloat param)) \
    X(void, glTexEnvfv, (GLenum target, GLenum pname, const GLfloat *params)) \
    X(void, glTexEnvi, (GLenum target, GLenum pname, GLint param)) \
    X(void, glTexEnviv, (GLenum target, GLenum pname, const GLint *params)) \
    X(void, glTexGend, (GLenum coord, GLenum pname, GLdouble param)) \
    X(void, glTexGendv, (GLenum coord, GLenum pname, const GLdouble *params)) \
    X(void, glTexGenf, (GLenum coord, GLenum pname, GLfloat param)) \
    X(void, glTexGenfv, (GLenum coord, GLenum pname, const GLfloat *params)) \
    X(void, glTexGeni, (GLenum coord, GLenum pname, GLint param)) \
    X(void, glTexGeniv, (GLenum coord, GLenum pname, const GLint *params)) \
    X(void, glTexImage1D, (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLint border, GLenum format, GLenum type, const GLvoid *pixels)) \
    X(void, glTexImage2D, (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const GLvoid *pixels)) \
    X(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param)) \
    X(void, glTexParameterfv, (GLenum target, GLenum pname, const GLfloat *params)) \
    X(void, glTexParameteri, (GLenum target, GLenum pname, GLint param)) \
    X(void, glTexParameteriv, (GLenum target, GLenum pname, const GLint *params)) \
    X(void, glTexSubImage1D, (GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLenum type, const GLvoid *pixels)) \
    X(void, glTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid *pixels)) \
    X(void, glTranslated, (GLdouble x, GLdouble y, GLdouble z)) \
    X(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z)) \
    X(void, glVertex2d, (GLdouble x, GLdouble y)) \
    X(void, glVertex2dv, (const GLdouble *v)) \
    X(void, glVertex2f, (GLfloat x, GLfloat y)) \
    X(void, glVertex2fv, (const GLfloat *v)) \
    X(void, glVertex2i, (GLint x, GLint y)) \
    X(void, glVertex2iv, (const GLint *v)) \
    X(void, glVertex2s, (GLshort x, GLshort y)) \
    X(void, glVertex2sv, (const GLshort *v)) \
    X(void, glVertex3d, (GLdouble x, GLdouble y, GLdouble z)) \
    X(void, glVertex3dv, (const GLdouble *v)) \
    X(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z)) \
    X(void, glVertex3fv, (const GLfloat *v)) \
    X(void, glVertex3i, (GLint x, GLint y, GLint z)) \
    X(void, glVertex3iv, (const GLint *v)) \
    X(void, glVertex3s, (GLshort x, GLshort y, GLshort z)) \
    X(void, glVertex3sv, (const GLshort *v)) \
    X(void, glVertex4d, (GLdouble x, GLdouble y, GLdouble z, GLdouble w)) \
    X(void, glVertex4dv, (const GLdouble *v)) \
    X(void, glVertex4f, (GLfloat x, GLfloat y, GLfloat z, GLfloat w)) \
    X(void, glVertex4fv, (const GLfloat *v)) \
    X(void, glVertex4i, (GLint x, GLint y, GLint z, GLint w)) \
    X(void, glVertex4iv, (const GLint *v)) \
    X(void, glVertex4s, (GLshort x, GLshort y, GLshort z, GLshort w)) \
    X(void, glVertex4sv, (const GLshort *v)) \
    X(void, glVertexPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid *ptr)) \
    X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height)) \
    X(void, glDrawRangeElements, (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const GLvoid *indices)) \
    X(void, glTexImage3D, (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type, const GLvoid *pixels)) \
    X(void, glTexSubImage3D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, const GLvoid *pixels)) \
    X(void, glCopyTexSubImage3D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLint x, GLint y, GLsizei width, GLsizei height)) \
    X(void, glColorTable, (GLenum target, GLenum internalformat, GLsizei width, GLenum format, GLenum type, const GLvoid *table)) \
    X(void, glColorSubTable, (GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type, const GLvoid *data)) \
    X(void, glColorTableParameteriv, (GLenum target, GLenum pname, const GLint *params)) \
    X(void, glColorTableParameterfv, (GLenum target, GLenum pname, const GLfloat *params)) \
    X(void, glCopyColorSubTable, (GLenum target, GLsizei start, GLint x, GLint y, GLsizei width)) \
    X(void, glCopyColorTable, (GLenum target, GLenum internalformat, GLint x, GLint y, GLsizei width)) \
    X(void, glGetColorTable, (GLenum target, GLenum format, GLenum type, GLvoid *table)) \
    X(void, glGetColorTableParameterfv, (GLenum target, GLenum pname, GLfloat *params)) \
    X(void, glGetColorTableParameteriv, (GLenum target, GLenum pname, GLint *params)) \
    X(void, glBlendEquation, (GLenum mode)) \
    X(void, glBlendColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)) \
    X(void, glHistogram, (GLenum target, GLsizei width, GLenum internalformat, GLboolean sink)) \
    X(void, glResetHistogram, (GLenum target)) \
    X(void, glGetHistogram, (GLenum target, GLboolean reset, GLenum format, GLenum type, GLvoid *values)) \
    X(void, glGetHistogramParameterfv, (GLenum target, GLenum pname, GLfloat *params)) \
    X(void, glGetHistogramParameteriv, (GLenum target, GLenum pname, GLint *params)) \
    X(void, glMinmax, (GLenum target, GLenum internalformat, GLboolean sink)) \
    X(void, glResetMinmax, (GLenum target)) \
    X(void, glGetMinmax, (GLenum target, GLboolean reset, GLenum format, GLenum types, GLvoid *values)) \
    X(void, glGetMinmaxParameterfv, (GLenum target, GLenum pname, GLfloat *params)) \
    X(void, glGetMinmaxParameteriv, (GLenum target, GLenum pname, GLint *params)) \
    X(void, glConvolutionFilter1D, (GLenum target, GLenum internalformat, GLsizei width, GLenum format, GLenum type, const GLvoid *image)) \
    X(void, glConvolutionFilter2D, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid *image)) \
    X(void, glConvolutionParameterf, (GLenum target, GLenum pname, GLfloat params)) \
    X(void, glConvolutionParameterfv, (GLenum target, GLenum pname, const GLfloat *params)) \
    X(void, glConvolutionParameteri, (GLenum target, GLenum pname, GLint params)) \
    X(void, glConvolutionParameteriv, (GLenum target, GLenum pname, const GLint *params)) \
    X(void, glCopyConvolutionFilter1D, (GLenum target, GLenum internalformat, GLint x, GLint y, GLsizei width)) \
    X(void, glCopyConvolutionFilter2D, (GLenum target, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height)) \
    X(void, glGetConvolutionFilter, (GLenum target, GLenum format, GLenum type, GLvoid *image)) \
    X(void, glGetConvolutionParameterfv, (GLenum target, GLenum pname, GLfloat *params)) \
    X(void, glGetConvolutionParameteriv, (GLenum target, GLenum pname, GLint *params)) \
    X(void, glSeparableFilter2D, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid *row, const GLvoid *column)) \
    X(void, glGetSeparableFilter, (GLenum target, GLenum format, GLenum type, GLvoid *row, GLvoid *column, GLvoid *span)) \
    X(void, glActiveTexture, (GLenum texture)) \
    X(void, glClientActiveTexture, (GLenum texture)) \
    X(void, glCompressedTexImage1D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLint border, GLsizei imageSize, const GLvoid *data)) \
    X(void, glCompressedTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const GLvoid *data)) \
    X(void, glCompressedTexImage3D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLsizei imageSize, const GLvoid *data)) \
    X(void, glCompressedTexSubImage1D, (GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLsizei imageSize, const GLvoid *data)) \
    X(void, glCompressedTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const GLvoid *data)) \
    X(void, glCompressedTexSubImage3D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLsizei imageSize, const GLvoid *data)) \
    X(void, glGetCompressedTexImage, (GLenum target, GLint lod, GLvoid *img)) \
    X(void, glMultiTexCoord1d, (GLenum target, GLdouble s)) \
    X(void, glMultiTexCoord1dv, (GLenum target, const GLdouble *v)) \
    X(void, glMultiTexCoord1f, (GLenum target, GLfloat s)) \
    X(void, glMultiTexCoord1fv, (GLenum target, const GLfloat *v)) \
    X(void, glMultiTexCoord1i, (GLenum target, GLint s)) \
    X(void, glMultiTexCoord1iv, (GLenum target, const GLint *v)) \
    X(void, glMultiTexCoord1s, (GLenum target, GLshort s)) \
    X(void, glMultiTexCoord1sv, (GLenum target, const GLshort *v)) \
    X(void, glMultiTexCoord2d, (GLenum target, GLdouble s, GLdouble t)) \
    X(void, glMultiTexCoord2dv, (GLenum target, const GLdouble *v)) \
    X(void, glMultiTexCoord2f, (GLenum target, GLfloat s, GLfloat t)) \
    X(void, glMultiTexCoord2fv, (GLenum target, const GLfloat *v)) \
    X(void, glMultiTexCoord2i, (GLenum target, GLint s, GLint t)) \
    X(void, glMultiTexCoord2iv, (GLenum target, const GLint *v)) \
    X(void, glMultiTexCoord2s, (GLenum target, GLshort s, GLshort t)) \
    X(void, glMultiTexCoord2sv, (GLenum target, const GLshort *v)) \
    X(void, glMultiTexCoord3d, (GLenum target, GLdouble s, GLdouble t, GLdouble r)) \
    X(void, glMultiTexCoord3dv, (GLenum target, const GLdouble *v)) \
    X(void, glMultiTexCoord3f, (GLenum target, GLfloat s, GLfloat t, GLfloat r)) \
    X(void, glMultiTexCoord3fv, (GLenum target, const GLfloat *v)) \
    X(void, glMultiTexCoord3i, (GLenum target, GLint s, GLint t, GLint r)) \
    X(void, glMultiTexCoord3iv, (GLenum target, const GLint *v)) \
    X(void, glMultiTexCoord3s, (GLenum target, GLshort s, GLshort t, GLshort r)) \
    X(void, glMultiTexCoord3sv, (GLenum target, const GLshort *v)) \
    X(void, glMultiTexCoord4d, (GLenum target, GLdouble s, GLdouble t, GLdouble r, GLdouble q)) \
    X(void, glMultiTexCoord4dv, (GLenum target, const GLdouble *v)) \
    X(void, glMultiTexCoord4f, (GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q)) \
    X(void, glMultiTexCoord4fv, (GLenum target, const GLfloat *v)) \
    X(void, glMultiTexCoord4i, (GLenum target, GLint s, GLint t, GLint r, GLint q)) \
    X(void, glMultiTexCoord4iv, (GLenum target, const GLint *v)) \
    X(void, glMultiTexCoord4s, (GLenum target, GLshort s, GLshort t, GLshort r, GLshort q)) \
    X(void, glMultiTexCoord4sv, (GLenum target, const GLshort *v)) \
    X(void, glLoadTransposeMatrixd, (const GLdouble m[16])) \
    X(void, glLoadTransposeMatrixf, (const GLfloat m[16])) \
    X(void, glMultTransposeMatrixd, (const GLdouble m[16])) \
    X(void, glMultTransposeMatrixf, (const GLfloat m[16])) \
    X(void, glSampleCoverage, (GLclampf value, GLboolean invert)) \
    X(void, glBlendFuncSeparate, (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha)) \
    X(void, glMultiDrawArrays, (GLenum mode, const GLint *first, const GLsizei *count, GLsizei drawcount)) \
    X(void, glMultiDrawElements, (GLenum mode, const GLsizei *count, GLenum type, const void *const*indices, GLsizei drawcount)) \
    X(void, glPointParameterf, (GLenum pname, GLfloat param)) \
    X(void, glPointParameterfv, (GLenum pname, const GLfloat *params)) \
    X(void, glPointParameteri, (GLenum pname, GLint param)) \
    X(void, glPointParameteriv, (GLenum pname, const GLint *params)) \
    X(void, glFogCoordf, (GLfloat coord)) \
    X(void, glFogCoordfv, (const GLfloat *coord)) \
    X(void, glFogCoordd, (GLdouble coord)) \
    X(void, glFogCoorddv, (const GLdouble *coord)) \
    X(void, glFogCoordPointer, (GLenum type, GLsizei stride, const void *pointer)) \
    X(void, glSecondaryColor3b, (GLbyte red, GLbyte green, GLbyte blue)) \
    X(void, glSecondaryColor3bv, (const GLbyte *v)) \
    X(void, glSecondaryColor3d, (GLdouble red, GLdouble green, GLdouble blue)) \
    X(void, glSecondaryColor3dv, (const GLdouble *v)) \
    X(void, glSecondaryColor3f, (GLfloat red, GLfloat green, GLfloat blue)) \
    X(void, glSecondaryColor3fv, (const GLfloat *v)) \
    X(void, glSecondaryColor3i, (GLint red, GLint green, GLint blue)) \
    X(void, glSecondaryColor3iv, (const GLint *v)) \
    X(void, glSecondaryColor3s, (GLshort red, GLshort green, GLshort blue)) \
    X(void, glSecondaryColor3sv, (const GLshort *v)) \
    X(void, glSecondaryColor3ub, (GLubyte red, GLubyte green, GLubyte blue)) \
    X(void, glSecondaryColor3ubv, (const GLubyte *v)) \
    X(void, glSecondaryColor3ui, (GLuint red, GLuint green, GLuint blue)) \
    X(void, glSecondaryColor3uiv, (const GLuint *v)) \
    X(void, glSecondaryColor3us, (GLushort red, GLushort green, GLushort blue)) \
    X(void, glSecondaryColor3usv, (const GLushort *v)) \
    X(void, glSecondaryColorPointer, (GLint size, GLenum type, GLsizei stride, const void *pointer)) \
    X(void, glWindowPos2d, (GLdouble x, GLdouble y)) \
    X(void, glWindowPos2dv, (const GLdouble *v)) \
    X(void, glWindowPos2f, (GLfloat x, GLfloat y)) \
    X(void, glWindowPos2fv, (const GLfloat *v)) \
    X(void, glWindowPos2i, (GLint x, GLint y)) \
    X(void, glWindowPos2iv, (const GLint *v)) \
    X(void, glWindowPos2s, (GLshort x, GLshort y)) \
    X(void, glWindowPos2sv, (const GLshort *v)) \
    X(void, glWindowPos3d, (GLdouble x, GLdouble y, GLdouble z)) \
    X(void, glWindowPos3dv, (const GLdouble *v)) \
    X(void, glWindowPos3f, (GLfloat x, GLfloat y, GLfloat z)) \
    X(void, glWindowPos3fv, (const GLfloat *v)) \
    X(void, glWindowPos3i, (GLint x, GLint y, GLint z)) \
    X(void, glWindowPos3iv, (const GLint *v)) \
    X(void, glWindowPos3s, (GLshort x, GLshort y, GLshort z)) \
    X(void, glWindowPos3sv, (const GLshort *v)) \
    /* end of list */

// Extension entry points and later core names (bound through the context once it exists).
#define GL_EXTENSION_FUNCTIONS(X) \
    X(void, glActiveTextureARB, (GLenum texture)) \
    X(void, glClientActiveTextureARB, (GLenum texture)) \
    X(void, glMultiTexCoord1dARB, (GLenum target, GLdouble s)) \
    X(void, glMultiTexCoord1dvARB, (GLenum target, const GLdouble *v)) \
    X(void, glMultiTexCoord1fARB, (GLenum target, GLfloat s)) \
    X(void, glMultiTexCoord1fvARB, (GLenum target, const GLfloat *v)) \
    X(void, glMultiTexCoord1iARB, (GLenum target, GLint s)) \
    X(void, glMultiTexCoord1ivARB, (GLenum target, const GLint *v)) \
    X(void, glMultiTexCoord1sARB, (GLenum target, GLshort s)) \
    X(void, glMultiTexCoord1svARB, (GLenum target, const GLshort *v)) \
    X(void, glMultiTexCoord2dARB, (GLenum target, GLdouble s, GLdouble t)) \
    X(void, glMultiTexCoord2dvARB, (GLenum target, const GLdouble *v)) \
    X(void, glMultiTexCoord2fARB, (GLenum target, GLfloat s, GLfloat t)) \
    X(void, glMultiTexCoord2fvARB, (GLenum target, const GLfloat *v)) \
    X(void, glMultiTexCoord2iARB, (GLenum target, GLint s, GLint t)) \
    X(void, glMultiTexCoord2ivARB, (GLenum target, const GLint *v)) \
    X(void, glMultiTexCoord2sARB, (GLenum target, GLshort s, GLshort t)) \
    X(void, glMultiTexCoord2svARB, (GLenum target, const GLshort *v)) \
    X(void, glMultiTexCoord3dARB, (GLenum target, GLdouble s, GLdouble t, GLdouble r)) \
    X(void, glMultiTexCoord3dvARB, (GLenum target, const GLdouble *v)) \
    X(void, glMultiTexCoord3fARB, (GLenum target, GLfloat s, GLfloat t, GLfloat r)) \
    X(void, glMultiTexCoord3fvARB, (GLenum target, const GLfloat *v)) \
    X(void, glMultiTexCoord3iARB, (GLenum target, GLint s, GLint t, GLint r)) \
    X(void, glMultiTexCoord3ivARB, (GLenum target, const GLint *v)) \
    X(void, glMultiTexCoord3sARB, (GLenum target, GLshort s, GLshort t, GLshort r)) \
    X(void, glMultiTexCoord3svARB, (GLenum target, const GLshort *v)) \
    X(void, glMultiTexCoord4dARB, (GLenum target, GLdouble s, GLdouble t, GLdouble r, GLdouble q)) \
    X(void, glMultiTexCoord4dvARB, (GLenum target, const GLdouble *v)) \
    X(void, glMultiTexCoord4fARB, (GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q)) \
    X(void, glMultiTexCoord4fvARB, (GLenum target, const GLfloat *v)) \
    X(void, glMultiTexCoord4iARB, (GLenum target, GLint s, GLint t, GLint r, GLint q)) \
    X(void, glMultiTexCoord4ivARB, (GLenum target, const GLint *v)) \
    X(void, glMultiTexCoord4sARB, (GLenum target, GLshort s, GLshort t, GLshort r, GLshort q)) \
    X(void, glMultiTexCoord4svARB, (GLenum target, const GLshort *v)) \
    X(void, glLoadTransposeMatrixfARB, (const GLfloat *m)) \
    X(void, glLoadTransposeMatrixdARB, (const GLdouble *m)) \
    X(void, glMultTransposeMatrixfARB, (const GLfloat *m)) \
    X(void, glMultTransposeMatrixdARB, (const GLdouble *m)) \
    X(void, glCompressedTexImage3DARB, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLsizei imageSize, const void *data)) \
    X(void, glCompressedTexImage2DARB, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void *data)) \
    X(void, glCompressedTexImage1DARB, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLint border, GLsizei imageSize, const void *data)) \
    X(void, glCompressedTexSubImage3DARB, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLsizei imageSize, const void *data)) \
    X(void, glCompressedTexSubImage2DARB, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void *data)) \
    X(void, glCompressedTexSubImage1DARB, (GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLsizei imageSize, const void *data)) \
    X(void, glGetCompressedTexImageARB, (GLenum target, GLint level, void *img)) \
    X(void, glBindBufferARB, (GLenum target, GLuint buffer)) \
    X(void, glDeleteBuffersARB, (GLsizei n, const GLuint *buffers)) \
    X(void, glGenBuffersARB, (GLsizei n, GLuint *buffers)) \
    X(GLboolean, glIsBufferARB, (GLuint buffer)) \
    X(void, glBufferDataARB, (GLenum target, GLsizeiptrARB size, const void *data, GLenum usage)) \
    X(void, glBufferSubDataARB, (GLenum target, GLintptrARB offset, GLsizeiptrARB size, const void *data)) \
    X(void, glGetBufferSubDataARB, (GLenum target, GLintptrARB offset, GLsizeiptrARB size, void *data)) \
    X(void *, glMapBufferARB, (GLenum target, GLenum access)) \
    X(GLboolean, glUnmapBufferARB, (GLenum target)) \
    X(void, glGetBufferParameterivARB, (GLenum target, GLenum pname, GLint *params)) \
    X(void, glGetBufferPointervARB, (GLenum target, GLenum pname, void **params)) \
    X(void, glDeleteObjectARB, (GLhandleARB obj)) \
    X(GLhandleARB, glGetHandleARB, (GLenum pname)) \
    X(void, glDetachObjectARB, (GLhandleARB containerObj, GLhandleARB attachedObj)) \
    X(GLhandleARB, glCreateShaderObjectARB, (GLenum shaderType)) \
    X(void, glShaderSourceARB, (GLhandleARB shaderObj, GLsizei count, const GLcharARB **string, const GLint *length)) \
    X(void, glCompileShaderARB, (GLhandleARB shaderObj)) \
    X(GLhandleARB, glCreateProgramObjectARB, (void)) \
    X(void, glAttachObjectARB, (GLhandleARB containerObj, GLhandleARB obj)) \
    X(void, glLinkProgramARB, (GLhandleARB programObj)) \
    X(void, glUseProgramObjectARB, (GLhandleARB programObj)) \
    X(void, glValidateProgramARB, (GLhandleARB programObj)) \
    X(void, glUniform1fARB, (GLint location, GLfloat v0)) \
    X(void, glUniform2fARB, (GLint location, GLfloat v0, GLfloat v1)) \
    X(void, glUniform3fARB, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2)) \
    X(void, glUniform4fARB, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3)) \
    X(void, glUniform1iARB, (GLint location, GLint v0)) \
    X(void, glUniform2iARB, (GLint location, GLint v0, GLint v1)) \
    X(void, glUniform3iARB, (GLint location, GLint v0, GLint v1, GLint v2)) \
    X(void, glUniform4iARB, (GLint location, GLint v0, GLint v1, GLint v2, GLint v3)) \
    X(void, glUniform1fvARB, (GLint location, GLsizei count, const GLfloat *value)) \
    X(void, glUniform2fvARB, (GLint location, GLsizei count, const GLfloat *value)) \
    X(void, glUniform3fvARB, (GLint location, GLsizei count, const GLfloat *value)) \
    X(void, glUniform4fvARB, (GLint location, GLsizei count, const GLfloat *value)) \
    X(void, glUniform1ivARB, (GLint location, GLsizei count, const GLint *value)) \
    X(void, glUniform2ivARB, (GLint location, GLsizei count, const GLint *value)) \
    X(void, glUniform3ivARB, (GLint location, GLsizei count, const GLint *value)) \
    X(void, glUniform4ivARB, (GLint location, GLsizei count, const GLint *value)) \
    X(void, glUniformMatrix2fvARB, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value)) \
    X(void, glUniformMatrix3fvARB, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value)) \
    X(void, glUniformMatrix4fvARB, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value)) \
    X(void, glGetObjectParameterfvARB, (GLhandleARB obj, GLenum pname, GLfloat *params)) \
    X(void, glGetObjectParameterivARB, (GLhandleARB obj, GLenum pname, GLint *params)) \
    X(void, glGetInfoLogARB, (GLhandleARB obj, GLsizei maxLength, GLsizei *length, GLcharARB *infoLog)) \
    X(void, glGetAttachedObjectsARB, (GLhandleARB containerObj, GLsizei maxCount, GLsizei *count, GLhandleARB *obj)) \
    X(GLint, glGetUniformLocationARB, (GLhandleARB programObj, const GLcharARB *name)) \
    X(void, glGetActiveUniformARB, (GLhandleARB programObj, GLuint index, GLsizei maxLength, GLsizei *length, GLint *size, GLenum *type, GLcharARB *name)) \
    X(void, glGetUniformfvARB, (GLhandleARB programObj, GLint location, GLfloat *params)) \
    X(void, glGetUniformivARB, (GLhandleARB programObj, GLint location, GLint *params)) \
    X(void, glGetShaderSourceARB, (GLhandleARB obj, GLsizei maxLength, GLsizei *length, GLcharARB *source)) \
    X(void, glBindAttribLocationARB, (GLhandleARB programObj, GLuint index, const GLcharARB *name)) \
    X(void, glGetActiveAttribARB, (GLhandleARB programObj, GLuint index, GLsizei maxLength, GLsizei *length, GLint *size, GLenum *type, GLcharARB *name)) \
    X(GLint, glGetAttribLocationARB, (GLhandleARB programObj, const GLcharARB *name)) \
    X(void, glVertexAttrib1dARB, (GLuint index, GLdouble x)) \
    X(void, glVertexAttrib1dvARB, (GLuint index, const GLdouble *v)) \
    X(void, glVertexAttrib1fARB, (GLuint index, GLfloat x)) \
    X(void, glVertexAttrib1fvARB, (GLuint index, const GLfloat *v)) \
    X(void, glVertexAttrib1sARB, (GLuint index, GLshort x)) \
    X(void, glVertexAttrib1svARB, (GLuint index, const GLshort *v)) \
    X(void, glVertexAttrib2dARB, (GLuint index, GLdouble x, GLdouble y)) \
    X(void, glVertexAttrib2dvARB, (GLuint index, const GLdouble *v)) \
    X(void, glVertexAttrib2fARB, (GLuint index, GLfloat x, GLfloat y)) \
    X(void, glVertexAttrib2fvARB, (GLuint index, const GLfloat *v)) \
    X(void, glVertexAttrib2sARB, (GLuint index, GLshort x, GLshort y)) \
    X(void, glVertexAttrib2svARB, (GLuint index, const GLshort *v)) \
    X(void, glVertexAttrib3dARB, (GLuint index, GLdouble x, GLdouble y, GLdouble z)) \
    X(void, glVertexAttrib3dvARB, (GLuint index, const GLdouble *v)) \
    X(void, glVertexAttrib3fARB, (GLuint index, GLfloat x, GLfloat y, GLfloat z)) \
    X(void, glVertexAttrib3fvARB, (GLuint index, const GLfloat *v)) \
    X(void, glVertexAttrib3sARB, (GLuint index, GLshort x, GLshort y, GLshort z)) \
    X(void, glVertexAttrib3svARB, (GLuint index, const GLshort *v)) \
    X(void, glVertexAttrib4NbvARB, (GLuint index, const GLbyte *v)) \
    X(void, glVertexAttrib4NivARB, (GLuint index, const GLint *v)) \
    X(void, glVertexAttrib4NsvARB, (GLuint index, const GLshort *v)) \
    X(void, glVertexAttrib4NubARB, (GLuint index, GLubyte x, GLubyte y, GLubyte z, GLubyte w)) \
    X(void, glVertexAttrib4NubvARB, (GLuint index, const GLubyte *v)) \
    X(void, glVertexAttrib4NuivARB, (GLuint index, const GLuint *v)) \
    X(void, glVertexAttrib4NusvARB, (GLuint index, const GLushort *v)) \
    X(void, glVertexAttrib4bvARB, (GLuint index, const GLbyte *v)) \
    X(void, glVertexAttrib4dARB, (GLuint index, GLdouble x, GLdouble y, GLdouble z, GLdouble w)) \
    X(void, glVertexAttrib4dvARB, (GLuint index, const GLdouble *v)) \
    X(void, glVertexAttrib4fARB, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w)) \
    X(void, glVertexAttrib4fvARB, (GLuint index, const GLfloat *v)) \
    X(void, glVertexAttrib4ivARB, (GLuint index, const GLint *v)) \
    X(void, glVertexAttrib4sARB, (GLuint index, GLshort x, GLshort y, GLshort z, GLshort w)) \
    X(void, glVertexAttrib4svARB, (GLuint index, const GLshort *v)) \
    X(void, glVertexAttrib4ubvARB, (GLuint index, const GLubyte *v)) \
    X(void, glVertexAttrib4uivARB, (GLuint index, const GLuint *v)) \
    X(void, glVertexAttrib4usvARB, (GLuint index, const GLushort *v)) \
    X(void, glVertexAttribPointerARB, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer)) \
    X(void, glEnableVertexAttribArrayARB, (GLuint index)) \
    X(void, glDisableVertexAttribArrayARB, (GLuint index)) \
    X(void, glGetVertexAttribdvARB, (GLuint index, GLenum pname, GLdouble *params)) \
    X(void, glGetVertexAttribfvARB, (GLuint index, GLenum pname, GLfloat *params)) \
    X(void, glGetVertexAttribivARB, (GLuint index, GLenum pname, GLint *params)) \
    X(void, glGetVertexAttribPointervARB, (GLuint index, GLenum pname, void **pointer)) \
    X(void, glPointParameterfARB, (GLenum pname, GLfloat param)) \
    X(void, glPointParameterfvARB, (GLenum pname, const GLfloat *params)) \
    X(void, glWindowPos2dARB, (GLdouble x, GLdouble y)) \
    X(void, glWindowPos2dvARB, (const GLdouble *v)) \
    X(void, glWindowPos2fARB, (GLfloat x, GLfloat y)) \
    X(void, glWindowPos2fvARB, (const GLfloat *v)) \
    X(void, glWindowPos2iARB, (GLint x, GLint y)) \
    X(void, glWindowPos2ivARB, (const GLint *v)) \
    X(void, glWindowPos2sARB, (GLshort x, GLshort y)) \
    X(void, glWindowPos2svARB, (const GLshort *v)) \
    X(void, glWindowPos3dARB, (GLdouble x, GLdouble y, GLdouble z)) \
    X(void, glWindowPos3dvARB, (const GLdouble *v)) \
    X(void, glWindowPos3fARB, (GLfloat x, GLfloat y, GLfloat z)) \
    X(void, glWindowPos3fvARB, (const GLfloat *v)) \
    X(void, glWindowPos3iARB, (GLint x, GLint y, GLint z)) \
    X(void, glWindowPos3ivARB, (const GLint *v)) \
    X(void, glWindowPos3sARB, (GLshort x, GLshort y, GLshort z)) \
    X(void, glWindowPos3svARB, (const GLshort *v)) \
    X(void, glGenQueriesARB, (GLsizei n, GLuint *ids)) \
    X(void, glDeleteQueriesARB, (GLsizei n, const GLuint *ids)) \
    X(GLboolean, glIsQueryARB, (GLuint id)) \
    X(void, glBeginQueryARB, (GLenum target, GLuint id)) \
    X(void, glEndQueryARB, (GLenum target)) \
    X(void, glGetQueryivARB, (GLenum target, GLenum pname, GLint *params)) \
    X(void, glGetQueryObjectivARB, (GLuint id, GLenum pname, GLint *params)) \
    X(void, glGetQueryObjectuivARB, (GLuint id, GLenum pname, GLuint *params)) \
    X(void, glSampleCoverageARB, (GLfloat value, GLboolean invert)) \
    X(void, glDrawBuffersARB, (GLsizei n, const GLenum *bufs)) \
    X(GLboolean, glIsRenderbufferEXT, (GLuint renderbuffer)) \
    X(void, glBindRenderbufferEXT, (GLenum target, GLuint renderbuffer)) \
    X(void, glDeleteRenderbuffersEXT, (GLsizei n, const GLuint *renderbuffers)) \
    X(void, glGenRenderbuffersEXT, (GLsizei n, GLuint *renderbuffers)) \
    X(void, glRenderbufferStorageEXT, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height)) \
    X(void, glGetRenderbufferParameterivEXT, (GLenum target, GLenum pname, GLint *params)) \
    X(GLboolean, glIsFramebufferEXT, (GLuint framebuffer)) \
    X(void, glBindFramebufferEXT, (GLenum target, GLuint framebuffer)) \
    X(void, glDeleteFramebuffersEXT, (GLsizei n, const GLuint *framebuffers)) \
    X(void, glGenFramebuffersEXT, (GLsizei n, GLuint *framebuffers)) \
    X(GLenum, glCheckFramebufferStatusEXT, (GLenum target)) \
    X(void, glFramebufferTexture1DEXT, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)) \
    X(void, glFramebufferTexture2DEXT, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)) \
    X(void, glFramebufferTexture3DEXT, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level, GLint zoffset)) \
    X(void, glFramebufferRenderbufferEXT, (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer)) \
    X(void, glGetFramebufferAttachmentParameterivEXT, (GLenum target, GLenum attachment, GLenum pname, GLint *params)) \
    X(void, glGenerateMipmapEXT, (GLenum target)) \
    X(void, glBlitFramebufferEXT, (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter)) \
    X(void, glLockArraysEXT, (GLint first, GLsizei count)) \
    X(void, glUnlockArraysEXT, (void)) \
    X(void, glBlendFuncSeparateEXT, (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha)) \
    X(void, glBlendColorEXT, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)) \
    X(void, glBlendEquationEXT, (GLenum mode)) \
    X(void, glFogCoordfEXT, (GLfloat coord)) \
    X(void, glFogCoordfvEXT, (const GLfloat *coord)) \
    X(void, glFogCoorddEXT, (GLdouble coord)) \
    X(void, glFogCoorddvEXT, (const GLdouble *coord)) \
    X(void, glFogCoordPointerEXT, (GLenum type, GLsizei stride, const void *pointer)) \
    X(void, glSecondaryColor3bEXT, (GLbyte red, GLbyte green, GLbyte blue)) \
    X(void, glSecondaryColor3bvEXT, (const GLbyte *v)) \
    X(void, glSecondaryColor3dEXT, (GLdouble red, GLdouble green, GLdouble blue)) \
    X(void, glSecondaryColor3dvEXT, (const GLdouble *v)) \
    X(void, glSecondaryColor3fEXT, (GLfloat red, GLfloat green, GLfloat blue)) \
    X(void, glSecondaryColor3fvEXT, (const GLfloat *v)) \
    X(void, glSecondaryColor3iEXT, (GLint red, GLint green, GLint blue)) \
    X(void, glSecondaryColor3ivEXT, (const GLint *v)) \
    X(void, glSecondaryColor3sEXT, (GLshort red, GLshort green, GLshort blue)) \
    X(void, glSecondaryColor3svEXT, (const GLshort *v)) \
    X(void, glSecondaryColor3ubEXT, (GLubyte red, GLubyte green, GLubyte blue)) \
    X(void, glSecondaryColor3ubvEXT, (const GLubyte *v)) \
    X(void, glSecondaryColor3uiEXT, (GLuint red, GLuint green, GLuint blue)) \
    X(void, glSecondaryColor3uivEXT, (const GLuint *v)) \
    X(void, glSecondaryColor3usEXT, (GLushort red, GLushort green, GLushort blue)) \
    X(void, glSecondaryColor3usvEXT, (const GLushort *v)) \
    X(void, glSecondaryColorPointerEXT, (GLint size, GLenum type, GLsizei stride, const void *pointer)) \
    X(void, glTexImage3DEXT, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type, const void *pixels)) \
    X(void, glTexSubImage3DEXT, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, const void *pixels)) \
    X(void, glDrawRangeElementsEXT, (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void *indices)) \
    X(void, glMultiDrawArraysEXT, (GLenum mode, const GLint *first, const GLsizei *count, GLsizei primcount)) \
    X(void, glMultiDrawElementsEXT, (GLenum mode, const GLsizei *count, GLenum type, const void *const*indices, GLsizei primcount)) \
    X(void, glActiveStencilFaceEXT, (GLenum face)) \
    X(void, glBlendEquationSeparateEXT, (GLenum modeRGB, GLenum modeAlpha)) \
    X(void, glGenQueries, (GLsizei n, GLuint *ids)) \
    X(void, glDeleteQueries, (GLsizei n, const GLuint *ids)) \
    X(GLboolean, glIsQuery, (GLuint id)) \
    X(void, glBeginQuery, (GLenum target, GLuint id)) \
    X(void, glEndQuery, (GLenum target)) \
    X(void, glGetQueryiv, (GLenum target, GLenum pname, GLint *params)) \
    X(void, glGetQueryObjectiv, (GLuint id, GLenum pname, GLint *params)) \
    X(void, glGetQueryObjectuiv, (GLuint id, GLenum pname, GLuint *params)) \
    X(void, glBindBuffer, (GLenum target, GLuint buffer)) \
    X(void, glDeleteBuffers, (GLsizei n, const GLuint *buffers)) \
    X(void, glGenBuffers, (GLsizei n, GLuint *buffers)) \
    X(GLboolean, glIsBuffer, (GLuint buffer)) \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void *data, GLenum usage)) \
    X(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void *data)) \
    X(void, glGetBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, void *data)) \
    X(void *, glMapBuffer, (GLenum target, GLenum access)) \
    X(GLboolean, glUnmapBuffer, (GLenum target)) \
    X(void, glGetBufferParameteriv, (GLenum target, GLenum pname, GLint *params)) \
    X(void, glGetBufferPointerv, (GLenum target, GLenum pname, void **params)) \
    X(void, glBlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha)) \
    X(void, glDrawBuffers, (GLsizei n, const GLenum *bufs)) \
    X(void, glStencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass)) \
    X(void, glStencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask)) \
    X(void, glStencilMaskSeparate, (GLenum face, GLuint mask)) \
    X(void, glAttachShader, (GLuint program, GLuint shader)) \
    X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar *name)) \
    X(void, glCompileShader, (GLuint shader)) \
    X(GLuint, glCreateProgram, (void)) \
    X(GLuint, glCreateShader, (GLenum type)) \
    X(void, glDeleteProgram, (GLuint program)) \
    X(void, glDeleteShader, (GLuint shader)) \
    X(void, glDetachShader, (GLuint program, GLuint shader)) \
    X(void, glDisableVertexAttribArray, (GLuint index)) \
    X(void, glEnableVertexAttribArray, (GLuint index)) \
    X(void, glGetActiveAttrib, (GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name)) \
    X(void, glGetActiveUniform, (GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name)) \
    X(void, glGetAttachedShaders, (GLuint program, GLsizei maxCount, GLsizei *count, GLuint *shaders)) \
    X(GLint, glGetAttribLocation, (GLuint program, const GLchar *name)) \
    X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint *params)) \
    X(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog)) \
    X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint *params)) \
    X(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog)) \
    X(void, glGetShaderSource, (GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *source)) \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar *name)) \
    X(void, glGetUniformfv, (GLuint program, GLint location, GLfloat *params)) \
    X(void, glGetUniformiv, (GLuint program, GLint location, GLint *params)) \
    X(void, glGetVertexAttribdv, (GLuint index, GLenum pname, GLdouble *params)) \
    X(void, glGetVertexAttribfv, (GLuint index, GLenum pname, GLfloat *params)) \
    X(void, glGetVertexAttribiv, (GLuint index, GLenum pname, GLint *params)) \
    X(void, glGetVertexAttribPointerv, (GLuint index, GLenum pname, void **pointer)) \
    X(GLboolean, glIsProgram, (GLuint program)) \
    X(GLboolean, glIsShader, (GLuint shader)) \
    X(void, glLinkProgram, (GLuint program)) \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length)) \
    X(void, glUseProgram, (GLuint program)) \
    X(void, glUniform1f, (GLint location, GLfloat v0)) \
    X(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1)) \
    X(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2)) \
    X(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3)) \
    X(void, glUniform1i, (GLint location, GLint v0)) \
    X(void, glUniform2i, (GLint location, GLint v0, GLint v1)) \
    X(void, glUniform3i, (GLint location, GLint v0, GLint v1, GLint v2)) \
    X(void, glUniform4i, (GLint location, GLint v0, GLint v1, GLint v2, GLint v3)) \
    X(void, glUniform1fv, (GLint location, GLsizei count, const GLfloat *value)) \
    X(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat *value)) \
    X(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat *value)) \
    X(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat *value)) \
    X(void, glUniform1iv, (GLint location, GLsizei count, const GLint *value)) \
    X(void, glUniform2iv, (GLint location, GLsizei count, const GLint *value)) \
    X(void, glUniform3iv, (GLint location, GLsizei count, const GLint *value)) \
    X(void, glUniform4iv, (GLint location, GLsizei count, const GLint *value)) \
    X(void, glUniformMatrix2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value)) \
    X(void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value)) \
    X(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value)) \
    X(void, glValidateProgram, (GLuint program)) \
    X(void, glVertexAttrib1d, (GLuint index, GLdouble x)) \
    X(void, glVertexAttrib1dv, (GLuint index, const GLdouble *v)) \
    X(void, glVertexAttrib1f, (GLuint index, GLfloat x)) \
    X(void, glVertexAttrib1fv, (GLuint index, const GLfloat *v)) \
    X(void, glVertexAttrib1s, (GLuint index, GLshort x)) \
    X(void, glVertexAttrib1sv, (GLuint index, const GLshort *v)) \
    X(void, glVertexAttrib2d, (GLuint index, GLdouble x, GLdouble y)) \
    X(void, glVertexAttrib2dv, (GLuint index, const GLdouble *v)) \
    X(void, glVertexAttrib2f, (GLuint index, GLfloat x, GLfloat y)) \
    X(void, glVertexAttrib2fv, (GLuint index, const GLfloat *v)) \
    X(void, glVertexAttrib2s, (GLuint index, GLshort x, GLshort y)) \
    X(void, glVertexAttrib2sv, (GLuint index, const GLshort *v)) \
    X(void, glVertexAttrib3d, (GLuint index, GLdouble x, GLdouble y, GLdouble z)) \
    X(void, glVertexAttrib3dv, (GLuint index, const GLdouble *v)) \
    X(void, glVertexAttrib3f, (GLuint index, GLfloat x, GLfloat y, GLfloat z)) \
    X(void, glVertexAttrib3fv, (GLuint index, const GLfloat *v)) \
    X(void, glVertexAttrib3s, (GLuint index, GLshort x, GLshort y, GLshort z)) \
    X(void, glVertexAttrib3sv, (GLuint index, const GLshort *v)) \
    X(void, glVertexAttrib4Nbv, (GLuint index, const GLbyte *v)) \
    X(void, glVertexAttrib4Niv, (GLuint index, const GLint *v)) \
    X(void, glVertexAttrib4Nsv, (GLuint index, const GLshort *v)) \
    X(void, glVertexAttrib4Nub, (GLuint index, GLubyte x, GLubyte y, GLubyte z, GLubyte w)) \
    X(void, glVertexAttrib4Nubv, (GLuint index, const GLubyte *v)) \
    X(void, glVertexAttrib4Nuiv, (GLuint index, const GLuint *v)) \
    X(void, glVertexAttrib4Nusv, (GLuint index, const GLushort *v)) \
    X(void, glVertexAttrib4bv, (GLuint index, const GLbyte *v)) \
    X(void, glVertexAttrib4d, (GLuint index, GLdouble x, GLdouble y, GLdouble z, GLdouble w)) \
    X(void, glVertexAttrib4dv, (GLuint index, const GLdouble *v)) \
    X(void, glVertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w)) \
    X(void, glVertexAttrib4fv, (GLuint index, const GLfloat *v)) \
    X(void, glVertexAttrib4iv, (GLuint index, const GLint *v)) \
    X(void, glVertexAttrib4s, (GLuint index, GLshort x, GLshort y, GLshort z, GLshort w)) \
    X(void, glVertexAttrib4sv, (GLuint index, const GLshort *v)) \
    X(void, glVertexAttrib4ubv, (GLuint index, const GLubyte *v)) \
    X(void, glVertexAttrib4uiv, (GLuint index, const GLuint *v)) \
    X(void, glVertexAttrib4usv, (GLuint index, const GLushort *v)) \
    X(void, glVertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer)) \
    X(void, glUniformMatrix2x3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value)) \
    X(void, glUniformMatrix3x2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value)) \
    X(void, glUniformMatrix2x4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value)) \
    X(void, glUniformMatrix4x2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value)) \
    X(void, glUniformMatrix3x4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value)) \
    X(void, glUniformMatrix4x3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value)) \
    X(void, glColorMaski, (GLuint index, GLboolean r, GLboolean g, GLboolean b, GLboolean a)) \
    X(void, glGetBooleani_v, (GLenum target, GLuint index, GLboolean *data)) \
    X(void, glGetIntegeri_v, (GLenum target, GLuint index, GLint *data)) \
    X(void, glEnablei, (GLenum target, GLuint index)) \
    X(void, glDisablei, (GLenum target, GLuint index)) \
    X(GLboolean, glIsEnabledi, (GLenum target, GLuint index)) \
    X(void, glBeginTransformFeedback, (GLenum primitiveMode)) \
    X(void, glEndTransformFeedback, (void)) \
    X(void, glBindBufferRange, (GLenum target, GLuint index, GLuint buffer, GLintptr offset, GLsizeiptr size)) \
    X(void, glBindBufferBase, (GLenum target, GLuint index, GLuint buffer)) \
    X(void, glTransformFeedbackVaryings, (GLuint program, GLsizei count, const GLchar *const*varyings, GLenum bufferMode)) \
    X(void, glGetTransformFeedbackVarying, (GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLsizei *size, GLenum *type, GLchar *name)) \
    X(void, glClampColor, (GLenum target, GLenum clamp)) \
    X(void, glBeginConditionalRender, (GLuint id, GLenum mode)) \
    X(void, glEndConditionalRender, (void)) \
    X(void, glVertexAttribIPointer, (GLuint index, GLint size, GLenum type, GLsizei stride, const void *pointer)) \
    X(void, glGetVertexAttribIiv, (GLuint index, GLenum pname, GLint *params)) \
    X(void, glGetVertexAttribIuiv, (GLuint index, GLenum pname, GLuint *params)) \
    X(void, glVertexAttribI1i, (GLuint index, GLint x)) \
    X(void, glVertexAttribI2i, (GLuint index, GLint x, GLint y)) \
    X(void, glVertexAttribI3i, (GLuint index, GLint x, GLint y, GLint z)) \
    X(void, glVertexAttribI4i, (GLuint index, GLint x, GLint y, GLint z, GLint w)) \
    X(void, glVertexAttribI1ui, (GLuint index, GLuint x)) \
    X(void, glVertexAttribI2ui, (GLuint index, GLuint x, GLuint y)) \
    X(void, glVertexAttribI3ui, (GLuint index, GLuint x, GLuint y, GLuint z)) \
    X(void, glVertexAttribI4ui, (GLuint index, GLuint x, GLuint y, GLuint z, GLuint w)) \
    X(void, glVertexAttribI1iv, (GLuint index, const GLint *v)) \
    X(void, glVertexAttribI2iv, (GLuint index, const GLint *v)) \
    X(void, glVertexAttribI3iv, (GLuint index, const GLint *v)) \
    X(void, glVertexAttribI4iv, (GLuint index, const GLint *v)) \
    X(void, glVertexAttribI1uiv, (GLuint index, const GLuint *v)) \
    X(void, glVertexAttribI2uiv, (GLuint index, const GLuint *v)) \
    X(void, glVertexAttribI3uiv, (GLuint index, const GLuint *v)) \
    X(void, glVertexAttribI4uiv, (GLuint index, const GLuint *v)) \
    X(void, glVertexAttribI4bv, (GLuint index, const GLbyte *v)) \
    X(void, glVertexAttribI4sv, (GLuint index, const GLshort *v)) \
    X(void, glVertexAttribI4ubv, (GLuint index, const GLubyte *v)) \
    X(void, glVertexAttribI4usv, (GLuint index, const GLushort *v)) \
    X(void, glGetUniformuiv, (GLuint program, GLint location, GLuint *params)) \
    X(void, glBindFragDataLocation, (GLuint program, GLuint color, const GLchar *name)) \
    X(GLint, glGetFragDataLocation, (GLuint program, const GLchar *name)) \
    X(void, glUniform1ui, (GLint location, GLuint v0)) \
    X(void, glUniform2ui, (GLint location, GLuint v0, GLuint v1)) \
    X(void, glUniform3ui, (GLint location, GLuint v0, GLuint v1, GLuint v2)) \
    X(void, glUniform4ui, (GLint location, GLuint v0, GLuint v1, GLuint v2, GLuint v3)) \
    X(void, glUniform1uiv, (GLint location, GLsizei count, const GLuint *value)) \
    X(void, glUniform2uiv, (GLint location, GLsizei count, const GLuint *value)) \
    X(void, glUniform3uiv, (GLint location, GLsizei count, const GLuint *value)) \
    X(void, glUniform4uiv, (GLint location, GLsizei count, const GLuint *value)) \
    X(void, glTexParameterIiv, (GLenum target, GLenum pname, const GLint *params)) \
    X(void, glTexParameterIuiv, (GLenum target, GLenum pname, const GLuint *params)) \
    X(void, glGetTexParameterIiv, (GLenum target, GLenum pname, GLint *params)) \
    X(void, glGetTexParameterIuiv, (GLenum target, GLenum pname, GLuint *params)) \
    X(void, glClearBufferiv, (GLenum buffer, GLint drawbuffer, const GLint *value)) \
    X(void, glClearBufferuiv, (GLenum buffer, GLint drawbuffer, const GLuint *value)) \
    X(void, glClearBufferfv, (GLenum buffer, GLint drawbuffer, const GLfloat *value)) \
    X(void, glClearBufferfi, (GLenum buffer, GLint drawbuffer, GLfloat depth, GLint stencil)) \
    X(const GLubyte *, glGetStringi, (GLenum name, GLuint index)) \
    X(GLboolean, glIsRenderbuffer, (GLuint renderbuffer)) \
    X(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer)) \
    X(void, glDeleteRenderbuffers, (GLsizei n, const GLuint *renderbuffers)) \
    X(void, glGenRenderbuffers, (GLsizei n, GLuint *renderbuffers)) \
    X(void, glRenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height)) \
    X(void, glGetRenderbufferParameteriv, (GLenum target, GLenum pname, GLint *params)) \
    X(GLboolean, glIsFramebuffer, (GLuint framebuffer)) \
    X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer)) \
    X(void, glDeleteFramebuffers, (GLsizei n, const GLuint *framebuffers)) \
    X(void, glGenFramebuffers, (GLsizei n, GLuint *framebuffers)) \
    X(GLenum, glCheckFramebufferStatus, (GLenum target)) \
    X(void, glFramebufferTexture1D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)) \
    X(void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)) \
    X(void, glFramebufferTexture3D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level, GLint zoffset)) \
    X(void, glFramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer)) \
    X(void, glGetFramebufferAttachmentParameteriv, (GLenum target, GLenum attachment, GLenum pname, GLint *params)) \
    X(void, glGenerateMipmap, (GLenum target)) \
    X(void, glBlitFramebuffer, (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter)) \
    X(void, glRenderbufferStorageMultisample, (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height)) \
    X(void, glFramebufferTextureLayer, (GLenum target, GLenum attachment, GLuint texture, GLint level, GLint layer)) \
    X(void *, glMapBufferRange, (GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)) \
    X(void, glFlushMappedBufferRange, (GLenum target, GLintptr offset, GLsizeiptr length)) \
    X(void, glBindVertexArray, (GLuint array)) \
    X(void, glDeleteVertexArrays, (GLsizei n, const GLuint *arrays)) \
    X(void, glGenVertexArrays, (GLsizei n, GLuint *arrays)) \
    X(GLboolean, glIsVertexArray, (GLuint array)) \
    /* end of list */

// GLU 1.3 (bound from the system GLU library).
#define GLU_FUNCTIONS(X) \
    X(void, gluBeginCurve, (GLUnurbs* nurb)) \
    X(void, gluBeginPolygon, (GLUtesselator* tess)) \
    X(void, gluBeginSurface, (GLUnurbs* nurb)) \
    X(void, gluBeginTrim, (GLUnurbs* nurb)) \
    X(GLint, gluBuild1DMipmapLevels, (GLenum target, GLint internalFormat, GLsizei width, GLenum format, GLenum type, GLint level, GLint base, GLint max, const void *data)) \
    X(GLint, gluBuild1DMipmaps, (GLenum target, GLint internalFormat, GLsizei width, GLenum format, GLenum type, const void *data)) \
    X(GLint, gluBuild2DMipmapLevels, (GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type, GLint level, GLint base, GLint max, const void *data)) \
    X(GLint, gluBuild2DMipmaps, (GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *data)) \
    X(GLint, gluBuild3DMipmapLevels, (GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, GLint level, GLint base, GLint max, const void *data)) \
    X(GLint, gluBuild3DMipmaps, (GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, const void *data)) \
    X(GLboolean, gluCheckExtension, (const GLubyte *extName, const GLubyte *extString)) \
    X(void, gluCylinder, (GLUquadric* quad, GLdouble base, GLdouble top, GLdouble height, GLint slices, GLint stacks)) \
    X(void, gluDeleteNurbsRenderer, (GLUnurbs* nurb)) \
    X(void, gluDeleteQuadric, (GLUquadric* quad)) \
    X(void, gluDeleteTess, (GLUtesselator* tess)) \
    X(void, gluDisk, (GLUquadric* quad, GLdouble inner, GLdouble outer, GLint slices, GLint loops)) \
    X(void, gluEndCurve, (GLUnurbs* nurb)) \
    X(void, gluEndPolygon, (GLUtesselator* tess)) \
    X(void, gluEndSurface, (GLUnurbs* nurb)) \
    X(void, gluEndTrim, (GLUnurbs* nurb)) \
    X(const GLubyte *, gluErrorString, (GLenum error)) \
    X(void, gluGetNurbsProperty, (GLUnurbs* nurb, GLenum property, GLfloat* data)) \
    X(const GLubyte *, gluGetString, (GLenum name)) \
    X(void, gluGetTessProperty, (GLUtesselator* tess, GLenum which, GLdouble* data)) \
    X(void, gluLoadSamplingMatrices, (GLUnurbs* nurb, const GLfloat *model, const GLfloat *perspective, const GLint *view)) \
    X(void, gluLookAt, (GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ)) \
    X(GLUnurbs*, gluNewNurbsRenderer, (void)) \
    X(GLUquadric*, gluNewQuadric, (void)) \
    X(GLUtesselator*, gluNewTess, (void)) \
    X(void, gluNextContour, (GLUtesselator* tess, GLenum type)) \
    X(void, gluNurbsCallback, (GLUnurbs* nurb, GLenum which, _GLUfuncptr CallBackFunc)) \
    X(void, gluNurbsCallbackData, (GLUnurbs* nurb, GLvoid* userData)) \
    X(void, gluNurbsCallbackDataEXT, (GLUnurbs* nurb, GLvoid* userData)) \
    X(void, gluNurbsCurve, (GLUnurbs* nurb, GLint knotCount, GLfloat *knots, GLint stride, GLfloat *control, GLint order, GLenum type)) \
    X(void, gluNurbsProperty, (GLUnurbs* nurb, GLenum property, GLfloat value)) \
    X(void, gluNurbsSurface, (GLUnurbs* nurb, GLint sKnotCount, GLfloat* sKnots, GLint tKnotCount, GLfloat* tKnots, GLint sStride, GLint tStride, GLfloat* control, GLint sOrder, GLint tOrder, GLenum type)) \
    X(void, gluOrtho2D, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top)) \
    X(void, gluPartialDisk, (GLUquadric* quad, GLdouble inner, GLdouble outer, GLint slices, GLint loops, GLdouble start, GLdouble sweep)) \
    X(void, gluPerspective, (GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)) \
    X(void, gluPickMatrix, (GLdouble x, GLdouble y, GLdouble delX, GLdouble delY, GLint *viewport)) \
    X(GLint, gluProject, (GLdouble objX, GLdouble objY, GLdouble objZ, const GLdouble *model, const GLdouble *proj, const GLint *view, GLdouble* winX, GLdouble* winY, GLdouble* winZ)) \
    X(void, gluPwlCurve, (GLUnurbs* nurb, GLint count, GLfloat* data, GLint stride, GLenum type)) \
    X(void, gluQuadricCallback, (GLUquadric* quad, GLenum which, _GLUfuncptr CallBackFunc)) \
    X(void, gluQuadricDrawStyle, (GLUquadric* quad, GLenum draw)) \
    X(void, gluQuadricNormals, (GLUquadric* quad, GLenum normal)) \
    X(void, gluQuadricOrientation, (GLUquadric* quad, GLenum orientation)) \
    X(void, gluQuadricTexture, (GLUquadric* quad, GLboolean texture)) \
    X(GLint, gluScaleImage, (GLenum format, GLsizei wIn, GLsizei hIn, GLenum typeIn, const void *dataIn, GLsizei wOut, GLsizei hOut, GLenum typeOut, GLvoid* dataOut)) \
    X(void, gluSphere, (GLUquadric* quad, GLdouble radius, GLint slices, GLint stacks)) \
    X(void, gluTessBeginContour, (GLUtesselator* tess)) \
    X(void, gluTessBeginPolygon, (GLUtesselator* tess, GLvoid* data)) \
    X(void, gluTessCallback, (GLUtesselator* tess, GLenum which, _GLUfuncptr CallBackFunc)) \
    X(void, gluTessEndContour, (GLUtesselator* tess)) \
    X(void, gluTessEndPolygon, (GLUtesselator* tess)) \
    X(void, gluTessNormal, (GLUtesselator* tess, GLdouble valueX, GLdouble valueY, GLdouble valueZ)) \
    X(void, gluTessProperty, (GLUtesselator* tess, GLenum which, GLdouble data)) \
    X(void, gluTessVertex, (GLUtesselator* tess, GLdouble *location, GLvoid* data)) \
    X(GLint, gluUnProject, (GLdouble winX, GLdouble winY, GLdouble winZ, const GLdouble *model, const GLdouble *proj, const GLint *view, GLdouble* objX, GLdouble* objY, GLdouble* objZ)) \
    X(GLint, gluUnProject4, (GLdouble winX, GLdouble winY, GLdouble winZ, GLdouble clipW, const GLdouble *model, const GLdouble *proj, const GLint *view, GLdouble nearVal, GLdouble farVal, GLdouble* objX, GLdouble* objY, GLdouble* objZ, GLdouble* objW)) \
    /* end of list */
// clang-format on
