// The render target: the off-screen framebuffer of the render size (colour, depth and stencil)
// the show draws into, its presentation scaled into the window's own framebuffer with the aspect
// kept (black bars), and the read-back of its picture. Plain GL on the current context, shared by
// every window system the player opens its window on.
#pragma once

#include <cstdint>

// Creates the framebuffer (bound for drawing); false when the context lacks the framebuffer
// names or the framebuffer is not complete.
bool RenderTargetCreate(int width, int height);
// Deletes it (the context must still be current).
void RenderTargetDelete();
// Binds it for drawing again (after a presentation).
void RenderTargetBind();
// Draws the picture into the window's framebuffer of `drawableWidth` x `drawableHeight`, then the
// window overlay (windowOverlay); the caller swaps.
void RenderTargetPresent(int drawableWidth, int drawableHeight);
