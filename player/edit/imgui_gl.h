// Dear ImGui's draw lists drawn with the player's own GL binding (startup/gl.h): the fixed-function
// path of OpenGL 1.1, client arrays and one scissor per command. The renderer that ships with
// ImGui calls GL through the system library's symbols, which are the player's bound-pointer
// variables here, so the editor draws through this one instead.
#pragma once

struct ImDrawData;

// Creates the font texture of the current ImGui context. False without GL.
bool ImGuiGLInit();
// Draws `data` into the window's framebuffer (bound by the caller) at its display size, leaving
// every piece of GL state it touches as it found it.
void ImGuiGLRender(const ImDrawData* data);
// Releases the font texture (only while a GL context is current: a closed window took it along).
void ImGuiGLShutdown();
