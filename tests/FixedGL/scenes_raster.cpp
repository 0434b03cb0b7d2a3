// Per-fragment state: alpha test, blending, depth functions, stencil shadow volumes, copies of the
// framebuffer into textures as the blur does, culling, scissor and colour mask, and the attribute
// stacks.
#include "scenes.h"

namespace fgltest {

namespace {

// A quad whose alpha runs from 0 on the left to 1 on the right, red to green.
void alphaRamp(const GLApi& g) {
    g.glBegin(GL_QUADS);
    g.glColor4f(1, 0, 0, 0);
    g.glVertex2f(-0.9f, -0.9f);
    g.glColor4f(0, 1, 0, 1);
    g.glVertex2f(0.9f, -0.9f);
    g.glColor4f(0, 1, 1, 1);
    g.glVertex2f(0.9f, 0.9f);
    g.glColor4f(1, 0, 1, 0);
    g.glVertex2f(-0.9f, 0.9f);
    g.glEnd();
}

// Stripes under what a scene draws, so that a scene that draws nothing still shows a picture.
void stripes(const GLApi& g) {
    for (int i = 0; i < 4; ++i) {
        g.glColor4f(0.25f * float(i), 0.8f - 0.2f * float(i), 0.5f, 0.5f);
        DrawQuad(g, -1.0f + 0.5f * float(i), -1, -0.5f + 0.5f * float(i), 1);
    }
}

template <GLenum Func> void alphaTest(const GLApi& g) {
    StartFlat(g);
    stripes(g);
    g.glEnable(GL_ALPHA_TEST);
    g.glAlphaFunc(Func, Func == GL_EQUAL || Func == GL_NOTEQUAL ? 1.0f : 0.45f);
    alphaRamp(g);
}

template <GLenum Src, GLenum Dst> void blend(const GLApi& g) {
    StartFlat(g);
    stripes(g);
    g.glEnable(GL_BLEND);
    g.glBlendFunc(Src, Dst);
    alphaRamp(g);
}

template <GLenum Func> void depthFunc(const GLApi& g) {
    StartFlat(g);
    g.glEnable(GL_DEPTH_TEST);
    g.glDepthFunc(GL_LESS);
    g.glColor3f(0.2f, 0.4f, 1.0f);
    DrawQuad(g, -0.8f, -0.8f, 0.4f, 0.4f, 0.0f);
    g.glDepthFunc(Func);
    // A slanted quad crossing the first: in front on the left, behind on the right.
    g.glBegin(GL_QUADS);
    g.glColor3f(1.0f, 0.6f, 0.1f);
    g.glVertex3f(-0.4f, -0.4f, 0.6f);
    g.glVertex3f(0.8f, -0.4f, -0.6f);
    g.glVertex3f(0.8f, 0.8f, -0.6f);
    g.glVertex3f(-0.4f, 0.8f, 0.6f);
    g.glEnd();
}

void depthMaskOff(const GLApi& g) {
    StartFlat(g);
    g.glEnable(GL_DEPTH_TEST);
    g.glColor3f(0.2f, 0.4f, 1.0f);
    g.glDepthMask(GL_FALSE);
    DrawQuad(g, -0.8f, -0.8f, 0.4f, 0.4f, 0.5f);
    g.glDepthMask(GL_TRUE);
    g.glColor3f(1.0f, 0.6f, 0.1f);
    DrawQuad(g, -0.4f, -0.4f, 0.8f, 0.8f, -0.5f);
    g.glColor3f(0.3f, 1.0f, 0.3f);
    DrawQuad(g, -0.6f, -0.6f, 0.6f, 0.6f, 0.0f);
}

// A box over a floor and the stencil shadow of the box's top: the volume drawn front faces
// incrementing and back faces decrementing with depth writes and colour off, as the player does,
// then a dark quad where the stencil is not zero.
void stencilShadow(const GLApi& g) {
    StartPerspective(g);
    g.glEnable(GL_DEPTH_TEST);
    const Mesh floor = MakeGrid(8, 3, -1);
    g.glColor3f(0.7f, 0.7f, 0.6f);
    DrawMeshImmediate(g, floor);
    g.glColor3f(0.8f, 0.2f, 0.2f);
    DrawQuad(g, -0.5f, -0.5f, 0.5f, 0.5f, 0.3f);
    // The volume of that quad away from a light above: its four sides and both caps.
    const float t[4][3] = {
        {-0.5f, -0.5f, 0.3f}, {0.5f, -0.5f, 0.3f}, {0.5f, 0.5f, 0.3f}, {-0.5f, 0.5f, 0.3f}};
    float b[4][3];
    for (int i = 0; i < 4; ++i)
        b[i][0] = t[i][0] * 2.2f + 0.4f, b[i][1] = t[i][1] * 2.2f + 0.3f, b[i][2] = -1.6f;
    std::vector<float> v;
    std::vector<uint32_t> idx;
    auto quad = [&](const float* a, const float* c, const float* d, const float* e) {
        const uint32_t base = uint32_t(v.size() / 3);
        for (const float* p : {a, c, d, e})
            v.insert(v.end(), {p[0], p[1], p[2]});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    for (int i = 0; i < 4; ++i)
        quad(t[i], b[i], b[(i + 1) % 4], t[(i + 1) % 4]);
    quad(t[0], t[1], t[2], t[3]);
    quad(b[3], b[2], b[1], b[0]);
    GLuint buffers[2];
    g.glGenBuffersARB(2, buffers);
    g.glBindBufferARB(GL_ARRAY_BUFFER, buffers[0]);
    g.glBufferDataARB(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * 4), v.data(), GL_DYNAMIC_DRAW);
    g.glEnableClientState(GL_VERTEX_ARRAY);
    g.glVertexPointer(3, GL_FLOAT, 12, nullptr);
    g.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    g.glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    g.glEnable(GL_CULL_FACE);
    g.glEnable(GL_STENCIL_TEST);
    g.glDepthMask(GL_FALSE);
    g.glDepthFunc(GL_LEQUAL);
    g.glStencilFunc(GL_ALWAYS, 0, ~0u);
    g.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    g.glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    g.glCullFace(GL_BACK);
    g.glDrawElements(GL_TRIANGLES, GLsizei(idx.size()), GL_UNSIGNED_INT, nullptr);
    g.glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    g.glCullFace(GL_FRONT);
    g.glDrawElements(GL_TRIANGLES, GLsizei(idx.size()), GL_UNSIGNED_INT, nullptr);
    g.glDisableClientState(GL_VERTEX_ARRAY);
    g.glBindBufferARB(GL_ARRAY_BUFFER, 0);
    g.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, 0);
    g.glCullFace(GL_BACK);
    g.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    g.glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    g.glDepthMask(GL_TRUE);
    // The shadow: a full-screen dark quad where the stencil is set.
    g.glStencilFunc(GL_NOTEQUAL, 0, ~0u);
    g.glDisable(GL_DEPTH_TEST);
    g.glDisable(GL_CULL_FACE);
    g.glMatrixMode(GL_PROJECTION);
    g.glLoadIdentity();
    g.glMatrixMode(GL_MODELVIEW);
    g.glLoadIdentity();
    g.glEnable(GL_BLEND);
    g.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g.glColor4f(0, 0, 0, 0.6f);
    DrawQuad(g, -1, -1, 1, 1);
    g.glDisable(GL_STENCIL_TEST);
    g.glDeleteBuffersARB(2, buffers);
}

// The blur's way: the picture copied into a texture (glCopyTexImage2D the first time, then
// glCopyTexSubImage2D into the same storage when its level 0 already has that size and an RGB
// format) and drawn back as three shifted copies added at a third each.
void copyBlur(const GLApi& g) {
    StartFlat(g);
    for (int i = 0; i < 5; ++i) {
        g.glColor3f(1.0f - 0.2f * float(i), 0.2f * float(i), 0.5f);
        DrawQuad(g, -0.8f + 0.3f * float(i), -0.7f + 0.1f * float(i), -0.5f + 0.3f * float(i), 0.5f);
    }
    GLuint t = 0;
    g.glGenTextures(1, &t);
    g.glBindTexture(GL_TEXTURE_2D, t);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    for (int pass = 0; pass < 2; ++pass) {
        GLint tw = -1, th = -1, format = 0;
        g.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
        g.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
        g.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        const bool rgb = format == GL_RGB || format == GL_RGB8 || format == 3;
        if (tw == kPictureSize && th == kPictureSize && rgb)
            g.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kPictureSize, kPictureSize);
        else
            g.glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, kPictureSize, kPictureSize, 0);
        g.glClearColor(0, 0, 0, 0);
        g.glClear(GL_COLOR_BUFFER_BIT);
        g.glEnable(GL_TEXTURE_2D);
        g.glEnable(GL_BLEND);
        g.glBlendFunc(GL_ONE, GL_ONE);
        g.glColor3f(0.33f, 0.33f, 0.33f);
        for (int i = -1; i <= 1; ++i) {
            const float d = 0.04f * float(i);
            pass == 0 ? DrawQuad(g, -1 + d, -1, 1 + d, 1) : DrawQuad(g, -1, -1 + d, 1, 1 + d);
        }
        g.glDisable(GL_BLEND);
        g.glDisable(GL_TEXTURE_2D);
    }
    g.glDeleteTextures(1, &t);
}

