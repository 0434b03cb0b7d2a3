// Per-vertex lighting: each light kind, attenuation, spot, local viewer, colour material,
// normalisation, flat shading, and fog in its three modes.
#include "scenes.h"

namespace fgltest {

namespace {

// Draws scenes that vary one part of fixed-function lighting or fog at a time, mostly on one
// shared sphere. Lit scenes call litStart for the camera, depth test and lighting, then material
// and usually light, then change the state under test and draw. The order matters: GL transforms
// light positions by the model-view matrix current at the call, so lights are placed after the
// camera and before any model scaling. The sphere is built on first use and lives until the
// program ends, so array pointers into it stay valid.
const Mesh& sphere() {
    static const Mesh m = MakeSphere(32, 20);
    return m;
}

void material(const GLApi& g, float shininess) {
    const GLfloat ambient[4] = {0.2f, 0.15f, 0.1f, 1};
    const GLfloat diffuse[4] = {0.8f, 0.5f, 0.3f, 0.9f};
    const GLfloat specular[4] = {0.9f, 0.9f, 0.8f, 1};
    g.glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    g.glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    g.glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    g.glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
}

// `position` with w = 0 is a direction towards the light, and with w = 1 a point. All three
// colours are set because light 0 starts with white diffuse and specular while the other lights
// start black.
void light(const GLApi& g, GLenum id, const GLfloat position[4], float r, float gr, float b) {
    const GLfloat ambient[4] = {0.1f * r, 0.1f * gr, 0.1f * b, 1};
    const GLfloat diffuse[4] = {r, gr, b, 1};
    const GLfloat specular[4] = {1, 1, 1, 1};
    g.glEnable(id);
    g.glLightfv(id, GL_AMBIENT, ambient);
    g.glLightfv(id, GL_DIFFUSE, diffuse);
    g.glLightfv(id, GL_SPECULAR, specular);
    g.glLightfv(id, GL_POSITION, position);
}

void litStart(const GLApi& g) {
    StartPerspective(g);
    g.glEnable(GL_DEPTH_TEST);
    g.glEnable(GL_LIGHTING);
}

void directional(const GLApi& g) {
    litStart(g);
    material(g, 32);
    const GLfloat dir[4] = {0.5f, -1.0f, 0.8f, 0.0f};
    light(g, GL_LIGHT0, dir, 1, 1, 1);
    DrawMeshImmediate(g, sphere());
}

void pointAttenuation(const GLApi& g) {
    litStart(g);
    material(g, 16);
    const GLfloat pos[4] = {1.2f, -1.5f, 1.0f, 1.0f};
    light(g, GL_LIGHT0, pos, 1, 0.9f, 0.7f);
    // The light is divided by 0.4 + 0.3d + 0.15d², so at distance 2 the factor is 1 / 1.6 = 0.625.
    g.glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 0.4f);
    g.glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.3f);
    g.glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.15f);
    DrawMeshImmediate(g, sphere());
}

void spot(const GLApi& g) {
    litStart(g);
    material(g, 8);
    const GLfloat pos[4] = {0.0f, -2.5f, 1.5f, 1.0f};
    light(g, GL_LIGHT0, pos, 1, 1, 1);
    // The beam starts at (0, -2.5, 1.5) and reaches y = 0 at z = 1.5 - 2.5 * 0.55 = 0.125, close
    // to the sphere's centre. The direction, like the position, goes through the current
    // model-view matrix.
    const GLfloat dir[3] = {0.0f, 1.0f, -0.55f};
    g.glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, dir);
    // The cut-off is the half angle of the cone. Lighting is computed per vertex, so the edge of
    // the spot follows the mesh.
    g.glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 20.0f);
    g.glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 6.0f);
    DrawMeshImmediate(g, sphere());
}

void localViewer(const GLApi& g) {
    litStart(g);
    material(g, 40);
    // The highlight now uses the direction from each vertex to the eye instead of one constant
    // direction for the whole scene.
    g.glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    const GLfloat pos[4] = {-1.0f, -2.0f, 2.0f, 1.0f};
    light(g, GL_LIGHT0, pos, 1, 1, 1);
    DrawMeshImmediate(g, sphere());
}

