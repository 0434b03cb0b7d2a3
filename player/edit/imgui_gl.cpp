// ImGui's vertices (position, texture coordinate, packed colour) as client arrays, drawn per
// command with its texture and scissor rectangle, in an orthographic projection of the display.
#include "edit/imgui_gl.h"

#include <SDL.h>
#include <imgui.h>

#include <cstddef>
#include <cstdint>

#include "startup/gl.h"

namespace {

// Turns the draw data of an ImGui frame into fixed-function GL calls between a save and a restore
// of the caller's state. ImGuiGLInit must run first, with an ImGui context and a GL context
// current: it uploads the glyph atlas and hands the texture's name to ImGui, which gives it back
// in the draw commands that ImGuiGLRender binds. The name kept here is 0 while there is no
// texture, and ImGuiGLShutdown uses it to delete the texture.
GLuint fontTexture = 0;

// Changes state that ImGuiGLRender has saved beforehand, so it must not run ahead of those saves.
void setupState(const ImDrawData* data, int fbWidth, int fbHeight) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_FOG);
    // An alpha test left on could drop the faint pixels at smoothed glyph and shape edges.
    glDisable(GL_ALPHA_TEST);
    // Generated coordinates would replace the ones in ImGui's vertices.
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_TEXTURE_2D);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    // Modulate multiplies each texel by the vertex colour, which is how glyphs get their tint.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    // With a buffer object bound, GL would read the array and index pointers as offsets into it
    // instead of addresses in client memory.
    if (glBindBufferARB) {
        glBindBufferARB(GL_ARRAY_BUFFER, 0);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    glViewport(0, 0, fbWidth, fbHeight);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom and top are swapped so that y grows downwards as in ImGui: for a 1024 x 768 display
    // at the origin, bottom is 768 and top 0, and a vertex at y = 0 lands on the top row.
    glOrtho(data->DisplayPos.x, data->DisplayPos.x + data->DisplaySize.x,
            data->DisplayPos.y + data->DisplaySize.y, data->DisplayPos.y, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

} // namespace

bool ImGuiGLInit() {
    if (!glGenTextures || !glTexImage2D) return false;
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // The pixels belong to the font atlas, so they are not freed here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    // ImGui lays glyphs on whole pixels, one texel to a pixel: the nearest texel is the same picture
    // at a quarter of the fetches a software rasteriser makes for linear filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The atlas rows are tightly packed, and at four bytes a pixel every row is already a multiple
    // of 4.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Only level 0 is given, which is enough because the minifying filter uses no mipmaps; GL's
    // default filter would treat the texture as incomplete.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture)));
    return true;
}

void ImGuiGLShutdown() {
    // After the window closed, the texture went with its context.
    if (fontTexture && glDeleteTextures && SDL_GL_GetCurrentContext()) glDeleteTextures(1, &fontTexture);
    fontTexture = 0;
    // ImGui's context may already be gone, and GetIO needs one.
    if (ImGui::GetCurrentContext()) ImGui::GetIO().Fonts->SetTexID(0);
}

void ImGuiGLRender(const ImDrawData* data) {
    const int fbWidth = static_cast<int>(data->DisplaySize.x * data->FramebufferScale.x);
    const int fbHeight = static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y);
    // Leaves before anything is pushed or changed, as with a window of zero size.
    if (fbWidth <= 0 || fbHeight <= 0 || !glDrawElements) return;

    // Everything the show may rely on from one frame to the next is put back afterwards.
    GLint lastTexture = 0, lastViewport[4] = {}, lastScissor[4] = {}, lastPolygonMode[2] = {},
          lastShadeModel = 0, lastTexEnvMode = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGetIntegerv(GL_VIEWPORT, lastViewport);
    glGetIntegerv(GL_SCISSOR_BOX, lastScissor);
    glGetIntegerv(GL_POLYGON_MODE, lastPolygonMode);
    glGetIntegerv(GL_SHADE_MODEL, &lastShadeModel);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &lastTexEnvMode);
    // These groups cover the enables, blend function, colour mask and matrix mode. Texture binding
    // and environment, viewport, scissor box, polygon mode and shade model lie outside them, hence
    // the separate queries above.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT);
    // Saves the array pointers and their enables, which would otherwise keep pointing into ImGui's
    // vertex memory after the frame.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);

    setupState(data, fbWidth, fbHeight);
    const ImVec2 clipOffset = data->DisplayPos;
    const ImVec2 clipScale = data->FramebufferScale;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        const auto* base = reinterpret_cast<const uint8_t*>(vertices);
        glVertexPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + offsetof(ImDrawVert, pos));
        glTexCoordPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + offsetof(ImDrawVert, uv));
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(ImDrawVert), base + offsetof(ImDrawVert, col));
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) {
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cmd.UserCallback(list, &cmd);
                else
                    setupState(data, fbWidth, fbHeight);
                continue;
            }
            // Clip rectangles come in display coordinates; subtracting the display origin and
            // scaling gives framebuffer pixels.
            const ImVec2 clipMin((cmd.ClipRect.x - clipOffset.x) * clipScale.x,
                                 (cmd.ClipRect.y - clipOffset.y) * clipScale.y);
            const ImVec2 clipMax((cmd.ClipRect.z - clipOffset.x) * clipScale.x,
                                 (cmd.ClipRect.w - clipOffset.y) * clipScale.y);
            // An empty rectangle shows nothing, and a negative width or height would be a GL
            // error.
            if (clipMax.x <= clipMin.x || clipMax.y <= clipMin.y) continue;
            // GL's scissor counts rows from the bottom.
            glScissor(static_cast<GLint>(clipMin.x), static_cast<GLint>(fbHeight - clipMax.y),
                      static_cast<GLsizei>(clipMax.x - clipMin.x),
                      static_cast<GLsizei>(clipMax.y - clipMin.y));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            // The index type follows ImGui's build setting, and IdxOffset counts indices, not
            // bytes.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           indices + cmd.IdxOffset);
        }
    }

    // The matrices are popped before the attributes, since each pop needs its stack selected and
    // glPopAttrib then brings back the caller's matrix mode.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
    glPolygonMode(GL_FRONT, static_cast<GLenum>(lastPolygonMode[0]));
    glPolygonMode(GL_BACK, static_cast<GLenum>(lastPolygonMode[1]));
    glShadeModel(static_cast<GLenum>(lastShadeModel));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, lastTexEnvMode);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
    glViewport(lastViewport[0], lastViewport[1], lastViewport[2], lastViewport[3]);
    glScissor(lastScissor[0], lastScissor[1], lastScissor[2], lastScissor[3]);
}
