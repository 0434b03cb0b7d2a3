// Primitive kinds through glBegin/glEnd and through client arrays and buffer objects.
#include "scenes.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace fgltest {

namespace {

// Draws the primitive kinds, first through glBegin and glEnd, then from client arrays and buffer
// objects. Scene functions clear and set a camera with StartFlat or StartPerspective, send their
// vertices, and switch off the client arrays they enabled. colorAt gives neighbouring vertices
// different colours, so interpolation and the choice of the flat-shading vertex show in the
// picture. A Scene holds a plain function pointer taking only the GLApi, so small wrappers fix the
// shade model or colour source before AddGeometryScenes pairs functions with names.
void colorAt(const GLApi& g, int i) {
    static const float kColors[8][3] = {{1, 0.2f, 0.2f}, {0.2f, 1, 0.2f}, {0.2f, 0.3f, 1}, {1, 1, 0.2f},
                                        {1, 0.2f, 1},    {0.2f, 1, 1},    {1, 0.6f, 0.1f}, {0.6f, 0.4f, 1}};
    // The index must not be negative and wraps at eight: the quad strip's last vertex asks for 11
    // and gets entry 3.
    g.glColor3f(kColors[i % 8][0], kColors[i % 8][1], kColors[i % 8][2]);
}

void trianglesSmooth(const GLApi& g) {
    StartFlat(g);
    g.glBegin(GL_TRIANGLES);
    for (int t = 0; t < 3; ++t) {
        // Offsets -0.8, -0.25 and 0.3 with triangles 0.5 wide leave a gap of 0.05, so no triangle
        // overlaps the next.
        const float ox = -0.8f + 0.55f * float(t);
        colorAt(g, t);
        g.glVertex2f(ox, -0.7f);
        colorAt(g, t + 1);
        g.glVertex2f(ox + 0.5f, -0.6f + 0.1f * float(t));
        colorAt(g, t + 2);
        g.glVertex2f(ox + 0.2f, 0.8f);
    }
    g.glEnd();
}

// Four different corner colours make the result depend on how a quad is split when smooth, and on
// which vertex supplies the colour when flat. Flat shading takes a quad's last vertex, so quad 0
// gets colour 3.
void quads(const GLApi& g, GLenum shade) {
    StartFlat(g);
    g.glShadeModel(shade);
    g.glBegin(GL_QUADS);
    for (int q = 0; q < 4; ++q) {
        // Odd quads sit 0.7 higher. The corners are uneven on purpose of shape: no side is
        // axis-aligned, so each quad is a general quadrilateral.
        const float ox = -0.9f + 0.45f * float(q), oy = q % 2 ? -0.1f : -0.8f;
        colorAt(g, q);
        g.glVertex2f(ox, oy);
        colorAt(g, q + 1);
        g.glVertex2f(ox + 0.4f, oy + 0.05f);
        colorAt(g, q + 2);
        g.glVertex2f(ox + 0.35f, oy + 0.8f);
        colorAt(g, q + 3);
        g.glVertex2f(ox - 0.02f, oy + 0.7f);
    }
    g.glEnd();
}

void quadsSmooth(const GLApi& g) {
    quads(g, GL_SMOOTH);
}
void quadsFlat(const GLApi& g) {
    quads(g, GL_FLAT);
}

void quadStrip(const GLApi& g, GLenum shade) {
    StartFlat(g);
    g.glShadeModel(shade);
    g.glBegin(GL_QUAD_STRIP);
    // Twelve vertices make five quads. Quad i joins vertices 2i, 2i + 1, 2i + 3 and 2i + 2, and
    // when flat takes its colour from vertex 2i + 3, so the first quad shows colour 3.
    for (int i = 0; i < 6; ++i) {
        const float x = -0.9f + 0.35f * float(i);
        colorAt(g, 2 * i);
        g.glVertex2f(x, -0.6f + 0.1f * float(i % 2));
        colorAt(g, 2 * i + 1);
        g.glVertex2f(x, 0.6f);
    }
    g.glEnd();
}

// Flat shading takes a polygon's colour from its first vertex, unlike the strips, fans and quads,
// which use the last vertex of each piece. The flat heptagon is therefore all colour 0.
void polygon(const GLApi& g, GLenum shade) {
    StartFlat(g);
    g.glShadeModel(shade);
    g.glBegin(GL_POLYGON);
    for (int i = 0; i < 7; ++i) {
        const double a = i * 2 * 3.14159265358979323846 / 7;
        colorAt(g, i);
        g.glVertex2f(float(0.85 * std::cos(a)), float(0.85 * std::sin(a)));
    }
    g.glEnd();
}

void quadStripSmooth(const GLApi& g) {
    quadStrip(g, GL_SMOOTH);
}
void quadStripFlat(const GLApi& g) {
    quadStrip(g, GL_FLAT);
}
void polygonSmooth(const GLApi& g) {
    polygon(g, GL_SMOOTH);
}
void polygonFlat(const GLApi& g) {
    polygon(g, GL_FLAT);
}

void fanAndStrip(const GLApi& g) {
    StartFlat(g);
    g.glBegin(GL_TRIANGLE_FAN);
    colorAt(g, 0);
    g.glVertex2f(-0.5f, 0.0f);
    // Six rim points at 0, 0.5, up to 2.5 radians make five triangles around the centre sent
    // first; the fan stays open.
    for (int i = 0; i < 6; ++i) {
        const double a = i * 0.5;
        colorAt(g, i + 1);
        g.glVertex2f(float(-0.5 + 0.45 * std::cos(a)), float(0.45 * std::sin(a)));
    }
    g.glEnd();
    // The shade model can only change outside glBegin and glEnd. The fan above keeps the default
    // smooth shading; in the strip below, triangle k takes the colour of vertex k + 2.
    g.glShadeModel(GL_FLAT);
    g.glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < 8; ++i) {
        colorAt(g, i);
        g.glVertex2f(0.1f + 0.11f * float(i), i % 2 ? 0.7f : -0.7f);
    }
    g.glEnd();
}