void manyLightsEmission(const GLApi& g) {
    litStart(g);
    material(g, 20);
    const GLfloat emission[4] = {0.05f, 0.1f, 0.15f, 1};
    g.glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    const GLfloat ambient[4] = {0.3f, 0.2f, 0.25f, 1};
    g.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    const GLfloat a[4] = {1, -1, 0.5f, 0}, b[4] = {-1.5f, -1, 0.2f, 1}, c[4] = {0, -0.5f, 2.5f, 1};
    // Lights 1, 4 and 7 are on while light 0 stays off, so the result depends on each light's own
    // enable and not on a count from light 0.
    light(g, GL_LIGHT1, a, 0.8f, 0.2f, 0.2f);
    light(g, GL_LIGHT4, b, 0.2f, 0.8f, 0.2f);
    light(g, GL_LIGHT7, c, 0.2f, 0.3f, 0.9f);
    DrawMeshImmediate(g, sphere());
}

void colorMaterial(const GLApi& g) {
    litStart(g);
    material(g, 10);
    const GLfloat dir[4] = {0.3f, -1.0f, 0.6f, 0.0f};
    light(g, GL_LIGHT0, dir, 1, 1, 1);
    // From the enable below, the current colour replaces the ambient and diffuse set by material;
    // specular and shininess stay.
    g.glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    g.glEnable(GL_COLOR_MATERIAL);
    const Mesh& m = sphere();
    g.glEnableClientState(GL_VERTEX_ARRAY);
    g.glEnableClientState(GL_NORMAL_ARRAY);
    g.glEnableClientState(GL_COLOR_ARRAY);
    g.glVertexPointer(3, GL_FLOAT, 0, m.positions.data());
    g.glNormalPointer(GL_FLOAT, 0, m.normals.data());
    g.glColorPointer(3, GL_FLOAT, 0, m.colors.data());
    g.glDrawElements(GL_TRIANGLES, GLsizei(m.indices.size()), GL_UNSIGNED_INT, m.indices.data());
    g.glDisableClientState(GL_VERTEX_ARRAY);
    g.glDisableClientState(GL_NORMAL_ARRAY);
    g.glDisableClientState(GL_COLOR_ARRAY);
    // The last colour stays in the material once colour material is off.
    g.glColor3f(0.2f, 0.9f, 0.3f);
    // The colour had to be set anew before this, because drawing with a colour array leaves the
    // current colour undefined.
    g.glDisable(GL_COLOR_MATERIAL);
    g.glTranslatef(1.3f, 0.5f, -0.6f);
    g.glScalef(0.4f, 0.4f, 0.4f);
    // Scaling by 0.4 makes the transformed normals 2.5 times too long; this brings them back to
    // unit length.
    g.glEnable(GL_NORMALIZE);
    DrawMeshImmediate(g, m);
}

void normalizeScaled(const GLApi& g) {
    litStart(g);
    material(g, 24);
    const GLfloat dir[4] = {0.6f, -1.0f, 0.4f, 0.0f};
    light(g, GL_LIGHT0, dir, 1, 1, 1);
    g.glEnable(GL_NORMALIZE);
    // The uneven scale stretches normals by 1 / 0.6 = 1.67 in x and y but shrinks them to 1 / 1.3
    // = 0.77 in z, so no single factor could correct them.
    g.glScalef(0.6f, 0.6f, 1.3f);
    DrawMeshImmediate(g, sphere());
}

// A scaled model-view with the normals left as they are (`cap` 0) or rescaled.
void scaledNormals(const GLApi& g, GLenum cap) {
    litStart(g);
    material(g, 24);
    const GLfloat dir[4] = {0.6f, -1.0f, 0.4f, 0.0f};
    light(g, GL_LIGHT0, dir, 1, 1, 1);
    // Without a cap the normals reach length 1 / 0.7 = 1.43 and the diffuse light grows with them.
    // The scale is even, so GL_RESCALE_NORMAL restores unit length with one factor.
    if (cap) g.glEnable(cap);
    g.glScalef(0.7f, 0.7f, 0.7f);
    DrawMeshImmediate(g, sphere());
}

void scaledUnnormalized(const GLApi& g) {
    scaledNormals(g, 0);
}
void rescaleNormal(const GLApi& g) {
    scaledNormals(g, GL_RESCALE_NORMAL);
}

void flatLit(const GLApi& g) {
    litStart(g);
    material(g, 12);
    // Each triangle takes the lit colour of its last vertex, so the index order in MakeSphere
    // decides the picture.
    g.glShadeModel(GL_FLAT);
    const GLfloat pos[4] = {2.0f, -2.0f, 1.0f, 1.0f};
    light(g, GL_LIGHT0, pos, 1, 1, 1);
    DrawMeshImmediate(g, sphere());
}

