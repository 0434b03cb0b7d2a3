// Particles: the lowest-dead-slot rule and the full pool, the life of a particle, colour by the
// colorattrib bits read back from the picture, the velocity spread, and a camera looking along y.
// The camera stands at (10, 0, 0) looking at the origin: the picture's x runs along scene y and
// its y along scene z, 30 pixels per unit around the centre.
#include "test_scene.h"

#include "startup/gl.h"
#include "random/random.h"
#include "gl_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class Particles : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        texture = testWhiteTexture();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        if (texture) glDeleteTextures(1, &texture);
    }

    // An emitter (object 0, nothing to draw) and a second object that owns pre-set particles.
    _SCX_SCENE* makeScene(TestScene& ts, int32_t pool, _SCX_VECTOR eye = {10, 0, 0}) {
        ts.setFixedCamera(eye, {0, 0, 0});
        const int32_t m = ts.addMaterial();
        for (int i = 0; i < 2; ++i) {
            const int32_t o = ts.addObject(TestMesh{}, m);
            _SCX_PARTICLEDATA& e = ts.object(o).particle;
            e.particletexturehandle = static_cast<int32_t>(texture);
            e.size = 1;
            e.power = 10;
            e.deltapower = 1;
            e.color = {1, 1, 1};
        }
        return ts.finish(true, pool);
    }
    // What the timeline does for a scene operator with particles: the render, then the particles.
    static void frame(_SCX_SCENE* scene, float t) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scxRender(scene, t);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        scxRenderParticles(scene, t);
    }
    static GLTestPixel centre() { return glTestPixel(400, 300); }

    GLuint texture = 0;
};

void placeParticle(_SCX_PARTICLE& p, int32_t owner, float power, float deltapower, _SCX_VECTOR at) {
    p = _SCX_PARTICLE{};
    p.dead = 0;
    p.owner = owner;
    p.power = power;
    p.deltapower = deltapower;
    p.position = at;
    p.color = {1, 1, 1};
}

struct SlotCase {
    int32_t newparticle;
};

class ParticleSlots : public Particles, public ::testing::WithParamInterface<SlotCase> {};