void lines(const GLApi& g) {
    StartFlat(g);
    g.glBegin(GL_LINES);
    for (int i = 0; i < 6; ++i) {
        colorAt(g, i);
        g.glVertex2f(-0.9f, -0.9f + 0.1f * float(i));
        colorAt(g, i + 3);
        g.glVertex2f(0.9f, -0.6f + 0.13f * float(i));
    }
    g.glEnd();
    // Width is also refused between glBegin and glEnd, so each width has its own batch: separate
    // lines at the default 1, the strip at 3, the loop at 1 again.
    g.glLineWidth(3.0f);
    g.glBegin(GL_LINE_STRIP);
    for (int i = 0; i < 6; ++i) {
        colorAt(g, i);
        g.glVertex2f(-0.8f + 0.3f * float(i), i % 2 ? 0.1f : 0.3f);
    }
    g.glEnd();
    g.glLineWidth(1.0f);
    // The loop adds the closing edge from the fifth vertex back to the first, blending colour 6
    // into colour 2.
    g.glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 5; ++i) {
        colorAt(g, i + 2);
        const double a = i * 2 * 3.14159265358979323846 / 5;
        g.glVertex2f(float(0.3 * std::cos(a)), float(0.6 + 0.3 * std::sin(a)));
    }
    g.glEnd();
}

