// Cameras, meshes and textures shared by the scenes.
#include "scenes.h"

#include <cmath>

namespace fgltest {

// Collects the scene list and supplies the cameras, meshes, textures and quads that scenes draw
// with. AllScenes passes one vector through four Add functions, so the order of those calls is the
// order of the scenes. StartPerspective builds on StartFlat, and both leave the model-view matrix
// current. The mesh makers return plain indexed vectors, which a scene can hand to GL as arrays or
// have DrawMeshImmediate unroll vertex by vertex.
std::vector<Scene> AllScenes() {
    std::vector<Scene> all;
    AddGeometryScenes(all);
    AddLightingScenes(all);
    AddTextureScenes(all);
    AddRasterScenes(all);
    return all;
}

void StartFlat(const GLApi& g) {
    g.glClearColor(0.1f, 0.12f, 0.2f, 1.0f);
    g.glClearDepth(1.0);
    g.glClearStencil(0);
    g.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    g.glMatrixMode(GL_PROJECTION);
    g.glLoadIdentity();
    // glOrtho multiplies the current matrix, hence the identity load before it. With near -1 and
    // far 1 it negates z, so a larger z lies nearer the viewer.
    g.glOrtho(-1, 1, -1, 1, -1, 1);
    g.glMatrixMode(GL_MODELVIEW);
    g.glLoadIdentity();
}

void StartPerspective(const GLApi& g) {
    StartFlat(g);
    g.glMatrixMode(GL_PROJECTION);
    // Drops the orthographic matrix StartFlat left, which gluPerspective would otherwise multiply.
    g.glLoadIdentity();
    g.gluPerspective(50.0, 1.0, 0.5, 30.0);
    g.glMatrixMode(GL_MODELVIEW);
    g.glLoadIdentity();
    g.gluLookAt(0, -4, 2, 0, 0, 0, 0, 0, 1);
}

// Both counts must be at least 1, as they are divisors. The last column repeats the first at u = 1
// so the texture does not run backwards across the seam: 16 x 10 quads give 17 * 11 = 187
// vertices.
Mesh MakeSphere(int slices, int stacks) {
    Mesh m;
    const double pi = 3.14159265358979323846;
    for (int j = 0; j <= stacks; ++j) {
        const double v = double(j) / stacks, phi = v * pi;
        for (int i = 0; i <= slices; ++i) {
            const double u = double(i) / slices, theta = u * 2 * pi;
            const float x = float(std::sin(phi) * std::cos(theta)),
                        y = float(std::sin(phi) * std::sin(theta)), z = float(std::cos(phi));
            m.positions.insert(m.positions.end(), {x, y, z});
            m.normals.insert(m.normals.end(), {x, y, z});
            m.texCoords.insert(m.texCoords.end(), {float(u), float(v)});
            m.colors.insert(m.colors.end(), {x * 0.5f + 0.5f, y * 0.5f + 0.5f, z * 0.5f + 0.5f});
        }
    }
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            // With 16 slices, j = 1 and i = 2 give a = 19, b = 20, c = 36, d = 37. The order below
            // is counter-clockwise seen from outside; at each pole one triangle of every quad
            // collapses to no area.
            const uint32_t a = uint32_t(j * (slices + 1) + i), b = a + 1, c = a + uint32_t(slices + 1),
                           d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

Mesh MakeGrid(int n, float size, float z) {
    Mesh m;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float u = float(i) / float(n), v = float(j) / float(n);
            m.positions.insert(m.positions.end(), {-size + 2 * size * u, -size + 2 * size * v, z});
            m.normals.insert(m.normals.end(), {0, 0, 1});
            m.texCoords.insert(m.texCoords.end(), {u * 4, v * 4});
            m.colors.insert(m.colors.end(), {u, v, 1 - u});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const uint32_t a = uint32_t(j * (n + 1) + i), b = a + 1, c = a + uint32_t(n + 1), d = c + 1;
            // Counter-clockwise seen from above, matching the upward normal.
            m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
        }
    return m;
}

void DrawMeshImmediate(const GLApi& g, const Mesh& mesh) {
    g.glBegin(GL_TRIANGLES);
    for (uint32_t i : mesh.indices) {
        g.glNormal3f(mesh.normals[i * 3], mesh.normals[i * 3 + 1], mesh.normals[i * 3 + 2]);
        g.glTexCoord2f(mesh.texCoords[i * 2], mesh.texCoords[i * 2 + 1]);
        // glVertex3f takes the normal and texture coordinate current at that moment, so it comes
        // last. The mesh's colours are not sent.
        g.glVertex3f(mesh.positions[i * 3], mesh.positions[i * 3 + 1], mesh.positions[i * 3 + 2]);
    }
    g.glEnd();
}

std::vector<uint8_t> PatternPixels(GLenum format, int w, int h) {
    int c = 4;
    if (format == GL_RGB || format == GL_BGR) c = 3;
    if (format == GL_LUMINANCE || format == GL_ALPHA) c = 1;
    if (format == GL_LUMINANCE_ALPHA) c = 2;
    std::vector<uint8_t> p(size_t(w) * size_t(h) * size_t(c));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &p[(size_t(y) * size_t(w) + size_t(x)) * size_t(c)];
            const uint8_t checker = ((x / 2 + y / 2) & 1) ? 230 : 40;
            // Both sizes must be at least 2, or a divisor becomes zero. For w = 8, x = 3 gives 3 *
            // 255 / 7 = 109.
            const uint8_t values[4] = {uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), checker,
                                       uint8_t(((x + y) * 255) / (w + h - 2))};
            if (c == 1) px[0] = format == GL_ALPHA ? values[3] : values[0];
            if (c == 2) px[0] = values[0], px[1] = values[3];
            if (c >= 3)
                for (int k = 0; k < c; ++k)
                    px[k] = values[k];
        }
    return p;
}

GLuint MakePatternTexture(const GLApi& g, GLint internalFormat, GLenum format, int w, int h) {
    GLuint t = 0;
    g.glGenTextures(1, &t);
    g.glBindTexture(GL_TEXTURE_2D, t);
    // Only level 0 is uploaded; the default minifying filter needs mipmaps and would leave the
    // texture incomplete.
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const std::vector<uint8_t> p = PatternPixels(format, w, h);
    // Rows are tightly packed: a 5-pixel RGB row is 15 bytes, which the default alignment of 4
    // would read as 16.
    g.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    g.glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, p.data());
    return t;
}

void DrawQuad(const GLApi& g, float x0, float y0, float x1, float y1, float z) {
    g.glBegin(GL_QUADS);
    g.glTexCoord2f(0, 0);
    g.glVertex3f(x0, y0, z);
    g.glTexCoord2f(1, 0);
    g.glVertex3f(x1, y0, z);
    g.glTexCoord2f(1, 1);
    g.glVertex3f(x1, y1, z);
    g.glTexCoord2f(0, 1);
    g.glVertex3f(x0, y1, z);
    g.glEnd();
}

} // namespace fgltest
