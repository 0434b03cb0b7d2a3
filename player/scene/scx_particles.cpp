// Particles: one fixed pool per scene. Each call emits from the enabled emitters into the lowest
// free slots, draws every live particle as an additive sprite facing the camera (a square standing
// on its corner) and moves it one step. Particles advance per call, that is per drawn frame.
#include "scene/scx.h"

#include "startup/base.h"
#include "startup/gl.h"
#include "startup/log.h"
#include "startup/random.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

void drawAndMove(_SCX_SCENE* scene, const Billboard& axes) {
    const _SCX_VECTOR& r = axes.right;
    const _SCX_VECTOR& u = axes.up;
    for (int32_t i = 0; i < scene->particlecount; ++i) {
        _SCX_PARTICLE& p = scene->particles[i];
        if (p.dead) continue;
        if (p.owner >= 0 && p.owner < scene->objectcount) {
            const _SCX_PARTICLEDATA& e = scene->objects[p.owner].particle;
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(e.particletexturehandle));
            const float life = p.power / e.power;
            float s = e.size;
            _SCX_RGB c = p.color;
            if (p.colorattrib & 1) c = _SCX_RGB{p.color.r * life, p.color.g * life, p.color.b * life};
            if (p.colorattrib & 2) s = life * e.size;
            if (p.colorattrib & 4)
                c = _SCX_RGB{p.color.r * (1.0f - life), p.color.g * (1.0f - life), p.color.b * (1.0f - life)};
            if (p.colorattrib & 8) s = (1.0f - life) * e.size;
            glColor4f(c.r, c.g, c.b, 1.0f);

            // A strip over the corners q - s r, q - s u, q + s u, q + s r.
            const _SCX_VECTOR& q = p.position;
            _SCX_VECTOR sr, su, corners[4];
            vecScale(r, s, sr);
            vecScale(u, s, su);
            vecSub(q, sr, corners[0]);
            vecSub(q, su, corners[1]);
            vecAdd(q, su, corners[2]);
            vecAdd(q, sr, corners[3]);
            constexpr float kTexCoords[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            glBegin(GL_TRIANGLE_STRIP);
            for (int k = 0; k < 4; ++k) {
                glTexCoord2f(kTexCoords[k][0], kTexCoords[k][1]);
                glVertex3f(corners[k].x, corners[k].y, corners[k].z);
            }
            glEnd();
        }
        p.power -= p.deltapower;
        vecAdd(p.position, p.velocity, p.position);
        if (!(p.power > 0.0f)) p.dead = 1;
    }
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
    if (!block) {
        const std::string text = "[scx] out of memory for " + info;
        LogLine(text);
        std::fprintf(stderr, "%s\n", text.c_str());
        std::exit(1);
    }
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
