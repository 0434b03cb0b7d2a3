// GLSL ES 3.00 source of the vertex and fragment shaders for one program key.
#pragma once

#include <cstdint>
#include <string>

namespace fgl {

// Attribute locations, fixed for every program.
enum AttribLocation { kLocPosition = 0, kLocNormal = 1, kLocColor = 2, kLocTexCoord = 3, kLocCount = 4 };

void BuildVertexShader(uint64_t key, std::string& out);
void BuildFragmentShader(uint64_t key, std::string& out);

} // namespace fgl