void cullFaces(const GLApi& g) {
    StartFlat(g);
    g.glEnable(GL_CULL_FACE);
    g.glCullFace(GL_FRONT);
    g.glColor3f(1, 0.3f, 0.3f);
    DrawQuad(g, -0.9f, -0.9f, -0.1f, -0.1f); // counter-clockwise: culled
    DrawQuad(g, 0.9f, -0.9f, 0.1f, -0.1f);   // clockwise: drawn
    g.glCullFace(GL_BACK);
    g.glFrontFace(GL_CW);
    g.glColor3f(0.3f, 1, 0.3f);
    DrawQuad(g, -0.9f, 0.1f, -0.1f, 0.9f); // back face under GL_CW: culled
    DrawQuad(g, 0.9f, 0.1f, 0.1f, 0.9f);   // drawn
}

void scissorAndColorMask(const GLApi& g) {
    StartFlat(g);
    g.glEnable(GL_SCISSOR_TEST);
    g.glScissor(20, 30, 70, 50);
    g.glClearColor(0.9f, 0.9f, 0.2f, 1);
    g.glClear(GL_COLOR_BUFFER_BIT);
    g.glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    g.glColor3f(0.2f, 0.8f, 0.9f);
    DrawQuad(g, -0.9f, -0.9f, 0.3f, 0.3f);
    g.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    g.glDisable(GL_SCISSOR_TEST);
    g.glViewport(64, 0, 64, 64);
    g.glColor3f(1, 0.5f, 0);
    DrawQuad(g, -0.5f, -0.5f, 0.9f, 0.9f);
    g.glViewport(0, 0, kPictureSize, kPictureSize);
}

