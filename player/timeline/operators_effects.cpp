// The show's built-in effects: emitter flicker (4001), ring (4002), floor grid (4003), lightning
// with the wire tunnel (4004), point cloud (4005) and emitter switch (4006). They address the
// project's first scene and fixed object numbers in it, or the first layer of the project's second
// interface, and draw in the matrices the preceding scene operator left. A project that lacks what
// an effect addresses skips that effect, with one log line.
#include "timeline/operators.h"
#include "timeline/timeline.h"

#include "startup/gl.h"
#include "random/random.h"
#include "scene/scx.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int32_t kFlickerObjects[] = {111, 105, 114};
constexpr int32_t kSwitchObject = 99;
constexpr int32_t kStruckObject = 0;
constexpr int32_t kBoltSources = 4; // objects 1 to 4

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// The project's first scene when it holds object `highest` (and so every lower number), else
// nullptr after one log line for the effect's type.
_SCX_SCENE* effectScene(const KAP_Project& project, const KAP_Operator& op, int32_t highest) {
    if (project.scenecount < 1 || !project.scenes) {
        TimelineWarnOnce(op.optype * 4 + 2, "[kap] effect " + std::to_string(op.optype) +
                                                " needs the project's first scene, which it lacks: skipped");
        return nullptr;
    }
    _SCX_SCENE* scene = &project.scenes[0];
    if (!scene->objects || scene->objectcount <= highest) {
        TimelineWarnOnce(op.optype * 4 + 3, "[kap] effect " + std::to_string(op.optype) + " needs object " +
                                                std::to_string(highest) + " of scene " + scene->name +
                                                " (it has " + std::to_string(scene->objectcount) +
                                                "): skipped");
        return nullptr;
    }
    return scene;
}

void setBlendAdditive() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
}

void tunnelLines(float v) {
    glBegin(GL_LINES);
    for (int r = -10; r <= 10; ++r) {
        const double z = 20.0 * r + v / 50.0;
        for (int i = 0; i <= 35; ++i) {
            const double a0 = radians(10.0 * i), a1 = radians(10.0 * (i + 1));
            const float x0 = static_cast<float>(140 * std::sin(a0)),
                        y0 = static_cast<float>(140 * std::cos(a0));
            glVertex3f(x0, y0, static_cast<float>(z));
            glVertex3f(static_cast<float>(140 * std::sin(a1)), static_cast<float>(140 * std::cos(a1)),
                       static_cast<float>(z));
            glVertex3f(x0, y0, static_cast<float>(z));
            glVertex3f(x0, y0, static_cast<float>(z + 20));
        }
    }
    glEnd();
}

// The point cloud as one vertex and colour array, built from the timeline's point tables the first
// time it is drawn (the tables never change after the set-up).
struct PointCloud {
    std::vector<float> xyz, grey;
};
const PointCloud& pointCloud() {
    static PointCloud cloud;
    if (cloud.xyz.empty()) {
        cloud.xyz.reserve(TIMELINE_POINTS * 3);
        cloud.grey.reserve(TIMELINE_POINTS * 3);
        for (int i = 0; i < TIMELINE_POINTS; ++i) {
            cloud.xyz.insert(cloud.xyz.end(), {pointX[i], pointY[i], pointZ[i]});
            cloud.grey.insert(cloud.grey.end(), {pointBright[i], pointBright[i], pointBright[i]});
        }
    }
    return cloud;
}

} // namespace

int32_t LightningFace(int32_t facecount, int32_t j, float v) {
    // Four bolts strike four neighbouring faces that advance through the mesh as v grows. Near
    // v = 1000 the index can pass the last face: it is held at the last face.
    const double step = std::trunc(static_cast<double>(v) / 4000.0 * (facecount - 1));
    double index = 4.0 * step + j - 1;
    if (index > facecount - 1) index = facecount - 1;
    if (index < 0) index = 0;
    return static_cast<int32_t>(index);
}

void DrawLightning(_SCX_SCENE* scene, int32_t j, float v) {
    const _SCX_OBJECT& source = scene->objects[j];
    const _SCX_OBJECT& target = scene->objects[kStruckObject];
    const _SCX_VECTOR offset = scxObjectPositionAt(scene, j, v);
    const double px = static_cast<double>(offset.x) + source.pivot.x;
    const double py = static_cast<double>(offset.y) + source.pivot.y;
    const double pz = static_cast<double>(offset.z) + source.pivot.z;

    const _SCX_FACE& face = target.faces[LightningFace(target.facecount, j, v)];
    const _SCX_VECTOR& a = target.vertices[face.a];
    const _SCX_VECTOR& b = target.vertices[face.b];
    const _SCX_VECTOR& c = target.vertices[face.c];
    const double mx = (static_cast<double>(a.x) + b.x + c.x) / 3.0;
    const double my = (static_cast<double>(a.y) + b.y + c.y) / 3.0;
    const double mz = (static_cast<double>(a.z) + b.z + c.z) / 3.0;

    const int n = 6 + RandomInt(6);
    const double dx = (mx - px) / n, dy = (my - py) / n, dz = (mz - pz) / n;
    // Jitter of each inner point; the ends stay on the source and the struck face (the last jitter
    // is drawn all the same, so the generator advances as it always has).
    double jitter[13][3] = {};
    for (int i = 1; i <= n; ++i)
        for (int k = 0; k < 3; ++k)
            jitter[i][k] = RandomInt(100) / 30.0;
    jitter[n][0] = jitter[n][1] = jitter[n][2] = 0;

    auto bolt = [&] {
        glBegin(GL_LINES);
        for (int i = 0; i < n; ++i)
            for (int e = i; e <= i + 1; ++e)
                glVertex3f(static_cast<float>(px + e * dx + jitter[e][0]),
                           static_cast<float>(py + e * dy + jitter[e][1]),
                           static_cast<float>(pz + e * dz + jitter[e][2]));
        glEnd();
    };
    glColor3f(0.5f, 0.5f, 0.5f);
    glLineWidth(1.0f);
    bolt();
    glColor3f(0.0f, 0.0f, 0.3f);
    glLineWidth(8.0f);
    bolt();
}

