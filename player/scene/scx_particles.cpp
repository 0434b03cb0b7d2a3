// Particles: one fixed pool per scene. Each call emits from the enabled emitters into the lowest
// free slots, draws every live particle as an additive sprite facing the camera (a square standing
// on its corner) and moves it one step. Particles advance per call, that is per drawn frame.
#include "scene/scx.h"

#include "startup/base.h"
#include "startup/gl.h"
#include "log/log.h"
#include "random/random.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Billboard {
    _SCX_VECTOR right, up;
};

// The sprite axes from the camera direction D = eye - target = (a, b, c): right (-c, 0, a) and up
// (-ab, a^2 + c^2, -cb), both normalised. False when either has no length (a camera looking
// straight along y): then nothing is emitted, drawn or moved. Computed in double from the camera to
// the stored axes (vecNormalize would round the direction and its length to float first).
bool billboardAxes(Billboard* axes) {
    const double a = static_cast<double>(cameraeye.x) - cameratarget.x;
    const double b = static_cast<double>(cameraeye.y) - cameratarget.y;
    const double c = static_cast<double>(cameraeye.z) - cameratarget.z;
    const double rightLength = std::sqrt(a * a + c * c);
    const double ux = -a * b, uy = a * a + c * c, uz = -c * b;
    const double upLength = std::sqrt(ux * ux + uy * uy + uz * uz);
    if (rightLength == 0.0 || upLength == 0.0) return false;
    axes->right =
        _SCX_VECTOR{static_cast<float>(-c / rightLength), 0.0f, static_cast<float>(a / rightLength)};
    axes->up = _SCX_VECTOR{static_cast<float>(ux / upLength), static_cast<float>(uy / upLength),
                           static_cast<float>(uz / upLength)};
    return true;
}

// One velocity component: uniform in [base - spread/2, base + spread/2) in steps of 1/10000.
float spreadComponent(float base, float spread) {
    const auto roundToInt = [](double v) {
        const double r = std::nearbyint(v);
        return static_cast<int32_t>(r >= 2147483647.0 ? 2147483647.0
                                                      : (r <= -2147483647.0 ? -2147483647.0 : r));
    };
    const int64_t steps =
        static_cast<int64_t>(RandomInt(roundToInt(10000.0 * spread))) - roundToInt(5000.0 * spread);
    return static_cast<float>(static_cast<double>(steps) / 10000.0 + base);
}

void emitInto(_SCX_PARTICLE& p, const _SCX_PARTICLEDATA& e, int32_t owner, const _SCX_VECTOR& at) {
    p.dead = 0;
    p.colorattrib = e.colorattrib;
    p.power = e.power;
    p.deltapower = e.deltapower;
    p.color = e.color;
    p.owner = owner;
    p.position = at;
    p.velocity = _SCX_VECTOR{spreadComponent(e.deltavector.x, e.deltavectorspread.x),
                             spreadComponent(e.deltavector.y, e.deltavectorspread.y),
                             spreadComponent(e.deltavector.z, e.deltavectorspread.z)};
}

// Emission into the lowest dead slots. A slot only turns live here, so the lowest dead slot only
// moves up during a call: one cursor walks the pool once per call. When the pool is full every
// further emission would overwrite the last slot, so only the final one of them is kept.
void emit(_SCX_SCENE* scene, float t) {
    _SCX_PARTICLE* pool = scene->particles;
    const int32_t count = scene->particlecount;
    int32_t lowestDead = 0;
    for (int32_t i = 0; i < scene->objectcount; ++i) {
        const _SCX_OBJECT& o = scene->objects[i];
        const _SCX_PARTICLEDATA& e = o.particle;
        if (!e.particleenabled || o.rejected || e.newparticle <= 0) continue;
        _SCX_VECTOR at = o.pivot;
        if (o.poskeycount > 0) {
            vecAdd(at, scxObjectPositionAt(scene, i, t), at);
        }
        for (int32_t n = 0; n < e.newparticle; ++n) {
            while (lowestDead < count && !pool[lowestDead].dead)
                ++lowestDead;
            if (lowestDead == count) {
                emitInto(pool[count - 1], e, i, at);
                break;
            }
            emitInto(pool[lowestDead], e, i, at);
            ++lowestDead;
        }
    }
}

// One corner of a sprite as the batches hold it: position, texture coordinate, colour.
struct SpriteVertex {
    float x, y, z, s, t, r, g, b, a;
};
// The sprites of one texture, in the order of the pool.
struct SpriteBatch {
    GLuint texture = 0;
    std::vector<SpriteVertex> vertices;
};

// Kept from frame to frame so that drawing allocates nothing once the pool has filled.
std::vector<SpriteBatch> batches;