void pointsFromArrays(const GLApi& g) {
    StartFlat(g);
    // The points lie off the pixel edges: a point exactly on an edge is a tie that desktop GL's
    // point rule and ES's point sprites break differently.
    std::vector<float> xyz, grey;
    for (int i = 0; i < 500; ++i) {
        // The steps modulo 101 and 97 scatter the points without repeating a position within 500.
        // For i = 1, x = 37 / 50.3 - 0.99 = -0.25 and y = 53 / 48.3 - 0.99 = 0.11; the largest
        // values stay just under 1.
        const float x = float((i * 37) % 101) / 50.3f - 0.99f, y = float((i * 53) % 97) / 48.3f - 0.99f;
        xyz.insert(xyz.end(), {x, y, 0});
        const float v = float(i % 7) / 6.0f;
        grey.insert(grey.end(), {v, v, 1.0f - v * 0.5f});
    }
    g.glEnableClientState(GL_VERTEX_ARRAY);
    g.glEnableClientState(GL_COLOR_ARRAY);
    g.glVertexPointer(3, GL_FLOAT, 0, xyz.data());
    g.glColorPointer(3, GL_FLOAT, 0, grey.data());
    // GL reads client arrays at the draw, not when the pointer is set, so both vectors must stay
    // alive and unresized until here.
    g.glDrawArrays(GL_POINTS, 0, 500);
    g.glDisableClientState(GL_COLOR_ARRAY);
    g.glDisableClientState(GL_VERTEX_ARRAY);
}

// The sphere, unlit, coloured by its normals, from client arrays unrolled into triangles and drawn
// from a vertex other than the first.
void clientArraysDrawArrays(const GLApi& g) {
    StartPerspective(g);
    g.glEnable(GL_DEPTH_TEST);
    const Mesh m = MakeSphere(16, 10);
    // The padding is all zeros. If `first` were ignored, the draw would begin with a triangle of
    // no area and lose the sphere's last one.
    std::vector<float> p(3 * 3), c(3 * 3); // three vertices skipped by `first`
    for (uint32_t i : m.indices) {
        p.insert(p.end(), {m.positions[i * 3], m.positions[i * 3 + 1], m.positions[i * 3 + 2]});
        c.insert(c.end(), {m.colors[i * 3], m.colors[i * 3 + 1], m.colors[i * 3 + 2]});
    }
    g.glEnableClientState(GL_VERTEX_ARRAY);
    g.glEnableClientState(GL_COLOR_ARRAY);
    g.glVertexPointer(3, GL_FLOAT, 0, p.data());
    // A stride of 12 equals three packed floats, the same layout that 0 means for the positions
    // above.
    g.glColorPointer(3, GL_FLOAT, 12, c.data());
    // The count excludes the skipped vertices: 16 * 10 * 6 = 960 here, while the arrays hold 963.
    g.glDrawArrays(GL_TRIANGLES, 3, GLsizei(m.indices.size()));
    g.glDisableClientState(GL_COLOR_ARRAY);
    g.glDisableClientState(GL_VERTEX_ARRAY);
}

