// The layer's state record, its GL defaults, the error flag and the log.
#include "FixedGL.h"
#include "state.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

namespace fgl {

// Holds the one global record that the layer's calls read and write, and fills it with GL's
// defaults before main() runs. ResetState rebuilds the server state, client state, matrix stacks
// and error flag, and moves the uniform serials on. It leaves the named texture records, ES
// bindings, draw count and driver capabilities as they are. The small helpers below it keep the
// error, serial, begin/end and current-stack rules in one place, and the log goes to a caller's
// sink or to stderr.
Context gl;

namespace {

// The state holds GL's defaults from the start, so that a call before FixedGLInit finds a whole
// record (and the inert ES table) rather than empty pointers.
struct InitialState {
    // gl is defined above in this same file and is therefore constructed first. In the other order
    // its containers would be used before they exist.
    InitialState() { ResetState(); }
} initialState;

} // namespace

namespace {

// The line passed to the sink lives in a local buffer of Logf, so a sink that keeps it must copy
// it.
void (*logSink)(const char* line) = nullptr;

void set4(float* v, float a, float b, float c, float d) {
    v[0] = a;
    v[1] = b;
    v[2] = c;
    v[3] = d;
}

// Only the bottom matrix is set; entries above top hold leftovers and mean nothing until they are
// written. max may not exceed kModelviewDepth, the size of the array for each kind of stack.
void resetStack(MatrixStack& stack, int max) {
    stack.top = 0;
    stack.max = max;
    MatIdentity(stack.items[0]);
}

void resetLighting(LightingState& l) {
    for (int i = 0; i < kLights; ++i) {
        Light& light = l.lights[i];
        set4(light.ambient, 0, 0, 0, 1);
        // Light 0 starts with white diffuse and specular, the other lights with black, so enabling
        // lighting and light 0 is enough to see something.
        const float on = i == 0 ? 1.0f : 0.0f;
        set4(light.diffuse, on, on, on, 1);
        set4(light.specular, on, on, on, 1);
        // w = 0 makes the light directional, shining from +z.
        set4(light.position, 0, 0, 1, 0);
        light.spotDirection[0] = 0;
        light.spotDirection[1] = 0;
        light.spotDirection[2] = -1;
        light.spotExponent = 0;
        // 180 is GL's special value for a light without a cone.
        light.spotCutoff = 180;
        light.attenuation[0] = 1;
        light.attenuation[1] = 0;
        light.attenuation[2] = 0;
    }
    set4(l.material.ambient, 0.2f, 0.2f, 0.2f, 1);
    set4(l.material.diffuse, 0.8f, 0.8f, 0.8f, 1);
    set4(l.material.specular, 0, 0, 0, 1);
    set4(l.material.emission, 0, 0, 0, 1);
    l.material.shininess = 0;
    set4(l.modelAmbient, 0.2f, 0.2f, 0.2f, 1);
    l.localViewer = false;
    l.twoSide = false;
    l.colorMaterialFace = GL_FRONT_AND_BACK;
    l.colorMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    l.shadeModel = GL_SMOOTH;
}

void resetUnit(TextureUnit& u) {
    u.binding = 0;
    // binding and texture describe the same object and must change together; name 0 stands for the
    // default texture.
    u.texture = &gl.defaultTexture;
    u.envMode = GL_MODULATE;
    set4(u.envColor, 0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        u.gen[i].mode = GL_EYE_LINEAR;
        // S gets the plane (1, 0, 0, 0), T gets (0, 1, 0, 0), and R and Q get all zeros.
        for (int k = 0; k < 4; ++k)
            u.gen[i].objectPlane[k] = u.gen[i].eyePlane[k] = k == i && i < 2 ? 1.0f : 0.0f;
    }
}

} // namespace

void ResetState() {
    ServerState& s = gl.s;
    // Zeroes the whole record first, so a field not named below, such as the scissor box or the
    // near depth range, starts at 0 or false.
    s = ServerState{};
    s.enables.dither = true;
    s.color.blendSrc = GL_ONE;
    s.color.blendDst = GL_ZERO;
    s.color.alphaFunc = GL_ALWAYS;
    s.color.alphaRef = 0;
    for (bool& m : s.color.colorMask)
        m = true;
    s.depth.func = GL_LESS;
    s.depth.mask = true;
    s.depth.clear = 1.0;
    s.stencil.func = GL_ALWAYS;
    s.stencil.valueMask = s.stencil.writeMask = ~0u;
    s.stencil.fail = s.stencil.zfail = s.stencil.zpass = GL_KEEP;
    s.polygon.cullFace = GL_BACK;
    s.polygon.frontFace = GL_CCW;
    s.polygon.mode[0] = s.polygon.mode[1] = GL_FILL;
    s.view.depthRange[1] = 1.0;
    resetLighting(s.lighting);
    s.fog.mode = GL_EXP;
    s.fog.density = 1;
    s.fog.end = 1;
    set4(s.current.color, 1, 1, 1, 1);
    s.current.normal[2] = 1;
    set4(s.current.texCoord, 0, 0, 0, 1);
    s.matrixMode = GL_MODELVIEW;
    InitTextureRecord(gl.defaultTexture, 0);
    for (TextureUnit& u : s.units)
        resetUnit(u);
    s.lineWidth = 1;
    s.pointSize = 1;

    gl.c = ClientState{};
    for (ClientArray& a : gl.c.arrays) {
        a.size = 4;
        a.type = GL_FLOAT;
    }
    gl.c.arrays[kArrayNormal].size = 3;
    gl.c.pixels.packAlignment = gl.c.pixels.unpackAlignment = 4;

    resetStack(gl.modelview, kModelviewDepth);
    resetStack(gl.projection, kProjectionDepth);
    for (MatrixStack& t : gl.texture)
        resetStack(t, kTextureDepth);
    gl.attribStack.clear();
    gl.clientAttribStack.clear();
    gl.error = GL_NO_ERROR;
    gl.inBeginEnd = false;
    // Serials only grow, so that no value cached against an old serial is taken as current.
    for (uint32_t& serial : gl.serial)
        ++serial;
}

// Keeps the first error: an invalid enum followed by an invalid value still reports the enum.
void SetError(GLenum error) {
    if (gl.error == GL_NO_ERROR) gl.error = error;
}

void Bump(UniformGroup group) {
    ++gl.serial[group];
}

bool RejectInsideBegin() {
    if (!gl.inBeginEnd) return false;
    SetError(GL_INVALID_OPERATION);
    return true;
}

// The reference follows the matrix mode and active unit at the time of the call, so fetch it again
// after either changes. Modes other than projection and texture fall to the model-view stack.
MatrixStack& CurrentStack() {
    switch (gl.s.matrixMode) {
    case GL_PROJECTION:
        return gl.projection;
    case GL_TEXTURE:
        return gl.texture[gl.s.activeUnit];
    default:
        return gl.modelview;
    }
}

void Logf(const char* format, ...) {
    char line[1024];
    int n = std::snprintf(line, sizeof line, "[gl] ");
    va_list args;
    va_start(args, format);
    // The prefix takes 5 of the 1024 bytes, and a longer message is cut to fit. The newline is
    // added for stderr only.
    std::vsnprintf(line + n, sizeof line - static_cast<size_t>(n), format, args);
    va_end(args);
    if (logSink)
        logSink(line);
    else
        std::fprintf(stderr, "%s\n", line);
}

} // namespace fgl

// Passing null sends the log back to stderr.
void FixedGLSetLog(void (*log)(const char* line)) {
    fgl::logSink = log;
}

void FixedGLUnimplemented(const char* name) {
    static std::mutex lock;
    static std::unordered_set<std::string> logged;
    // Building a std::string from a null pointer is undefined, so null gets a printable key of its
    // own.
    const std::string key = name ? name : "(null)";
    {
        // The guard's block ends before Logf, so a sink that calls back into this function does
        // not lock the mutex twice.
        std::lock_guard<std::mutex> guard(lock);
        if (!logged.insert(key).second) return;
    }
    fgl::Logf("not implemented: %s", key.c_str());
}

FixedGLStats FixedGLGetStats() {
    return FixedGLStats{fgl::ProgramCount(), fgl::CompileCount(), fgl::gl.drawCount};
}