void OpEmitterFlicker(const KAP_Project& project, const KAP_Operator& op, float v) {
    _SCX_SCENE* scene = effectScene(project, op, 114);
    if (!scene) return;
    for (int32_t index : kFlickerObjects)
        scene->objects[index].particle.particleenabled = RandomInt(40) == 20;
    if (v == 0)
        for (int32_t index : kFlickerObjects)
            scene->objects[index].particle.particleenabled = 0;
}

void OpRing(const KAP_Project& project, const KAP_Operator& op, float v) {
    if (project.interfacecount < 2 || !project.interfaces || project.interfaces[1].layercount < 1 ||
        !project.interfaces[1].layers) {
        TimelineWarnOnce(op.optype * 4 + 2, "[kap] effect 4002 needs a layer in the project's second "
                                            "interface, which it lacks: skipped");
        return;
    }
    glColor3f(0, 0, 0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(project.interfaces[1].layers[0].handle));
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const double u = -0.15 - v / 1000.0, s = 0.002;
    glBegin(GL_QUADS);
    for (int i = 0; i <= 180; ++i) {
        const float g = static_cast<float>(std::sin(radians(i)));
        const double a0 = radians(2.0 * i), a1 = radians(2.0 * (i + 1));
        const float s0 = static_cast<float>(1 - (u + s * i)), s1 = static_cast<float>(1 - (u + s + s * i));
        glColor3f(g, g, g);
        glTexCoord2f(s0, 1);
        glVertex3f(static_cast<float>(90 * std::sin(a0)), static_cast<float>(90 * std::cos(a0)), -10);
        glTexCoord2f(s1, 1);
        glVertex3f(static_cast<float>(90 * std::sin(a1)), static_cast<float>(90 * std::cos(a1)), -10);
        glTexCoord2f(s1, 0);
        glVertex3f(static_cast<float>(60 * std::sin(a1)), static_cast<float>(60 * std::cos(a1)), -10);
        glTexCoord2f(s0, 0);
        glVertex3f(static_cast<float>(60 * std::sin(a0)), static_cast<float>(60 * std::cos(a0)), -10);
    }
    glEnd();
}

void OpGrid(float v) {
    glColor3f(0.1f, 0.1f, 0.1f);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    setBlendAdditive();
    constexpr float S = 80, far = 50 * S, y = -170;
    const float c = v / 1000.0f;
    glBegin(GL_LINES);
    for (int i = 0; i <= 100; ++i) {
        const float d = (i - 50) * S;
        for (float end : {-far, far}) { // along z at x = d, from the centre line outwards
            glColor3f(0, 0, 0);
            glVertex3f(d, y, end);
            glColor3f(c, c, c);
            glVertex3f(d, y, 0);
        }
        for (float end : {-far, far}) { // along x at z = d
            glColor3f(0, 0, 0);
            glVertex3f(end, y, d);
            glColor3f(c, c, c);
            glVertex3f(0, y, d);
        }
    }
    glEnd();
}

void OpLightningTunnel(const KAP_Project& project, const KAP_Operator& op, float v) {
    _SCX_SCENE* scene = effectScene(project, op, kBoltSources);
    if (!scene) return;
    const _SCX_OBJECT& target = scene->objects[kStruckObject];
    if (target.rejected || target.facecount <= 0 || !target.faces || !target.vertices) {
        TimelineWarnOnce(op.optype * 4 + 1, std::string("[kap] effect 4004: object 0 of scene ") +
                                                scene->name + " has no faces to strike: skipped");
        return;
    }
    glColor3f(1, 1, 1);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    setBlendAdditive();
    facefraction = v / 1000.0f;
    for (int32_t j = 1; j <= kBoltSources; ++j)
        DrawLightning(scene, j, v);
    glLineWidth(1.0f);
    glEnable(GL_DEPTH_TEST);
    glColor3f(0.3f, 0.3f, 0.3f);
    tunnelLines(v);
    glLineWidth(5.0f);
    glColor3f(0.1f, 0.1f, 0.1f);
    tunnelLines(v);
}

void OpPointCloud() {
    glColor3f(1, 1, 1);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    const PointCloud& cloud = pointCloud();
    // The arrays are in client memory: no buffer object may stay bound from the scene draw.
    if (glBindBufferARB) glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, cloud.xyz.data());
    glColorPointer(3, GL_FLOAT, 0, cloud.grey.data());
    glDrawArrays(GL_POINTS, 0, TIMELINE_POINTS);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // As after the last point of an immediate-mode draw, the current colour is the last point's.
    glColor3f(pointBright[TIMELINE_POINTS - 1], pointBright[TIMELINE_POINTS - 1],
              pointBright[TIMELINE_POINTS - 1]);
}

void OpEmitterSwitch(const KAP_Project& project, const KAP_Operator& op, float v) {
    _SCX_SCENE* scene = effectScene(project, op, kSwitchObject);
    if (!scene) return;
    _SCX_OBJECT& object = scene->objects[kSwitchObject];
    object.particle.particleenabled = v > 0;
    object.visible = !(v > 0);
}
