// The two drawing paths of the FixedGL tests: a desktop OpenGL compatibility context, and an
// OpenGL ES 3.0 context with the layer on it. Each opens a hidden SDL window at the given size and
// draws into a framebuffer of its own (RGBA8 colour, 24-bit depth, 8-bit stencil), as the player
// does, so that both paths draw into the same formats.
#pragma once

#include "gl_api.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fgltest {

// Es3Unmapped: the ES context with glMapBufferRange and glUnmapBuffer hidden from the layer, as
// WebGL 2 has none.
enum class Backend { Desktop, Es3, Es3Unmapped };

const char* BackendName(Backend b);

// Opens the context and fills `api`; false with the reason in *why.
bool OpenContext(Backend b, int width, int height, GLApi& api, std::string* why);
// Shuts the layer down (ES) and closes the window and context.
void CloseContext();
// The RGBA pixels of the whole picture, bottom row first.
std::vector<uint8_t> ReadPicture(const GLApi& api, int width, int height);

} // namespace fgltest
