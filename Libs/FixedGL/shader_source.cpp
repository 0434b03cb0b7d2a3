// Writes the shaders of a program key: per-vertex lighting as GL 1.1 defines it (emission, scene
// ambient, then per light ambient, diffuse and specular with attenuation and spot), sphere-map and
// linear texgen, the texture environment per base format, fog per fragment from the eye distance
// and the alpha test. Only what the key turns on is written, so a program does no work it skips.
#include "shader_source.h"
#include "program_key.h"

#include <cstdio>

namespace fgl {

namespace {

// Turns a packed program key into the GLSL ES text of a vertex and a fragment shader.
// BuildVertexShader and BuildFragmentShader each unpack the key, clear the caller's string and
// append statements in the order the shader runs them, with small helpers for a material colour, a
// light, a generated coordinate or a texture environment. The two shaders meet in v_color,
// v_texCoord and v_fogDistance, whose types and presence depend on the key, so a pair must come
// from one key to link. In the vertex shader, eye and n must be declared before the pieces that
// read them.
void add(std::string& s, const char* text) {
    s += text;
}

// Each %d in the format gets the same index. Surplus arguments are ignored by snprintf, so a
// format may hold up to eight %d, but no conversion of another type. Text past 511 characters
// would be cut off silently, so a longer piece needs a larger buffer.
void addf(std::string& s, const char* format, int i) {
    char line[512];
    std::snprintf(line, sizeof line, format, i, i, i, i, i, i, i, i);
    s += line;
}

// Decides whether main() declares eye, the eye-space position. It has to cover each piece that
// reads it: lighting, the fog distance, eye-linear planes and the sphere map. A new reader that is
// not added here breaks compilation for keys that turn on nothing else.
bool needsEye(const KeyFields& k) {
    const bool eyeGen =
        k.texture && (k.genS == kGenSphere || k.genT == kGenSphere || k.genS == kGenEye || k.genT == kGenEye);
    return k.lighting || k.fog != kFogOff || eyeGen;
}

bool needsNormal(const KeyFields& k) {
    return k.lighting || (k.texture && (k.genS == kGenSphere || k.genT == kGenSphere));
}

// Gives the attribute that replaces a material colour, or null when the uniform stays in force.
// With kCmAmbientAndDiffuse, ambient and diffuse both give a_color while specular and emission
// give null.
const char* materialSource(const KeyFields& k, ColorMaterialMode which) {
    if (!k.colorMaterial) return nullptr;
    if (k.colorMaterialMode == which) return "a_color";
    if (k.colorMaterialMode == kCmAmbientAndDiffuse && (which == kCmAmbient || which == kCmDiffuse))
        return "a_color";
    return nullptr;
}

void writeMaterial(std::string& s, const KeyFields& k, ColorMaterialMode which, const char* name,
                   const char* uniform) {
    const char* from = materialSource(k, which);
    s += "    vec4 ";
    s += name;
    s += " = ";
    s += from ? from : uniform;
    s += ";\n";
}

// Appends one light's block, which adds its share to color. The GLSL braces give each light its
// own L, att and term, so blocks can follow one another without name clashes. It reads n, V,
// eyePos and the material locals, so main() must declare those first.
void writeLight(std::string& s, const KeyFields& k, int i) {
    const bool point = k.pointLights & (1u << i);
    const bool spot = k.spotLights & (1u << i);
    add(s, "    {\n        vec3 L;\n        float att = 1.0;\n");
    if (point) {
        // The lower bound on dist keeps a vertex that sits on the light from dividing by zero.
        // With attenuation (1, 0.5, 0.25) and a distance of 2, att is 1 / (1 + 1 + 1), a third.
        addf(s,
             "        vec3 VP = u_lightPosition[%d].xyz / u_lightPosition[%d].w - eyePos;\n"
             "        float dist = length(VP);\n"
             "        L = VP / max(dist, 1e-30);\n"
             "        att = 1.0 / (u_lightAttenuation[%d].x + u_lightAttenuation[%d].y * dist +\n"
             "                     u_lightAttenuation[%d].z * dist * dist);\n",
             i);
    } else {
        addf(s, "        L = normalize(u_lightPosition[%d].xyz);\n", i);
    }
    if (spot) {
        // sd is compared as a cosine, so u_lightSpot.x must be a cosine too and the spot direction
        // must have unit length. Outside the cone att becomes 0, which removes the light's ambient
        // part as well.
        addf(s,
             "        float sd = dot(-L, u_lightSpotDirection[%d]);\n"
             "        att *= sd >= u_lightSpot[%d].x ? fglPow(sd, u_lightSpot[%d].y) : 0.0;\n",
             i);
    }
    // The highlight is written inside the nDotL test because a surface turned away from the light
    // must get none, even where the half vector still lies near the normal.
    addf(s,
         "        float nDotL = max(dot(n, L), 0.0);\n"
         "        vec3 term = ambientM.rgb * u_lightAmbient[%d].rgb + nDotL * diffuseM.rgb * "
         "u_lightDiffuse[%d].rgb;\n"
         "        if (nDotL > 0.0) {\n"
         "            vec3 h = normalize(L + V);\n"
         "            term += fglPow(max(dot(n, h), 0.0), u_shininess) * specularM.rgb * "
         "u_lightSpecular[%d].rgb;\n"
         "        }\n"
         "        color += att * term;\n"
         "    }\n",
         i);
}

// Overwrites one component of tc. The index is used for the sphere map alone, where 0 picks its s
// value and 1 its t value. A mode without a case writes nothing, so the component keeps what
// a_texCoord supplied.
void writeGen(std::string& s, GenMode mode, const char* component, const char* plane, int index) {
    char line[160];
    switch (mode) {
    case kGenSphere:
        std::snprintf(line, sizeof line, "    tc.%s = sphere[%d];\n", component, index);
        break;
    case kGenObject:
        std::snprintf(line, sizeof line, "    tc.%s = dot(%s, a_position);\n", component, plane);
        break;
    case kGenEye:
        std::snprintf(line, sizeof line, "    tc.%s = dot(%s, eye);\n", component, plane);
        break;
    default:
        return;
    }
    s += line;
}

} // namespace

void BuildVertexShader(uint64_t key, std::string& s) {
    const KeyFields k = UnpackKey(key);
    s.clear();
    // The literal locations 0 to 3 must agree with AttribLocation in shader_source.h.
    add(s, "#version 300 es\n"
           "precision highp float;\n"
           "layout(location = 0) in vec4 a_position;\n"
           "layout(location = 1) in vec3 a_normal;\n"
           "layout(location = 2) in vec4 a_color;\n"
           "layout(location = 3) in vec4 a_texCoord;\n"
           "uniform mat4 u_mvp;\n"
           "uniform mat4 u_modelView;\n"
           "uniform mat3 u_normalMatrix;\n"
           "uniform mat4 u_textureMatrix;\n"
           "uniform float u_pointSize;\n"
           "uniform vec4 u_viewport;\n"
           "uniform vec4 u_genPlaneS;\n"
           "uniform vec4 u_genPlaneT;\n");
    if (k.lighting) {
        // The arrays hold 8 entries to match the loop over the bits of k.lights below. fglPow
        // answers 1 for a zero exponent itself, because GLSL leaves pow(0, 0) undefined and a
        // shininess or spot exponent of 0 is legal.
        add(s, "uniform vec4 u_matAmbient, u_matDiffuse, u_matSpecular, u_matEmission;\n"
               "uniform float u_shininess;\n"
               "uniform vec4 u_modelAmbient;\n"
               "uniform vec4 u_lightAmbient[8], u_lightDiffuse[8], u_lightSpecular[8], u_lightPosition[8];\n"
               "uniform vec3 u_lightAttenuation[8], u_lightSpotDirection[8];\n"
               "uniform vec2 u_lightSpot[8];\n"
               "float fglPow(float x, float e) { return e == 0.0 ? 1.0 : pow(max(x, 0.0), e); }\n");
    }
    // Only the outputs the fragment shader reads: every varying costs the rasteriser its setup and
    // interpolation per triangle.
    add(s, k.flat ? "flat out vec4 v_color;\n" : "out vec4 v_color;\n");
    if (k.texture) add(s, k.projective ? "out vec4 v_texCoord;\n" : "out vec2 v_texCoord;\n");
    if (k.fog != kFogOff) add(s, "out float v_fogDistance;\n");
    add(s, "void main() {\n"
           "    gl_Position = u_mvp * a_position;\n");
    if (needsEye(k)) add(s, "    vec4 eye = u_modelView * a_position;\n");
    // Fog uses the depth along the view axis, not the straight-line distance, so vertices at equal
    // depth get equal fog across the screen.
    if (k.fog != kFogOff) add(s, "    v_fogDistance = abs(eye.z);\n");
    // A point at window x = 49.999 rounds to 12800 / 256 = 50 on the grid and ends at 50.5, the
    // centre of pixel 50. The result is multiplied by w again because the hardware divides by it
    // afterwards, and the w test avoids a division by zero.
    if (k.points) {
        add(s, "    gl_PointSize = u_pointSize;\n");
        // Desktop GL draws a point on the pixel its window position (snapped to the rasteriser's
        // 1/256 pixel grid) falls in; ES centres a square on the position, which picks the other
        // pixel when the position lies on a pixel edge. The position moves to that pixel's centre.
        add(s,
            "    if (gl_Position.w > 0.0) {\n"
            "        vec2 win = (gl_Position.xy / gl_Position.w * 0.5 + 0.5) * u_viewport.zw + "
            "u_viewport.xy;\n"
            "        win = floor(floor(win * 256.0 + 0.5) / 256.0) + 0.5;\n"
            "        gl_Position.xy = ((win - u_viewport.xy) / u_viewport.zw * 2.0 - 1.0) * gl_Position.w;\n"
            "    }\n");
    }
    if (needsNormal(k)) {
        add(s, "    vec3 n = u_normalMatrix * a_normal;\n");
        // Normals used as they are skip this square root; the other modes share a full normalize.
        if (k.normalMode != kNormalAsIs) add(s, "    n = normalize(n);\n");
    }
    if (k.lighting) {
        add(s, "    vec3 eyePos = eye.xyz / eye.w;\n");
        writeMaterial(s, k, kCmAmbient, "ambientM", "u_matAmbient");
        writeMaterial(s, k, kCmDiffuse, "diffuseM", "u_matDiffuse");
        writeMaterial(s, k, kCmSpecular, "specularM", "u_matSpecular");
        writeMaterial(s, k, kCmEmission, "emissionM", "u_matEmission");
        add(s, "    vec3 color = emissionM.rgb + ambientM.rgb * u_modelAmbient.rgb;\n");
        // Without a local viewer the eye counts as infinitely far along +z, so V is the same for
        // each vertex.
        add(s, k.localViewer ? "    vec3 V = normalize(-eyePos);\n" : "    vec3 V = vec3(0.0, 0.0, 1.0);\n");
        for (int i = 0; i < 8; ++i)
            if (k.lights & (1u << i)) writeLight(s, k, i);
        // Alpha comes from the diffuse material alone; lights change only rgb.
        add(s, "    v_color = vec4(clamp(color, 0.0, 1.0), clamp(diffuseM.a, 0.0, 1.0));\n");
    } else {
        // Desktop GL clamps vertex colours to [0, 1] before they are interpolated.
        add(s, "    v_color = clamp(a_color, 0.0, 1.0);\n");
    }
    if (k.texture) {
        add(s, "    vec4 tc = a_texCoord;\n");
        if (k.genS == kGenSphere || k.genT == kGenSphere) {
            // Reflects the eye-to-vertex direction about n and maps it to the sphere image. With u
            // = (0, 0, -1) and n = (0, 0, 1), r is (0, 0, 1), m is 4 and the result is the image
            // centre (0.5, 0.5).
            add(s, "    vec3 u = normalize(eye.xyz);\n"
                   "    vec3 r = u - 2.0 * n * dot(n, u);\n"
                   "    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));\n"
                   "    vec2 sphere = r.xy / m + 0.5;\n");
        }
        writeGen(s, k.genS, "s", "u_genPlaneS", 0);
        writeGen(s, k.genT, "t", "u_genPlaneT", 1);
        // The texture matrix comes after texgen, so it transforms generated coordinates too.
        // Without k.projective, q is dropped rather than divided by, so the key must set that bit
        // when q may differ from 1.
        add(s, k.projective ? "    v_texCoord = u_textureMatrix * tc;\n"
                            : "    v_texCoord = (u_textureMatrix * tc).xy;\n");
    }
    add(s, "}\n");
}

namespace {

// Applies the texel t to the running colour c. Formats without alpha leave c.a alone, and alpha
// textures leave c.rgb alone, since their sampled black would otherwise wipe out the colour.
void writeEnv(std::string& s, const KeyFields& k) {
    const BaseFormat b = k.base;
    const bool hasAlpha = b == kBaseRgba || b == kBaseAlpha || b == kBaseLuminanceAlpha;
    const bool hasColor = b != kBaseAlpha;
    // Luminance textures sample as (L, L, L, 1), alpha textures as (0, 0, 0, A).
    switch (k.env) {
    case kEnvReplace:
        if (hasColor) add(s, "    c.rgb = t.rgb;\n");
        if (hasAlpha) add(s, "    c.a = t.a;\n");
        break;
    case kEnvDecal:
        // Decal is written for RGB and RGBA only; with other formats the fragment passes through
        // unchanged. Neither case touches c.a.
        if (b == kBaseRgb) add(s, "    c.rgb = t.rgb;\n");
        if (b == kBaseRgba) add(s, "    c.rgb = mix(c.rgb, t.rgb, t.a);\n");
        break;
    case kEnvBlend:
        // The texel chooses between fragment and environment colour per channel: c = 1,
        // environment 0 and t = 0.25 give 0.75.
        if (hasColor) add(s, "    c.rgb = mix(c.rgb, u_envColor.rgb, t.rgb);\n");
        if (hasAlpha) add(s, "    c.a *= t.a;\n");
        break;
    case kEnvAdd:
        // Colours add and saturate, so 0.7 + 0.6 gives 1, while alpha is still multiplied.
        if (hasColor) add(s, "    c.rgb = min(c.rgb + t.rgb, vec3(1.0));\n");
        if (hasAlpha) add(s, "    c.a *= t.a;\n");
        break;
    default: // modulate
        if (hasColor) add(s, "    c.rgb *= t.rgb;\n");
        if (hasAlpha) add(s, "    c.a *= t.a;\n");
        break;
    }
}

// Both sides are whole numbers from 0 to 255, which makes the exact float comparisons for equal
// and notequal dependable. The default lets every fragment pass.
const char* alphaCondition(AlphaFunc f) {
    switch (f) {
    case kAlphaNever:
        return "false";
    case kAlphaLess:
        return "a8 < u_alphaRef";
    case kAlphaEqual:
        return "a8 == u_alphaRef";
    case kAlphaLequal:
        return "a8 <= u_alphaRef";
    case kAlphaGreater:
        return "a8 > u_alphaRef";
    case kAlphaNotequal:
        return "a8 != u_alphaRef";
    case kAlphaGequal:
        return "a8 >= u_alphaRef";
    default:
        return "true";
    }
}

} // namespace

void BuildFragmentShader(uint64_t key, std::string& s) {
    const KeyFields k = UnpackKey(key);
    s.clear();
    add(s, "#version 300 es\n"
           "precision highp float;\n");
    // The flat qualifier must match the vertex shader's output, as GLSL ES 3.00 requires for
    // linking.
    add(s, k.flat ? "flat in vec4 v_color;\n" : "in vec4 v_color;\n");
    if (k.texture) add(s, k.projective ? "in vec4 v_texCoord;\n" : "in vec2 v_texCoord;\n");
    if (k.fog != kFogOff) add(s, "in float v_fogDistance;\n");
    add(s, "uniform sampler2D u_texture;\n"
           "uniform vec4 u_envColor;\n"
           "uniform vec4 u_fogColor;\n"
           "uniform vec3 u_fogParams;\n"
           "uniform float u_alphaRef;\n"
           "out vec4 o_color;\n"
           "void main() {\n"
           "    vec4 c = v_color;\n");
    if (k.texture) {
        // Coordinates with q = 1 skip the division by q per fragment.
        add(s, k.projective ? "    vec4 t = textureProj(u_texture, v_texCoord.xyw);\n"
                            : "    vec4 t = texture(u_texture, v_texCoord);\n");
        writeEnv(s, k);
    }
    // Each case declares f, the share of the fragment's own colour that survives. Linear with x =
    // 10, y = 0.1 and a distance of 4 gives 0.6; exp with z = 0.5 and a distance of 2 gives e^-1,
    // about 0.37.
    switch (k.fog) {
    case kFogLinear:
        add(s, "    float f = (u_fogParams.x - v_fogDistance) * u_fogParams.y;\n");
        break;
    case kFogExp:
        add(s, "    float f = exp(-u_fogParams.z * v_fogDistance);\n");
        break;
    case kFogExp2:
        add(s, "    float fd = u_fogParams.z * v_fogDistance;\n"
               "    float f = exp(-fd * fd);\n");
        break;
    default:
        break;
    }
    // The clamp matters for linear fog, where f passes 1 in front of the start and drops below 0
    // beyond the end. Alpha is left out, so fog cannot change the alpha test.
    if (k.fog != kFogOff) add(s, "    c.rgb = mix(u_fogColor.rgb, c.rgb, clamp(f, 0.0, 1.0));\n");
    // With the test off no discard is written at all, which leaves the GPU free to reject hidden
    // fragments before shading.
    if (k.alpha != kAlphaOff) {
        // The test compares in the colour buffer's 8-bit fixed point, as desktop GL does: the
        // reference arrives there already (u_alphaRef = round(ref * 255)).
        add(s, "    float a8 = floor(clamp(c.a, 0.0, 1.0) * 255.0 + 0.5);\n");
        add(s, "    if (!(");
        add(s, alphaCondition(k.alpha));
        add(s, ")) discard;\n");
    }
    add(s, "    o_color = c;\n}\n");
}

} // namespace fgl