SpriteBatch& batchFor(GLuint texture, size_t* used) {
    for (size_t b = 0; b < *used; ++b)
        if (batches[b].texture == texture) return batches[b];
    if (batches.size() <= *used) batches.emplace_back();
    SpriteBatch& batch = batches[(*used)++];
    batch.texture = texture;
    batch.vertices.clear();
    return batch;
}

// Every live sprite is drawn, then moved. The sprites are gathered per texture and each texture's
// sprites drawn in one call: with additive blending and the depth buffer read but not written, the
// picture does not depend on the order of the sprites, and one call per sprite (a texture change
// between most of them) cost a software rasteriser more than the drawing itself.
void drawAndMove(_SCX_SCENE* scene, const Billboard& axes) {
    const _SCX_VECTOR& r = axes.right;
    const _SCX_VECTOR& u = axes.up;
    size_t used = 0;
    SpriteVertex last{};
    GLuint lastTexture = 0;
    for (int32_t i = 0; i < scene->particlecount; ++i) {
        _SCX_PARTICLE& p = scene->particles[i];
        if (p.dead) continue;
        if (p.owner >= 0 && p.owner < scene->objectcount) {
            const _SCX_PARTICLEDATA& e = scene->objects[p.owner].particle;
            const float life = p.power / e.power;
            float s = e.size;
            _SCX_RGB c = p.color;
            if (p.colorattrib & 1) c = _SCX_RGB{p.color.r * life, p.color.g * life, p.color.b * life};
            if (p.colorattrib & 2) s = life * e.size;
            if (p.colorattrib & 4)
                c = _SCX_RGB{p.color.r * (1.0f - life), p.color.g * (1.0f - life), p.color.b * (1.0f - life)};
            if (p.colorattrib & 8) s = (1.0f - life) * e.size;

            // The square over the corners q - s r, q - s u, q + s u, q + s r, as the two
            // triangles of the strip through them.
            const _SCX_VECTOR& q = p.position;
            _SCX_VECTOR sr, su, corners[4];
            vecScale(r, s, sr);
            vecScale(u, s, su);
            vecSub(q, sr, corners[0]);
            vecSub(q, su, corners[1]);
            vecAdd(q, su, corners[2]);
            vecAdd(q, sr, corners[3]);
            constexpr float kTexCoords[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            constexpr int kStripTriangles[6] = {0, 1, 2, 2, 1, 3};
            SpriteBatch& batch = batchFor(static_cast<GLuint>(e.particletexturehandle), &used);
            for (int k : kStripTriangles)
                batch.vertices.push_back({corners[k].x, corners[k].y, corners[k].z, kTexCoords[k][0],
                                          kTexCoords[k][1], c.r, c.g, c.b, 1.0f});
            last = batch.vertices.back();
            lastTexture = batch.texture;
        }
        p.power -= p.deltapower;
        vecAdd(p.position, p.velocity, p.position);
        if (!(p.power > 0.0f)) p.dead = 1;
    }
    if (!used) return;

    if (glBindBufferARB) glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (size_t b = 0; b < used; ++b) {
        const std::vector<SpriteVertex>& v = batches[b].vertices;
        glBindTexture(GL_TEXTURE_2D, batches[b].texture);
        glVertexPointer(3, GL_FLOAT, sizeof(SpriteVertex), &v[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(SpriteVertex), &v[0].s);
        glColorPointer(4, GL_FLOAT, sizeof(SpriteVertex), &v[0].r);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // What follows sees the state one call per sprite would have left: the last sprite's texture,
    // colour and texture coordinate current.
    glBindTexture(GL_TEXTURE_2D, lastTexture);
    glTexCoord2f(1, 1);
    glColor4f(last.r, last.g, last.b, last.a);
}

} // namespace

void scxInitParticles(_SCX_SCENE* scene, int32_t count) {
    if (!scene) return;
    scene->particles = nullptr;
    scene->particlecount = 0;
    if (count <= 0) return;
    const std::string info = std::string(scene->name) + " particle info";
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(_SCX_PARTICLE);
    void* block = bytes <= 0x7fffffffu ? SYS_MemGet(static_cast<int>(bytes), info.c_str()) : nullptr;
    if (!block) EndWithLoadError("", "[scx] out of memory for " + info, 1);
    std::memset(block, 0, static_cast<size_t>(bytes));
    scene->particles = static_cast<_SCX_PARTICLE*>(block);
    scene->particlecount = count;
    for (int32_t i = 0; i < count; ++i)
        scene->particles[i].dead = 1;
}

void scxRenderParticles(_SCX_SCENE* scene, float t) {
    if (!scene || !scene->particles || scene->particlecount <= 0 || !scene->objects) return;
    // A scene that cannot be drawn (no camera keys) has no camera for its sprites either.
    if (scene->camposkeycount <= 0 || scene->camtargetkeycount <= 0) return;

    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);

    Billboard axes;
    if (billboardAxes(&axes)) {
        emit(scene, t);
        drawAndMove(scene, axes);
    }
    glDepthMask(GL_TRUE);
}