// Interleaved 2D vertices with byte colours and 16-bit indices in client memory, textured.
void clientArraysElementsShort(const GLApi& g) {
    // Four floats and four bytes make 20 bytes without padding; sizeof and offsetof below keep the
    // pointers right if the layout changes.
    struct Vert {
        float x, y, s, t;
        uint8_t rgba[4];
    };
    StartFlat(g);
    std::vector<Vert> v;
    std::vector<uint16_t> idx;
    for (int q = 0; q < 6; ++q) {
        const float x = -0.95f + 0.32f * float(q), y = -0.6f + 0.15f * float(q % 3);
        // The number of vertices so far is the index of this quad's first corner: quad 2 starts at
        // 8 and uses 8, 9, 10, 8, 10, 11.
        const uint16_t base = uint16_t(v.size());
        // Alpha runs from 120 to 220, and 40 * q reaches 200, so with six quads both fit in a
        // byte.
        const uint8_t a = uint8_t(120 + 20 * q);
        v.push_back({x, y, 0, 0, {255, uint8_t(40 * q), 80, a}});
        v.push_back({x + 0.3f, y, 1, 0, {80, 255, uint8_t(40 * q), a}});
        v.push_back({x + 0.3f, y + 0.9f, 1, 1, {uint8_t(40 * q), 80, 255, a}});
        v.push_back({x, y + 0.9f, 0, 1, {255, 255, 255, a}});
        idx.insert(idx.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                               uint16_t(base + 3)});
    }
    g.glEnable(GL_TEXTURE_2D);
    // The returned name is not needed because the texture stays bound for the draws below.
    MakePatternTexture(g, GL_RGBA, GL_RGBA, 8, 8);
    g.glEnable(GL_BLEND);
    g.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g.glEnableClientState(GL_VERTEX_ARRAY);
    g.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    g.glEnableClientState(GL_COLOR_ARRAY);
    const char* base = reinterpret_cast<const char*>(v.data());
    g.glVertexPointer(2, GL_FLOAT, sizeof(Vert), base + offsetof(Vert, x));
    g.glTexCoordPointer(2, GL_FLOAT, sizeof(Vert), base + offsetof(Vert, s));
    g.glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vert), base + offsetof(Vert, rgba));
    // Two draws over parts of the index list, the second starting past the first's vertices.
    g.glDrawElements(GL_TRIANGLES, 18, GL_UNSIGNED_SHORT, idx.data());
    // Six quads give 36 indices. This draw takes the last 18, which refer to vertices 12 to 23, so
    // the lowest index is not zero. Adding 18 to the pointer steps 36 bytes.
    g.glDrawElements(GL_TRIANGLES, GLsizei(idx.size() - 18), GL_UNSIGNED_SHORT, idx.data() + 18);
    g.glDisableClientState(GL_VERTEX_ARRAY);
    g.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    g.glDisableClientState(GL_COLOR_ARRAY);
}

// Leaves the new buffer bound to `target`, so a caller making several must bind the one it wants
// again. GL copies the data, and the caller owns the returned name.
GLuint bufferOf(const GLApi& g, GLenum target, const void* data, size_t bytes) {
    GLuint b = 0;
    g.glGenBuffersARB(1, &b);
    g.glBindBufferARB(target, b);
    g.glBufferDataARB(target, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
    return b;
}

// The sphere from buffer objects (positions, normals) and a 32-bit index buffer, lit; with
// `clientColors` its colours come from client memory beside them, as the player's base pass does.
void vboSphere(const GLApi& g, bool clientColors) {
    StartPerspective(g);
    g.glEnable(GL_DEPTH_TEST);
    const Mesh m = MakeSphere(20, 12);
    const GLuint pos = bufferOf(g, GL_ARRAY_BUFFER, m.positions.data(), m.positions.size() * 4);
    const GLuint nrm = bufferOf(g, GL_ARRAY_BUFFER, m.normals.data(), m.normals.size() * 4);
    const GLuint idx = bufferOf(g, GL_ELEMENT_ARRAY_BUFFER, m.indices.data(), m.indices.size() * 4);
    // bufferOf left the normals bound. glVertexPointer records whichever array buffer is bound
    // when it is called, so the positions must be bound first; the null pointer is then offset 0
    // in that buffer.
    g.glBindBufferARB(GL_ARRAY_BUFFER, pos);
    g.glEnableClientState(GL_VERTEX_ARRAY);
    g.glVertexPointer(3, GL_FLOAT, 12, nullptr);
    g.glBindBufferARB(GL_ARRAY_BUFFER, nrm);
    g.glEnableClientState(GL_NORMAL_ARRAY);
    g.glNormalPointer(GL_FLOAT, 12, nullptr);
    // With no array buffer bound, the colour pointer below is an address in client memory instead
    // of an offset. The position and normal arrays keep the buffers they recorded.
    g.glBindBufferARB(GL_ARRAY_BUFFER, 0);
    if (clientColors) {
        g.glEnableClientState(GL_COLOR_ARRAY);
        g.glColorPointer(3, GL_FLOAT, 12, m.colors.data());
    } else {
        g.glEnable(GL_LIGHTING);
        g.glEnable(GL_LIGHT0);
        const GLfloat dir[4] = {0.4f, -0.8f, 0.6f, 0.0f};
        // The direction is transformed by the model-view matrix of this moment, so the
        // glTranslatef between the two draws does not affect the light.
        g.glLightfv(GL_LIGHT0, GL_POSITION, dir);
    }
    g.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, idx);
    g.glDrawElements(GL_TRIANGLES, GLsizei(m.indices.size() / 2), GL_UNSIGNED_INT, nullptr);
    g.glTranslatef(0.1f, 0, 0.05f);
    // The sphere has 20 * 12 * 6 = 1440 indices, stored from the top stack down. The first draw
    // covers the upper half; this one starts at index 720, byte offset 720 * 4 = 2880, and draws
    // the lower half slightly shifted.
    g.glDrawElements(GL_TRIANGLES, GLsizei(m.indices.size() / 2), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(m.indices.size() / 2 * 4));
    // While an element buffer is bound, glDrawElements treats its pointer as an offset, so it is
    // unbound before the scene ends.
    g.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, 0);
    g.glDisableClientState(GL_VERTEX_ARRAY);
    g.glDisableClientState(GL_NORMAL_ARRAY);
    g.glDisableClientState(GL_COLOR_ARRAY);
    const GLuint all[3] = {pos, nrm, idx};
    g.glDeleteBuffersARB(3, all);
}