// Slots 7 and 9 are the only dead ones of 12: emission fills 7, 9 and then the last slot (every
// further emission overwrites the last slot again).
TEST_P(ParticleSlots, FillsTheLowestDeadSlotsThenTheLast) {
    TestScene ts;
    _SCX_SCENE* scene = makeScene(ts, 12);
    for (int32_t i = 0; i < 12; ++i)
        if (i != 7 && i != 9) placeParticle(scene->particles[i], 1, 100, 0, {0, 0, 50});
    _SCX_PARTICLEDATA& e = ts.object(0).particle;
    e.particleenabled = 1;
    e.newparticle = GetParam().newparticle;
    e.power = 5;
    e.deltapower = 1;
    e.deltavector = {0, 0, 0.5f};
    ts.object(0).pivot = {1, 2, 3};

    frame(scene, 0);
    for (int32_t i = 0; i < 12; ++i) {
        const _SCX_PARTICLE& p = scene->particles[i];
        EXPECT_EQ(p.dead, 0) << i;
        const bool emitted = i == 7 || i == 9 || i == 11;
        EXPECT_EQ(p.owner, emitted ? 0 : 1) << i;
        EXPECT_EQ(p.power, emitted ? 4.0f : 100.0f) << i; // one update after emission
        if (emitted) {
            EXPECT_EQ(p.position.x, 1.0f);
            EXPECT_EQ(p.position.y, 2.0f);
            EXPECT_EQ(p.position.z, 3.5f); // pivot + one step of the velocity
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ParticleSlots,
                         ::testing::Values(SlotCase{3}, SlotCase{6}, SlotCase{1000000}));

// Power 10, loss 1: drawn ten times (at full colour the first time, with colorattrib 1), freed by
// the tenth update.
TEST_F(Particles, TenStepLife) {
    TestScene ts;
    _SCX_SCENE* scene = makeScene(ts, 4);
    _SCX_PARTICLEDATA& e = ts.object(0).particle;
    e.particleenabled = 1;
    e.newparticle = 1;
    e.colorattrib = 1;
    frame(scene, 0);
    e.particleenabled = 0;
    EXPECT_TRUE(glTestNear(centre(), 255, 255, 255)) << centre();
    EXPECT_EQ(scene->particles[0].power, 9.0f);
    for (int step = 2; step <= 10; ++step) {
        ASSERT_EQ(scene->particles[0].dead, 0) << step;
        frame(scene, 0);
    }
    EXPECT_TRUE(glTestNear(centre(), 26, 26, 26)) << centre(); // drawn at power 1: a tenth
    EXPECT_EQ(scene->particles[0].power, 0.0f);
    EXPECT_EQ(scene->particles[0].dead, 1);
    frame(scene, 0);
    EXPECT_TRUE(glTestNear(centre(), 0, 0, 0)) << centre();
}

// A quarter of the emitter's power left: colour by the bits (4 wins over 1), size by bits 2 and 8.
struct AttribCase {
    uint8_t colorattrib;
    float colourFactor;
    float size; // the sprite's half-diagonal with the emitter's size 4
};

class ColourAttrib : public Particles, public ::testing::WithParamInterface<AttribCase> {};

TEST_P(ColourAttrib, FollowsTheRemainingPower) {
    TestScene ts;
    _SCX_SCENE* scene = makeScene(ts, 4);
    ts.object(1).particle.size = 4;
    placeParticle(scene->particles[0], 1, 2.5f, 0.5f, {0, 0, 0});
    scene->particles[0].color = {0.8f, 0.4f, 1.0f};
    scene->particles[0].colorattrib = GetParam().colorattrib;
    frame(scene, 0);
    const float k = GetParam().colourFactor;
    const auto level = [k](float c) { return static_cast<int>(std::lround(c * k * 255)); };
    EXPECT_TRUE(glTestNear(centre(), level(0.8f), level(0.4f), level(1.0f))) << centre();
    // Along the picture's x (scene y) the diamond reaches `size` units.
    const int reach = static_cast<int>(GetParam().size * 30);
    EXPECT_FALSE(glTestNear(glTestPixel(400 + reach - 4, 300), 0, 0, 0));
    EXPECT_TRUE(glTestNear(glTestPixel(400 + reach + 4, 300), 0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourAttrib,
                         ::testing::Values(AttribCase{0, 1.0f, 4}, AttribCase{1, 0.25f, 4},
                                           AttribCase{5, 0.75f, 4}, AttribCase{4, 0.75f, 4},
                                           AttribCase{2, 1.0f, 1}, AttribCase{8, 1.0f, 3},
                                           AttribCase{10, 1.0f, 3}));

TEST_F(Particles, ZeroSpreadGivesExactlyTheBaseVelocity) {
    TestScene ts;
    _SCX_SCENE* scene = makeScene(ts, 50);
    _SCX_PARTICLEDATA& e = ts.object(0).particle;
    e.particleenabled = 1;
    e.newparticle = 20;
    e.deltavector = {0.3f, -1.7f, 1e-5f};
    frame(scene, 0);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(scene->particles[i].velocity.x, 0.3f);
        EXPECT_EQ(scene->particles[i].velocity.y, -1.7f);
        EXPECT_EQ(scene->particles[i].velocity.z, 1e-5f);
    }
    EXPECT_EQ(scene->particles[20].dead, 1);
}

TEST_F(Particles, SpreadStaysInsideItsRange) {
    RandomReset();
    TestScene ts;
    _SCX_SCENE* scene = makeScene(ts, 500);
    _SCX_PARTICLEDATA& e = ts.object(0).particle;
    e.particleenabled = 1;
    e.newparticle = 500;
    e.deltavector = {1, 0, -1};
    e.deltavectorspread = {2, 0.5f, 0};
    frame(scene, 0);
    float lowest = 10, highest = -10;
    for (int i = 0; i < 500; ++i) {
        const _SCX_VECTOR& v = scene->particles[i].velocity;
        EXPECT_GE(v.x, 0.0f);
        EXPECT_LT(v.x, 2.0f);
        EXPECT_GE(v.y, -0.25f);
        EXPECT_LT(v.y, 0.25f);
        EXPECT_EQ(v.z, -1.0f);
        lowest = std::fmin(lowest, v.x);
        highest = std::fmax(highest, v.x);
    }
    EXPECT_LT(lowest, 0.1f); // the whole range is used
    EXPECT_GT(highest, 1.9f);
}

// Eye and target differ only in y: no sprite axes, so nothing is emitted, drawn or moved.
TEST_F(Particles, CameraAlongYDoesNothing) {
    TestScene ts;
    _SCX_SCENE* scene = makeScene(ts, 8, {0, -10, 0});
    _SCX_PARTICLEDATA& e = ts.object(0).particle;
    e.particleenabled = 1;
    e.newparticle = 3;
    placeParticle(scene->particles[0], 1, 5, 1, {0, 0, 0});
    scene->particles[0].velocity = {1, 1, 1};
    frame(scene, 0);
    EXPECT_EQ(scene->particles[0].power, 5.0f);
    EXPECT_EQ(scene->particles[0].position.x, 0.0f);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(scene->particles[i].dead, 1) << i;
    EXPECT_TRUE(glTestNear(centre(), 0, 0, 0)) << centre();
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
}

// Sprites of two textures interleaved in the pool, overlapping, drawn together: the picture is the
// one that drawing them one by one in pool order gives, and the last sprite's texture and colour
// are left current.
TEST_F(Particles, TexturesInterleavedDrawTheSamePictureAsOneByOne) {
    GLuint tinted = 0;
    glGenTextures(1, &tinted);
    glBindTexture(GL_TEXTURE_2D, tinted);
    const uint8_t texels[4 * 4] = {200, 40, 90, 255, 30, 220, 60, 255, 90, 90, 250, 255, 255, 255, 255, 255};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    TestScene ts;
    _SCX_SCENE* scene = makeScene(ts, 12);
    ts.object(1).particle.particletexturehandle = static_cast<int32_t>(tinted);
    ts.object(0).particle.size = 2.5f;
    for (int i = 0; i < 9; ++i) {
        placeParticle(scene->particles[i], i % 2, 8, 1,
                      {0, 0.7f * static_cast<float>(i - 4), 0.3f * (i % 3)});
        scene->particles[i].color = {0.15f + 0.1f * static_cast<float>(i), 0.5f,
                                     0.9f - 0.08f * static_cast<float>(i)};
    }
    const std::vector<_SCX_PARTICLE> pool(scene->particles, scene->particles + 9);

    // One by one: the sprite axes of a camera on +x are scene z (right) and y (up).
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scxRender(scene, 0);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    for (const _SCX_PARTICLE& p : pool) {
        const float s = ts.object(p.owner).particle.size;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(ts.object(p.owner).particle.particletexturehandle));
        glColor4f(p.color.r, p.color.g, p.color.b, 1);
        const float corners[4][5] = {{0, 0, p.position.y, p.position.z - s, 0},
                                     {1, 0, p.position.y - s, p.position.z, 0},
                                     {0, 1, p.position.y + s, p.position.z, 0},
                                     {1, 1, p.position.y, p.position.z + s, 0}};
        glBegin(GL_TRIANGLE_STRIP);
        for (const auto& c : corners) {
            glTexCoord2f(c[0], c[1]);
            glVertex3f(p.position.x, c[2], c[3]);
        }
        glEnd();
    }
    glDepthMask(GL_TRUE);
    std::vector<uint8_t> expected(800 * 600 * 4), drawn(800 * 600 * 4);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, expected.data());

    frame(scene, 0);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
    EXPECT_TRUE(expected == drawn);
    EXPECT_GT(glTestPixel(400, 300).r, 0); // something was drawn at all
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture); // particle 8 belongs to object 0
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], pool[8].color.r);
    EXPECT_FLOAT_EQ(colour[2], pool[8].color.b);
    glDeleteTextures(1, &tinted);
}

TEST_F(Particles, PoolStartsDead) {
    TestScene ts;
    _SCX_SCENE* scene = makeScene(ts, 5000);
    ASSERT_NE(scene->particles, nullptr);
    EXPECT_EQ(scene->particlecount, 5000);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(scene->particles[i].dead, 1) << i;
}

// A pool the tracked allocator cannot give ends the program with exit code 1.
TEST_F(Particles, PoolThatCannotBeAllocatedEndsWithCodeOne) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    _SCX_SCENE scene{};
    EXPECT_EXIT(scxInitParticles(&scene, 40000000), ::testing::ExitedWithCode(1), "particle info");
}

} // namespace
