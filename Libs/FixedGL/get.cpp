// glGet*, glGetString and glGetError. The layer answers for the state it keeps (matrices, lights,
// fog, enables, the shadowed ES state) and passes the rest to ES.
#include "entries.h"
#include "state.h"

#include <cstring>
#include <string>

namespace fgl {

namespace {

// Up to 16 values of a layer-kept parameter; `color` marks colour values (integers map [-1, 1]).
struct Values {
    // Double holds every 32-bit integer and every float exactly, so enums, object names and floats
    // can share one array. A matrix is the largest value and sets the size of 16.
    double v[16];
    // Both the count of values and the index where the next one goes.
    int n;
    bool color;
};

// Appends without a bounds check: a case in layerValue must add at most 16 values in all.
void put(Values& out, double a) {
    out.v[out.n++] = a;
}

void putN(Values& out, const float* v, int n) {
    for (int i = 0; i < n; ++i)
        out.v[out.n++] = v[i];
}

// Copies the current matrix, the one at index top, in storage order: column by column, with the
// translation in elements 12 to 14.
void putMatrix(Values& out, const MatrixStack& s) {
    putN(out, s.items[s.top].m, 16);
}

// Fills `out` and returns true when the layer itself answers for `pname`. On false the caller asks
// ES instead, and gl.error is as it was. It makes no begin/end check of its own, as the four
// getters do that first.
bool layerValue(GLenum pname, Values& out) {
    const ServerState& s = gl.s;
    const ClientState& c = gl.c;
    // The getters pass an uninitialised Values, so both fields are set before any put.
    out.n = 0;
    out.color = false;
    switch (pname) {
    case GL_MATRIX_MODE:
        put(out, s.matrixMode);
        break;
    case GL_MODELVIEW_MATRIX:
        putMatrix(out, gl.modelview);
        break;
    case GL_PROJECTION_MATRIX:
        putMatrix(out, gl.projection);
        break;
    case GL_TEXTURE_MATRIX:
        putMatrix(out, gl.texture[s.activeUnit]);
        break;
    case GL_MODELVIEW_STACK_DEPTH:
        // top is a zero-based index, while GL counts the matrices: a stack holding only its first
        // matrix has top 0 and reports depth 1.
        put(out, gl.modelview.top + 1);
        break;
    case GL_PROJECTION_STACK_DEPTH:
        put(out, gl.projection.top + 1);
        break;
    case GL_TEXTURE_STACK_DEPTH:
        put(out, gl.texture[s.activeUnit].top + 1);
        break;
    case GL_MAX_MODELVIEW_STACK_DEPTH:
        put(out, kModelviewDepth);
        break;
    case GL_MAX_PROJECTION_STACK_DEPTH:
        put(out, kProjectionDepth);
        break;
    case GL_MAX_TEXTURE_STACK_DEPTH:
        put(out, kTextureDepth);
        break;
    case GL_MAX_ATTRIB_STACK_DEPTH:
    case GL_MAX_CLIENT_ATTRIB_STACK_DEPTH:
        put(out, kAttribDepth);
        break;
    case GL_ATTRIB_STACK_DEPTH:
        // Unlike the matrix stacks, this one holds only pushed copies, so its size is the depth as
        // it stands and an empty stack reports 0.
        put(out, static_cast<double>(gl.attribStack.size()));
        break;
    case GL_CLIENT_ATTRIB_STACK_DEPTH:
        put(out, static_cast<double>(gl.clientAttribStack.size()));
        break;
    case GL_CURRENT_COLOR:
        putN(out, s.current.color, 4);
        // The flag matters to GetIntegerv alone: a component of 1.0 is returned as 2147483647
        // rather than 1.
        out.color = true;
        break;
    case GL_CURRENT_NORMAL:
        putN(out, s.current.normal, 3);
        // GL converts normals to integers by the same scaling as colours, hence the flag.
        out.color = true;
        break;
    case GL_CURRENT_TEXTURE_COORDS:
        putN(out, s.current.texCoord, 4);
        break;
    case GL_SHADE_MODEL:
        put(out, s.lighting.shadeModel);
        break;
    case GL_POLYGON_MODE:
        // Two values, front then back, so the caller's array needs room for both.
        put(out, s.polygon.mode[0]);
        put(out, s.polygon.mode[1]);
        break;
    case GL_ALPHA_TEST_FUNC:
        put(out, s.color.alphaFunc);
        break;
    case GL_ALPHA_TEST_REF:
        put(out, s.color.alphaRef);
        out.color = true;
        break;
    // The layer keeps one source factor for colour and alpha together, so the separate RGB and
    // alpha queries get the same answer. The destination factor below works alike.
    case GL_BLEND_SRC:
    case GL_BLEND_SRC_RGB:
    case GL_BLEND_SRC_ALPHA:
        put(out, s.color.blendSrc);
        break;
    case GL_BLEND_DST:
    case GL_BLEND_DST_RGB:
    case GL_BLEND_DST_ALPHA:
        put(out, s.color.blendDst);
        break;
    case GL_COLOR_WRITEMASK:
        for (bool m : s.color.colorMask)
            put(out, m);
        break;
    case GL_COLOR_CLEAR_VALUE:
        putN(out, s.color.clearColor, 4);
        out.color = true;
        break;
    case GL_DEPTH_FUNC:
        put(out, s.depth.func);
        break;
    case GL_DEPTH_WRITEMASK:
        put(out, s.depth.mask);
        break;
    case GL_DEPTH_CLEAR_VALUE:
        put(out, s.depth.clear);
        break;
    case GL_STENCIL_FUNC:
        put(out, s.stencil.func);
        break;
    case GL_STENCIL_REF:
        put(out, s.stencil.ref);
        break;
    case GL_STENCIL_VALUE_MASK:
        put(out, s.stencil.valueMask);
        break;
    case GL_STENCIL_WRITEMASK:
        put(out, s.stencil.writeMask);
        break;
    case GL_STENCIL_FAIL:
        put(out, s.stencil.fail);
        break;
    case GL_STENCIL_PASS_DEPTH_FAIL:
        put(out, s.stencil.zfail);
        break;
    case GL_STENCIL_PASS_DEPTH_PASS:
        put(out, s.stencil.zpass);
        break;
    case GL_STENCIL_CLEAR_VALUE:
        put(out, s.stencil.clear);
        break;
    case GL_CULL_FACE_MODE:
        put(out, s.polygon.cullFace);
        break;
    case GL_FRONT_FACE:
        put(out, s.polygon.frontFace);
        break;
    case GL_POLYGON_OFFSET_FACTOR:
        put(out, s.polygon.offsetFactor);
        break;
    case GL_POLYGON_OFFSET_UNITS:
        put(out, s.polygon.offsetUnits);
        break;
    case GL_VIEWPORT:
        for (GLint v : s.view.viewport)
            put(out, v);
        break;
    case GL_DEPTH_RANGE:
        put(out, s.view.depthRange[0]);
        put(out, s.view.depthRange[1]);
        break;
    case GL_SCISSOR_BOX:
        for (GLint v : s.scissor)
            put(out, v);
        break;
    case GL_LINE_WIDTH:
        put(out, s.lineWidth);
        break;
    case GL_POINT_SIZE:
        put(out, s.pointSize);
        break;
    case GL_FOG_MODE:
        put(out, s.fog.mode);
        break;
    case GL_FOG_DENSITY:
        put(out, s.fog.density);
        break;
    case GL_FOG_START:
        put(out, s.fog.start);
        break;
    case GL_FOG_END:
        put(out, s.fog.end);
        break;
    case GL_FOG_COLOR:
        putN(out, s.fog.color, 4);
        out.color = true;
        break;
    case GL_LIGHT_MODEL_AMBIENT:
        putN(out, s.lighting.modelAmbient, 4);
        out.color = true;
        break;
    case GL_LIGHT_MODEL_LOCAL_VIEWER:
        put(out, s.lighting.localViewer);
        break;
    case GL_LIGHT_MODEL_TWO_SIDE:
        put(out, s.lighting.twoSide);
        break;
    case 0x0B55: // GL_COLOR_MATERIAL_FACE
        put(out, s.lighting.colorMaterialFace);
        break;
    case 0x0B56: // GL_COLOR_MATERIAL_PARAMETER
        put(out, s.lighting.colorMaterialMode);
        break;
    case GL_MAX_LIGHTS:
        put(out, kLights);
        break;
    case GL_MAX_TEXTURE_UNITS:
    case GL_MAX_TEXTURE_COORDS:
        put(out, kUnits);
        break;
    case GL_ACTIVE_TEXTURE:
        // The unit is kept as an index from 0, so index 1 is reported as GL_TEXTURE1.
        put(out, GL_TEXTURE0 + s.activeUnit);
        break;
    case GL_CLIENT_ACTIVE_TEXTURE:
        // The client unit is independent of the server's active unit above: glClientActiveTexture
        // picks which texture coordinate array is set, glActiveTexture which unit.
        put(out, GL_TEXTURE0 + c.clientActiveUnit);
        break;
    case GL_TEXTURE_BINDING_2D:
        put(out, s.units[s.activeUnit].binding);
        break;
    case GL_ARRAY_BUFFER_BINDING:
        put(out, c.arrayBuffer);
        break;
    case GL_ELEMENT_ARRAY_BUFFER_BINDING:
        put(out, c.elementBuffer);
        break;
    case GL_VERTEX_ARRAY_SIZE:
        put(out, c.arrays[kArrayVertex].size);
        break;
    case GL_VERTEX_ARRAY_TYPE:
        put(out, c.arrays[kArrayVertex].type);
        break;
    case GL_VERTEX_ARRAY_STRIDE:
        put(out, c.arrays[kArrayVertex].stride);
        break;
    case GL_COLOR_ARRAY_SIZE:
        put(out, c.arrays[kArrayColor].size);
        break;
    case GL_TEXTURE_COORD_ARRAY_SIZE:
        put(out, c.arrays[kArrayTexCoord].size);
        break;
    case GL_PACK_ALIGNMENT:
        put(out, c.pixels.packAlignment);
        break;
    case GL_UNPACK_ALIGNMENT:
        put(out, c.pixels.unpackAlignment);
        break;
    case GL_PACK_ROW_LENGTH:
        put(out, c.pixels.packRowLength);
        break;
    case GL_UNPACK_ROW_LENGTH:
        put(out, c.pixels.unpackRowLength);
        break;
    case GL_DOUBLEBUFFER:
    case GL_RGBA_MODE:
        put(out, 1);
        break;
    case GL_INDEX_MODE:
    case GL_AUX_BUFFERS:
        put(out, 0);
        break;
    case GL_CURRENT_PROGRAM:
        // Answers with the caller's program, which is tracked apart from gl.esProgram. Asking ES
        // could reveal a program the layer bound for itself.
        put(out, gl.userProgram);
        break;
    case GL_NUM_COMPRESSED_TEXTURE_FORMATS:
        // This count must match what the list query below writes. The DXT enums are consecutive,
        // 0x83F0 to 0x83F3, which makes four.
        put(out, gl.hasS3tc ? 4 : 0);
        break;
    case GL_COMPRESSED_TEXTURE_FORMATS:
        // Without S3TC nothing is added, yet the query still counts as answered: n is 0 and the
        // caller's array is left untouched.
        if (gl.hasS3tc)
            for (GLenum f = GL_COMPRESSED_RGB_S3TC_DXT1_EXT; f <= GL_COMPRESSED_RGBA_S3TC_DXT5_EXT; ++f)
                put(out, f);
        break;
    default: {
        // An enable queried through glGet.
        const bool saved = gl.inBeginEnd;
        // IsEnabled reports a name it does not know through gl.error. The pending error is
        // remembered so that a failed probe can be undone, leaving ES to judge the name.
        const GLenum error = gl.error;
        gl.inBeginEnd = false;
        const GLboolean on = IsEnabled(pname);
        gl.inBeginEnd = saved;
        if (gl.error != error) { // not an enable either
            gl.error = error;
            return false;
        }
        put(out, on);
        break;
    }
    }
    return true;
}

// Applies GL's two rules for turning a kept value into an integer: colours are scaled to the full
// integer range, other values are rounded.
int32_t toInt(double v, bool color) {
    if (color) {
        // Here 1.0 gives 2147483647, 0.5 gives 1073741823 after truncation, and -1.0 gives
        // -2147483647. The clamp comes before the cast because converting an out-of-range double
        // to an integer is undefined, and a kept colour may exceed 1.
        const double scaled = v * 2147483647.0;
        return static_cast<int32_t>(scaled >= 2147483647.0    ? 2147483647.0
                                    : scaled <= -2147483648.0 ? -2147483648.0
                                                              : scaled);
    }
    // The cast below truncates toward zero, so half is added away from zero first: 2.5 becomes 3,
    // -2.5 becomes -3 and -2.4 becomes -2.
    const double r = v >= 0 ? v + 0.5 : v - 0.5;
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(static_cast<int64_t>(r));
}

// Texts built on first request and then kept, because GetString hands out pointers into them. They
// must not change while a caller may still hold such a pointer.
std::string versionText, vendorText, rendererText, extensionText;

} // namespace

// `params` needs room for as many integers as the parameter has values, 16 for a matrix. A null
// `params` is ignored without an error.
void GetIntegerv(GLenum pname, GLint* params) {
    if (RejectInsideBegin() || !params) return;
    Values v;
    if (layerValue(pname, v)) {
        for (int i = 0; i < v.n; ++i)
            params[i] = toInt(v.v[i], v.color);
        return;
    }
    // A name unknown to ES as well raises the error there, and GetError later picks it up from ES.
    es.GetIntegerv(pname, params);
}

// Floats are returned as kept: colours are not scaled as they are for integers.
void GetFloatv(GLenum pname, GLfloat* params) {
    if (RejectInsideBegin() || !params) return;
    Values v;
    if (layerValue(pname, v)) {
        for (int i = 0; i < v.n; ++i)
            params[i] = static_cast<GLfloat>(v.v[i]);
        return;
    }
    es.GetFloatv(pname, params);
}

void GetDoublev(GLenum pname, double* params) {
    if (RejectInsideBegin() || !params) return;
    Values v;
    if (layerValue(pname, v)) {
        for (int i = 0; i < v.n; ++i)
            params[i] = v.v[i];
        return;
    }
    // ES has no doubles: the float values, as many as ES writes (16 at most).
    GLfloat f[16] = {};
    es.GetFloatv(pname, f);
    // Only as many values as ES wrote may be copied. Writing all 16 would overrun a caller who
    // passed the address of a single double.
    GLint count = 1;
    if (pname == GL_ALIASED_LINE_WIDTH_RANGE || pname == GL_ALIASED_POINT_SIZE_RANGE ||
        pname == GL_MAX_VIEWPORT_DIMS)
        count = 2;
    for (GLint i = 0; i < count; ++i)
        params[i] = f[i];
}

void GetBooleanv(GLenum pname, GLboolean* params) {
    if (RejectInsideBegin() || !params) return;
    Values v;
    if (layerValue(pname, v)) {
        // Tests the unrounded value, so an alpha reference of 0.25 is true although GetIntegerv
        // scales or rounds its values.
        for (int i = 0; i < v.n; ++i)
            params[i] = v.v[i] != 0.0 ? GL_TRUE : GL_FALSE;
        return;
    }
    es.GetBooleanv(pname, params);
}

// The layer's own error is handed out first and cleared, then ES's own. With one pending in each,
// the caller needs two calls to see both and a third to get GL_NO_ERROR.
GLenum GetError() {
    if (gl.error != GL_NO_ERROR) {
        const GLenum e = gl.error;
        gl.error = GL_NO_ERROR;
        return e;
    }
    return es.GetError();
}

// The returned text stays valid until ResetStrings runs, which FixedGLInit does for each new
// context.
const GLubyte* GetString(GLenum name) {
    if (RejectInsideBegin()) return nullptr;
    // Turns a null answer into "?", since building a std::string from a null pointer is undefined.
    auto esText = [](GLenum n) {
        const GLubyte* s = es.GetString(n);
        return std::string(s ? reinterpret_cast<const char*>(s) : "?");
    };
    switch (name) {
    case GL_VERSION:
        // The version number has to come first, as GL programs parse it from the start of the
        // string. A context reporting "OpenGL ES 3.0" gives "1.4 FixedGL on OpenGL ES 3.0".
        if (versionText.empty()) versionText = "1.4 FixedGL on " + esText(GL_VERSION);
        return reinterpret_cast<const GLubyte*>(versionText.c_str());
    case GL_VENDOR:
        if (vendorText.empty()) vendorText = "FixedGL on " + esText(GL_VENDOR);
        return reinterpret_cast<const GLubyte*>(vendorText.c_str());
    case GL_RENDERER:
        if (rendererText.empty()) rendererText = "FixedGL on " + esText(GL_RENDERER);
        return reinterpret_cast<const GLubyte*>(rendererText.c_str());
    case GL_EXTENSIONS:
        // gl.hasS3tc and gl.hasAnisotropy are read only when the list is built, so a later change
        // to them shows up only after ResetStrings.
        if (extensionText.empty()) {
            extensionText =
                "GL_ARB_multitexture GL_ARB_vertex_buffer_object GL_ARB_texture_env_add "
                "GL_EXT_texture_env_add GL_EXT_bgra GL_EXT_rescale_normal GL_SGIS_generate_mipmap "
                "GL_EXT_texture_edge_clamp GL_SGIS_texture_edge_clamp GL_ARB_texture_non_power_of_two "
                "GL_EXT_framebuffer_object GL_ARB_framebuffer_object GL_EXT_framebuffer_blit "
                "GL_EXT_packed_depth_stencil";
            // The leading space separates the names, because programs split this list at spaces.
            if (gl.hasS3tc) extensionText += " GL_ARB_texture_compression GL_EXT_texture_compression_s3tc";
            if (gl.hasAnisotropy) extensionText += " GL_EXT_texture_filter_anisotropic";
        }
        return reinterpret_cast<const GLubyte*>(extensionText.c_str());
    case GL_SHADING_LANGUAGE_VERSION:
        // The pointer comes straight from ES and is not kept here, so its lifetime is that of the
        // ES string.
        return es.GetString(name);
    default:
        SetError(GL_INVALID_ENUM);
        return nullptr;
    }
}

// Empties the texts so that the next GetString builds them from the current context. Pointers
// handed out earlier must no longer be used.
void ResetStrings() {
    versionText.clear();
    vendorText.clear();
    rendererText.clear();
    extensionText.clear();
}

} // namespace fgl
