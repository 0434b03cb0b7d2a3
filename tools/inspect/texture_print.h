// The texture files the player reads (TGA, PNG, JPEG, DDS, DDZ) as readable text: the header
// fields of each format and its levels (one for TGA, PNG and JPEG; every mipmap level of DDS and
// DDZ with its size and, for DDZ, how it is stored). Only headers are decoded; no pixel data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class TextureKind { None, Tga, Png, Jpeg, Dds, Ddz };

// The format of `bytes` by its signature ("DDS ", "PKD "/"DDZ ", the PNG signature, the JPEG
// start-of-image marker), or for data that has none, TGA when `name` ends in ".tga".
TextureKind textureKindOf(const uint8_t* bytes, size_t size, const std::string& name);

// Prints the header and levels of a texture of kind `kind` into *out. False when the data ends
// inside its header or a level (the text says where, after what could be read).
bool texturePrint(TextureKind kind, const uint8_t* bytes, size_t size, std::string* out);

// Reads `osPath` and prints it; false with the reason in *out when it cannot be read, is not a
// texture or is damaged.
bool texturePrintFile(const std::string& osPath, std::string* out);
