// Draw rates of the player's kinds of draws, on desktop OpenGL (argument 0) and through FixedGL on
// OpenGL ES 3.0 (argument 1): lit meshes from buffer objects, full-screen quads through
// glBegin/glEnd, particles from client arrays, and state changes that pick another program.
#include "gl_contexts.h"
#include "scenes.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using fgltest::Backend;
using fgltest::GLApi;

// Width and height of the surface, equal for both backends so that they fill the same number of
// pixels.
constexpr int kSize = 256;

// Opens the context of the benchmark's argument; false (and the run skipped) when it cannot.
bool open(benchmark::State& state, GLApi& g) {
    const Backend b = state.range(0) ? Backend::Es3 : Backend::Desktop;
    // Set before the context is opened, so a skipped run still shows which backend it was for.
    state.SetLabel(fgltest::BackendName(b));
    std::string why;
    if (!fgltest::OpenContext(b, kSize, kSize, g, &why)) {
        // The caller must return at once on false, before its timing loop and its CloseContext.
        state.SkipWithError(why.c_str());
        return false;
    }
    return true;
}

// One iteration draws the same sphere 100 times, each with its own matrix, material and array
// setup, so the time is mostly about the cost per draw call. The uploads happen once, outside the
// timing.
void LitMeshesFromBuffers(benchmark::State& state) {
    GLApi g{};
    if (!open(state, g)) return;
    const fgltest::Mesh m = fgltest::MakeSphere(24, 16);
    // Positions, normals and indices, in this order.
    GLuint b[3];
    g.glGenBuffersARB(3, b);
    g.glBindBufferARB(GL_ARRAY_BUFFER, b[0]);
    // Four bytes per float; three floats per vertex make the stride of 12 used below.
    g.glBufferDataARB(GL_ARRAY_BUFFER, GLsizeiptr(m.positions.size() * 4), m.positions.data(),
                      GL_STATIC_DRAW);
    g.glBindBufferARB(GL_ARRAY_BUFFER, b[1]);
    g.glBufferDataARB(GL_ARRAY_BUFFER, GLsizeiptr(m.normals.size() * 4), m.normals.data(), GL_STATIC_DRAW);
    // Stays bound through the loop, which rebinds only GL_ARRAY_BUFFER, so the null pointer given
    // to glDrawElements means offset 0 in this buffer.
    g.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, b[2]);
    g.glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * 4), m.indices.data(),
                      GL_STATIC_DRAW);
    for (auto _ : state) {
        fgltest::StartPerspective(g);
        g.glEnable(GL_DEPTH_TEST);
        g.glEnable(GL_LIGHTING);
        g.glEnable(GL_LIGHT0);
        for (int i = 0; i < 100; ++i) {
            g.glPushMatrix();
            // A grid of ten columns: i = 37 lands at x = 7 * 0.3 - 1.5 = 0.6, y = 3 * 0.4 = 1.2.
            // The scale comes after the translation so that it shrinks the sphere and not this
            // offset.
            g.glTranslatef(float(i % 10) * 0.3f - 1.5f, float(i / 10) * 0.4f, 0);
            g.glScalef(0.12f, 0.12f, 0.12f);
            // Red runs from 0.2 to 0.992, so the material differs for each draw.
            const GLfloat diffuse[4] = {0.2f + 0.008f * float(i), 0.5f, 0.3f, 1};
            g.glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
            g.glBindBufferARB(GL_ARRAY_BUFFER, b[0]);
            g.glEnableClientState(GL_VERTEX_ARRAY);
            // The pointer is an offset into the buffer bound at this moment, so each bind must
            // come before its pointer call. Binding 0 afterwards does not undo it.
            g.glVertexPointer(3, GL_FLOAT, 12, nullptr);
            g.glBindBufferARB(GL_ARRAY_BUFFER, b[1]);
            g.glEnableClientState(GL_NORMAL_ARRAY);
            g.glNormalPointer(GL_FLOAT, 12, nullptr);
            g.glBindBufferARB(GL_ARRAY_BUFFER, 0);
            g.glDrawElements(GL_TRIANGLES, GLsizei(m.indices.size()), GL_UNSIGNED_INT, nullptr);
            g.glDisableClientState(GL_VERTEX_ARRAY);
            g.glDisableClientState(GL_NORMAL_ARRAY);
            g.glPopMatrix();
        }
        g.glDisable(GL_LIGHTING);
        // Waits for the drawing to end; otherwise the iteration would time little more than
        // queuing the commands.
        g.glFinish();
    }
    // The buffers belong to the context, so they go before it is closed.
    g.glDeleteBuffersARB(3, b);
    fgltest::CloseContext();
}

