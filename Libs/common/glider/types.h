// Fixed-width scalar types shared by the modules and the player, with the names the file formats
// use: Single, LongInt, Word, Byte and the one-byte Boolean.
#pragma once

#include <cstdint>

typedef int8_t s8;
typedef uint8_t u8;
typedef int16_t s16;
typedef uint16_t u16;
typedef int32_t s32;
typedef uint32_t u32;
typedef int64_t s64;
typedef uint64_t u64;

typedef float Single;    // 32-bit IEEE float
typedef int32_t LongInt; // 32-bit signed
typedef uint16_t Word;   // 16-bit unsigned
typedef uint8_t Byte;

// Symbols a module offers to the outside; everything else stays hidden.
#define GLIDER_EXPORT __attribute__((visibility("default")))
#ifdef __cplusplus
#define GLIDER_EXTERN_C extern "C"
#else
#define GLIDER_EXTERN_C
#endif
#define GLIDER_API GLIDER_EXTERN_C GLIDER_EXPORT