// State changed between glPushAttrib and glPopAttrib must not show in the draw after the pop.
void pushPopAttrib(const GLApi& g) {
    StartFlat(g);
    g.glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT |
                   GL_TEXTURE_BIT | GL_CURRENT_BIT | GL_FOG_BIT | GL_VIEWPORT_BIT | GL_TRANSFORM_BIT);
    g.glEnable(GL_BLEND);
    g.glBlendFunc(GL_ONE, GL_ONE);
    g.glEnable(GL_LIGHTING);
    g.glEnable(GL_FOG);
    g.glEnable(GL_ALPHA_TEST);
    g.glAlphaFunc(GL_GREATER, 0.9f);
    g.glEnable(GL_TEXTURE_2D);
    g.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    g.glColor3f(1, 0, 0);
    g.glShadeModel(GL_FLAT);
    g.glViewport(0, 0, 10, 10);
    g.glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
    g.glMatrixMode(GL_PROJECTION);
    g.glPopAttrib();
    // Back to the state of StartFlat: the matrix mode is the model-view again.
    g.glTranslatef(0.1f, 0.1f, 0);
    g.glBegin(GL_TRIANGLES);
    g.glVertex2f(-0.8f, -0.8f);
    g.glColor4f(0.2f, 0.9f, 0.4f, 0.3f);
    g.glVertex2f(0.7f, -0.6f);
    g.glColor4f(0.2f, 0.3f, 0.9f, 0.6f);
    g.glVertex2f(0.0f, 0.8f);
    g.glEnd();
    g.glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    const float p[6] = {-0.9f, 0.9f, -0.5f, 0.9f, -0.7f, 0.5f};
    g.glEnableClientState(GL_VERTEX_ARRAY);
    g.glEnableClientState(GL_COLOR_ARRAY);
    g.glVertexPointer(2, GL_FLOAT, 0, p);
    g.glPopClientAttrib();
    // The colour array is off again: the triangle takes the current colour.
    g.glEnableClientState(GL_VERTEX_ARRAY);
    g.glVertexPointer(2, GL_FLOAT, 0, p);
    g.glDrawArrays(GL_TRIANGLES, 0, 3);
    g.glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace

void AddRasterScenes(std::vector<Scene>& out) {
    out.insert(out.end(), {
                              {"alpha_never", alphaTest<GL_NEVER>},
                              {"alpha_less", alphaTest<GL_LESS>},
                              {"alpha_equal", alphaTest<GL_EQUAL>},
                              {"alpha_lequal", alphaTest<GL_LEQUAL>},
                              {"alpha_greater", alphaTest<GL_GREATER>},
                              {"alpha_notequal", alphaTest<GL_NOTEQUAL>},
                              {"alpha_gequal", alphaTest<GL_GEQUAL>},
                              {"alpha_always", alphaTest<GL_ALWAYS>},
                              {"blend_one_one", blend<GL_ONE, GL_ONE>},
                              {"blend_src_alpha", blend<GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA>},
                              {"blend_inverse_src_alpha", blend<GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA>},
                              {"blend_src_colour", blend<GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR>},
                              {"blend_dst_colour", blend<GL_DST_COLOR, GL_ZERO>},
                              {"blend_dst_alpha", blend<GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA>},
                              {"depth_never", depthFunc<GL_NEVER>},
                              {"depth_less", depthFunc<GL_LESS>},
                              {"depth_equal", depthFunc<GL_EQUAL>},
                              {"depth_lequal", depthFunc<GL_LEQUAL>},
                              {"depth_greater", depthFunc<GL_GREATER>},
                              {"depth_notequal", depthFunc<GL_NOTEQUAL>},
                              {"depth_gequal", depthFunc<GL_GEQUAL>},
                              {"depth_always", depthFunc<GL_ALWAYS>},
                              {"depth_mask_off", depthMaskOff},
                              {"stencil_shadow_volume", stencilShadow},
                              {"copy_texture_blur", copyBlur},
                              {"cull_front_and_back", cullFaces},
                              {"scissor_colour_mask_viewport", scissorAndColorMask},
                              {"push_pop_attrib", pushPopAttrib},
                          });
}

} // namespace fgltest