// Each quad is a separate glBegin/glEnd batch covering nearly the whole surface, so both
// submission and blending of 200 layers are in the time.
void QuadsThroughBeginEnd(benchmark::State& state) {
    GLApi g{};
    if (!open(state, g)) return;
    fgltest::MakePatternTexture(g, GL_RGB, GL_RGB, 64, 64);
    for (auto _ : state) {
        fgltest::StartFlat(g);
        g.glEnable(GL_TEXTURE_2D);
        g.glEnable(GL_BLEND);
        g.glBlendFunc(GL_ONE, GL_ONE);
        for (int i = 0; i < 200; ++i) {
            g.glColor3f(0.01f, 0.01f, 0.01f);
            // Shifts each quad a little, up to 0.199 for the last, so the vertices are not the
            // same from one quad to the next.
            const float d = 0.001f * float(i);
            fgltest::DrawQuad(g, -1 + d, -1, 1 + d, 1);
        }
        g.glDisable(GL_BLEND);
        g.glDisable(GL_TEXTURE_2D);
        g.glFinish();
    }
    fgltest::CloseContext();
}

void ParticlesFromClientArrays(benchmark::State& state) {
    GLApi g{};
    if (!open(state, g)) return;
    // Interleaved as position, texture coordinate and colour, nine floats or 36 bytes; the pointer
    // calls below rely on this order.
    struct V {
        float x, y, z, s, t, r, gr, b, a;
    };
    std::vector<V> v;
    for (int i = 0; i < 1500; ++i) {
        // Scatters the centres over -1 to 1 without a random generator, so each run draws the same
        // picture: i = 1 gives x = 37 / 50 - 1 = -0.26. The periods 101 and 97 share no factor, so
        // no two of the 1500 centres coincide.
        const float x = float((i * 37) % 101) / 50.0f - 1.0f, y = float((i * 53) % 97) / 48.0f - 1.0f,
                    e = 0.02f;
        // Two triangles with their shared corners repeated, as glDrawArrays has no indices; 9000
        // vertices in all.
        const V q[6] = {
            {x - e, y - e, 0, 0, 0, 1, 0.5f, 0.2f, 0.5f}, {x + e, y - e, 0, 1, 0, 1, 0.5f, 0.2f, 0.5f},
            {x + e, y + e, 0, 1, 1, 1, 0.5f, 0.2f, 0.5f}, {x - e, y - e, 0, 0, 0, 1, 0.5f, 0.2f, 0.5f},
            {x + e, y + e, 0, 1, 1, 1, 0.5f, 0.2f, 0.5f}, {x - e, y + e, 0, 0, 1, 1, 0.5f, 0.2f, 0.5f}};
        v.insert(v.end(), q, q + 6);
    }
    fgltest::MakePatternTexture(g, GL_RGBA, GL_RGBA, 16, 16);
    for (auto _ : state) {
        fgltest::StartFlat(g);
        g.glEnable(GL_TEXTURE_2D);
        g.glEnable(GL_BLEND);
        g.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        g.glDepthMask(GL_FALSE);
        g.glEnableClientState(GL_VERTEX_ARRAY);
        g.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        g.glEnableClientState(GL_COLOR_ARRAY);
        // With no array buffer bound these are addresses in v itself, so v must not grow or go
        // away before the draw.
        g.glVertexPointer(3, GL_FLOAT, sizeof(V), &v[0].x);
        g.glTexCoordPointer(2, GL_FLOAT, sizeof(V), &v[0].s);
        g.glColorPointer(4, GL_FLOAT, sizeof(V), &v[0].r);
        g.glDrawArrays(GL_TRIANGLES, 0, GLsizei(v.size()));
        g.glDisableClientState(GL_VERTEX_ARRAY);
        g.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        g.glDisableClientState(GL_COLOR_ARRAY);
        // Must be restored, since glClear obeys the mask and a later depth clear would do nothing.
        g.glDepthMask(GL_TRUE);
        g.glDisable(GL_BLEND);
        g.glFinish();
    }
    fgltest::CloseContext();
}

// Small draws that each change a state the program depends on (fog, alpha test, texturing).
void ProgramSwitches(benchmark::State& state) {
    GLApi g{};
    if (!open(state, g)) return;
    fgltest::MakePatternTexture(g, GL_RGBA, GL_RGBA, 16, 16);
    for (auto _ : state) {
        fgltest::StartFlat(g);
        // The low three bits of i walk through all eight combinations of the states: i = 5 has fog
        // and texturing on, alpha test off. Fog flips on each draw. i = 0 switches all three off,
        // whatever the previous iteration left on.
        for (int i = 0; i < 300; ++i) {
            (i & 1) ? g.glEnable(GL_FOG) : g.glDisable(GL_FOG);
            (i & 2) ? g.glEnable(GL_ALPHA_TEST) : g.glDisable(GL_ALPHA_TEST);
            (i & 4) ? g.glEnable(GL_TEXTURE_2D) : g.glDisable(GL_TEXTURE_2D);
            // Twenty columns by fifteen rows; the steps of 0.1 and 0.13 exceed the quad's 0.08 by
            // 0.1, so the quads do not overlap.
            const float x = float(i % 20) * 0.1f - 1.0f, y = float(i / 20) * 0.13f - 1.0f;
            fgltest::DrawQuad(g, x, y, x + 0.08f, y + 0.1f);
        }
        g.glFinish();
    }
    fgltest::CloseContext();
}

// Both arguments are registered for each scene, so the two backends appear next to each other in
// the results.
BENCHMARK(LitMeshesFromBuffers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(QuadsThroughBeginEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ParticlesFromClientArrays)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ProgramSwitches)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