void vboDrawElements(const GLApi& g) {
    vboSphere(g, false);
}
void vboWithClientColors(const GLApi& g) {
    vboSphere(g, true);
}

void drawArraysQuads(const GLApi& g) {
    StartFlat(g);
    std::vector<float> p, c;
    for (int q = 0; q < 5; ++q) {
        const float x = -0.9f + 0.36f * float(q);
        p.insert(p.end(), {x, -0.5f, x + 0.3f, -0.4f, x + 0.3f, 0.5f, x, 0.6f});
        // Each row holds four RGBA corners: red, green, blue and white.
        c.insert(c.end(), {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1});
    }
    g.glShadeModel(GL_SMOOTH);
    g.glEnableClientState(GL_VERTEX_ARRAY);
    g.glEnableClientState(GL_COLOR_ARRAY);
    g.glVertexPointer(2, GL_FLOAT, 0, p.data());
    g.glColorPointer(4, GL_FLOAT, 0, c.data());
    // Five quads of four vertices, with no index list: the quads follow from vertex order alone.
    g.glDrawArrays(GL_QUADS, 0, 20);
    g.glDisableClientState(GL_VERTEX_ARRAY);
    g.glDisableClientState(GL_COLOR_ARRAY);
}

} // namespace

// The names become test name suffixes and parts of picture file names, so they must be unique and
// use only letters, digits and underscores.
void AddGeometryScenes(std::vector<Scene>& out) {
    out.insert(out.end(), {
                              {"triangles_smooth", trianglesSmooth},
                              {"quads_smooth", quadsSmooth},
                              {"quads_flat", quadsFlat},
                              {"quad_strip_smooth", quadStripSmooth},
                              {"quad_strip_flat", quadStripFlat},
                              {"polygon_smooth", polygonSmooth},
                              {"polygon_flat", polygonFlat},
                              {"fan_and_flat_strip", fanAndStrip},
                              {"lines_strips_loops", lines},
                              {"points_from_arrays", pointsFromArrays},
                              {"client_arrays_draw_arrays", clientArraysDrawArrays},
                              {"client_arrays_short_indices", clientArraysElementsShort},
                              {"vbo_draw_elements_lit", vboDrawElements},
                              {"vbo_with_client_colours", vboWithClientColors},
                              {"draw_arrays_quads", drawArraysQuads},
                          });
}

} // namespace fgltest