// The player's own setup: lights at points with a cut-off of 180 degrees, placed after the view,
// a lit floor and the sphere above it.
void playerLights(const GLApi& g) {
    litStart(g);
    material(g, 30);
    for (int i = 0; i < 2; ++i) {
        const GLenum id = GL_LIGHT0 + GLenum(i);
        const GLfloat ambient[4] = {0.1f, 0.1f, 0.12f, 1},
                      diffuse[4] = {0.9f, 0.8f - 0.3f * float(i), 0.6f, 1},
                      specular[4] = {0.5f, 0.5f, 0.5f, 1};
        g.glEnable(id);
        g.glLightfv(id, GL_AMBIENT, ambient);
        g.glLightfv(id, GL_DIFFUSE, diffuse);
        g.glLightfv(id, GL_SPECULAR, specular);
        // 180 is the special value that turns the cone off, so the light shines in all directions.
        g.glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        const GLfloat position[4] = {i ? -2.0f : 2.0f, -1.0f, 2.5f, 1.0f};
        g.glLightfv(id, GL_POSITION, position);
    }
    // The floor lies 0.1 below the sphere's lowest point, with vertices 0.5 apart at which the
    // light is sampled.
    const Mesh floor = MakeGrid(12, 3, -1.1f);
    DrawMeshImmediate(g, floor);
    DrawMeshImmediate(g, sphere());
}

// Sets the parameters of all modes at once: GL_LINEAR reads only start and end, the other two only
// the density. At depth 4 linear keeps (9 - 4) / 7 = 0.71 of the colour, and both exponential
// modes keep e^-1 = 0.37.
void fog(const GLApi& g, GLint mode) {
    StartPerspective(g);
    g.glEnable(GL_DEPTH_TEST);
    g.glEnable(GL_FOG);
    g.glFogi(GL_FOG_MODE, mode);
    g.glFogf(GL_FOG_DENSITY, 0.25f);
    g.glFogf(GL_FOG_START, 2.0f);
    g.glFogf(GL_FOG_END, 9.0f);
    const GLfloat color[4] = {0.7f, 0.6f, 0.5f, 1};
    g.glFogfv(GL_FOG_COLOR, color);
    // The floor runs from behind the eye, where it is clipped, to a depth of about 12, past the
    // linear end, where only fog colour remains.
    const Mesh floor = MakeGrid(16, 8, -1.0f);
    g.glEnableClientState(GL_VERTEX_ARRAY);
    g.glEnableClientState(GL_COLOR_ARRAY);
    g.glVertexPointer(3, GL_FLOAT, 0, floor.positions.data());
    g.glColorPointer(3, GL_FLOAT, 0, floor.colors.data());
    g.glDrawElements(GL_TRIANGLES, GLsizei(floor.indices.size()), GL_UNSIGNED_INT, floor.indices.data());
    g.glDisableClientState(GL_VERTEX_ARRAY);
    g.glDisableClientState(GL_COLOR_ARRAY);
    // Needed after the colour array, which leaves the current colour undefined; DrawMeshImmediate
    // sends none, so this one colours all four spheres.
    g.glColor3f(0.2f, 0.4f, 0.9f);
    for (int i = 0; i < 4; ++i) {
        // Push and pop keep the offsets from adding up. The spheres recede from a depth of about
        // 4.5 to 8.5, where linear fog keeps 0.65 and 0.07 of their colour.
        g.glPushMatrix();
        g.glTranslatef(-1.5f + float(i), 1.5f * float(i), 0);
        g.glScalef(0.5f, 0.5f, 0.5f);
        DrawMeshImmediate(g, sphere());
        g.glPopMatrix();
    }
}

void fogLinear(const GLApi& g) {
    fog(g, GL_LINEAR);
}
void fogExp(const GLApi& g) {
    fog(g, GL_EXP);
}
void fogExp2(const GLApi& g) {
    fog(g, GL_EXP2);
}

} // namespace

void AddLightingScenes(std::vector<Scene>& out) {
    out.insert(out.end(), {
                              {"light_directional", directional},
                              {"light_point_attenuation", pointAttenuation},
                              {"light_spot", spot},
                              {"light_local_viewer", localViewer},
                              {"light_three_lights_emission", manyLightsEmission},
                              {"light_colour_material", colorMaterial},
                              {"light_normalize_scaled", normalizeScaled},
                              {"light_scaled_unnormalized", scaledUnnormalized},
                              {"light_rescale_normal", rescaleNormal},
                              {"light_flat", flatLit},
                              {"light_player_setup", playerLights},
                              {"fog_linear", fogLinear},
                              {"fog_exp", fogExp},
                              {"fog_exp2", fogExp2},
                          });
}

} // namespace fgltest
