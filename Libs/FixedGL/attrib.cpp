// glPushAttrib/glPopAttrib and glPushClientAttrib/glPopClientAttrib: the whole state record is
// saved, and a pop puts back the groups its mask names, then sends the ES state again.
#include "entries.h"
#include "state.h"

namespace fgl {

// Brackets of state changes are built from two separate stacks of full snapshots, one for server
// state (gl.s) and one for client state (gl.c). A push stores the caller's mask unread beside the
// snapshot, and the mask is consulted only by the matching pop. Both stacks hold at most
// kAttribDepth entries; a push beyond that, or a pop of an empty stack, records an error and
// changes nothing else. Calls between glBegin and glEnd are turned away before the stacks are
// touched. Server pops finish by resending ES state, while client pops send only the pixel store
// values.
void PushAttrib(GLbitfield mask) {
    if (RejectInsideBegin()) return;
    if (static_cast<int>(gl.attribStack.size()) >= kAttribDepth) return SetError(GL_STACK_OVERFLOW);
    gl.attribStack.push_back(SavedAttrib{mask, gl.s});
}

void PopAttrib() {
    if (RejectInsideBegin()) return;
    if (gl.attribStack.empty()) return SetError(GL_STACK_UNDERFLOW);
    // Taken by value, because pop_back destroys the stack entry and old and oe below refer into
    // this copy.
    const SavedAttrib saved = gl.attribStack.back();
    gl.attribStack.pop_back();
    const GLbitfield m = saved.mask;
    const ServerState& old = saved.state;
    ServerState& cur = gl.s;
    Enables& e = cur.enables;
    const Enables& oe = old.enables;

    if (m & GL_CURRENT_BIT) cur.current = old.current;
    // Replaces every switch at once. The groups below may write some of them again, but from the
    // same snapshot, so the order of the tests does not matter.
    if (m & GL_ENABLE_BIT) e = oe;
    if (m & GL_COLOR_BUFFER_BIT) {
        cur.color = old.color;
        // A group owns its switches as well as its values. After a push with GL_ENABLE_BIT alone,
        // a changed blend function survives the pop and only the blend switch goes back; with
        // GL_COLOR_BUFFER_BIT both go back.
        e.blend = oe.blend, e.alphaTest = oe.alphaTest, e.dither = oe.dither;
    }
    if (m & GL_DEPTH_BUFFER_BIT) {
        cur.depth = old.depth;
        e.depthTest = oe.depthTest;
    }
    if (m & GL_STENCIL_BUFFER_BIT) {
        cur.stencil = old.stencil;
        e.stencilTest = oe.stencilTest;
    }
    if (m & GL_POLYGON_BIT) {
        cur.polygon = old.polygon;
        e.cullFace = oe.cullFace, e.polygonOffsetFill = oe.polygonOffsetFill,
        e.polygonSmooth = oe.polygonSmooth;
        e.polygonStipple = oe.polygonStipple;
    }
    if (m & GL_VIEWPORT_BIT) cur.view = old.view;
    if (m & GL_SCISSOR_BIT) {
        for (int i = 0; i < 4; ++i)
            cur.scissor[i] = old.scissor[i];
        e.scissorTest = oe.scissorTest;
    }
    if (m & GL_LIGHTING_BIT) {
        cur.lighting = old.lighting;
        e.lighting = oe.lighting, e.colorMaterial = oe.colorMaterial;
        for (int i = 0; i < kLights; ++i)
            e.light[i] = oe.light[i];
    }
    if (m & GL_FOG_BIT) {
        cur.fog = old.fog;
        e.fog = oe.fog;
    }
    // Only the selected matrix mode and the two normal switches return here; no matrix is copied.
    if (m & GL_TRANSFORM_BIT) {
        cur.matrixMode = old.matrixMode;
        e.normalize = oe.normalize, e.rescaleNormal = oe.rescaleNormal;
    }
    if (m & GL_TEXTURE_BIT) {
        for (int u = 0; u < kUnits; ++u) {
            cur.units[u] = old.units[u];
            e.texture2D[u] = oe.texture2D[u];
            for (int c = 0; c < 4; ++c)
                e.texGen[u][c] = oe.texGen[u][c];
        }
        // The active unit belongs to the texture group, so later texture calls address the unit
        // that was selected at the push.
        cur.activeUnit = old.activeUnit;
    }
    if (m & GL_LINE_BIT) {
        cur.lineWidth = old.lineWidth;
        e.lineSmooth = oe.lineSmooth, e.lineStipple = oe.lineStipple;
    }
    if (m & GL_POINT_BIT) {
        cur.pointSize = old.pointSize;
        e.pointSmooth = oe.pointSmooth;
    }
    // A texture deleted since the push is bound again by name (as an empty texture).
    for (TextureUnit& u : cur.units)
        u.texture = TextureFor(u.binding);
    // Sent once, after all groups are merged and the texture pointers are looked up again, so that
    // ES gets the final mix of restored and kept state. It also runs for a mask that names no
    // group.
    ApplyServerStateToEs();
}

void PushClientAttrib(GLbitfield mask) {
    if (RejectInsideBegin()) return;
    if (static_cast<int>(gl.clientAttribStack.size()) >= kAttribDepth) return SetError(GL_STACK_OVERFLOW);
    gl.clientAttribStack.push_back(SavedClientAttrib{mask, gl.c});
}

// Mirrors PopAttrib for the client record, with the same copy before pop_back. A mask with neither
// bit just discards the snapshot.
void PopClientAttrib() {
    if (RejectInsideBegin()) return;
    if (gl.clientAttribStack.empty()) return SetError(GL_STACK_UNDERFLOW);
    const SavedClientAttrib saved = gl.clientAttribStack.back();
    gl.clientAttribStack.pop_back();
    if (saved.mask & GL_CLIENT_VERTEX_ARRAY_BIT) {
        for (int i = 0; i < kArrayCount; ++i)
            gl.c.arrays[i] = saved.state.arrays[i];
        gl.c.clientActiveUnit = saved.state.clientActiveUnit;
        // The buffer bindings go back with the arrays. Only the record changes here, without an ES
        // call.
        gl.c.arrayBuffer = saved.state.arrayBuffer;
        gl.c.elementBuffer = saved.state.elementBuffer;
    }
    if (saved.mask & GL_CLIENT_PIXEL_STORE_BIT) {
        gl.c.pixels = saved.state.pixels;
        // These four values are sent at once, since ApplyServerStateToEs is not called on this
        // path.
        es.PixelStorei(GL_PACK_ALIGNMENT, gl.c.pixels.packAlignment);
        es.PixelStorei(GL_UNPACK_ALIGNMENT, gl.c.pixels.unpackAlignment);
        es.PixelStorei(GL_PACK_ROW_LENGTH, gl.c.pixels.packRowLength);
        es.PixelStorei(GL_UNPACK_ROW_LENGTH, gl.c.pixels.unpackRowLength);
    }
}

} // namespace fgl
