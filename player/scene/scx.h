// The scene engine: loading a scene file into its records (scx_records.h) with the load-time
// preprocessing, the camera and key tracks, the renderer with its materials and passes, the
// stencil shadow volumes and the particles. Main thread only; everything that draws or creates
// buffers needs a current GL context. Parsing, checking and preprocessing do not.
#pragma once

#include "scene/scx_vector.h"
#include "scx/scx_records.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct ScxHooks;

// ---- Vector operations (scx_vector.h, inline) ---------------------------------------------
// vecZero, vecAdd, vecSub, vecScale, vecCross, vecLength, vecNormalize: double intermediates,
// one rounding to float per stored component; an output may alias an input.

// ---- Loading (scx_load.cpp) ---------------------------------------------------------------
// Reads the scene file `filename` (a system path, '\' separates folders) into `scene`, checks
// it, runs the preprocessing and creates the buffer objects. Logs "[scx] load: <filename>".
// A file that cannot be opened, or that ends inside a chunk, ends the process with a message
// naming the file (exit code 2 or 100, as for projects).
void scxLoadScene(_SCX_SCENE* scene, const char* filename);
// Everything of scxLoadScene that needs no GL context: parse and check `size` bytes of a scene
// file into a zeroed `scene` (arrays through Base's tracked allocator), then the preprocessing.
// Returns 0, or SCX_IO_READ_PAST_END when the data ends inside a chunk (1: see below; the reason
// is logged). Chunks it skips and objects the check rejects are logged, one line each, naming
// `filename`. Rejected objects get no working arrays and take no room in the shadow volume.
int scxParseScene(_SCX_SCENE* scene, const uint8_t* data, size_t size, const char* filename);
// The same with the reason of a failure in *why: SCX_IO_READ_PAST_END for data that ends inside a
// chunk or a 4-byte group, 1 when Base's tracked allocator has no memory for the derived arrays or
// the scene has more faces than the shadow volume can index.
int scxParseScene(_SCX_SCENE* scene, const uint8_t* data, size_t size, const char* filename,
                  std::string* why);
// The reader's hooks the player uses: Base's tracked allocator (zeroed blocks, released with
// SYS_MemFree) and the player's log (LogLine).
const ScxHooks& scxTrackedHooks();
// Requests the textures of the scene's materials and emitters from the texture cache; the path of
// a texture is folder + "/" + its file name. "$framebuffer$.jpg" takes the frame-buffer slot.
void scxLoadSceneTextures(_SCX_SCENE* scene, const char* folder);

// ---- Preprocessing (scx_preprocess.cpp) ---------------------------------------------------
// Camera tangents: one per key of each camera track, (K[i+1] - K[i-1]) / 6 inside, one-sided at
// the ends, zero for a track of one key.
void scxComputeCameraEase(_SCX_SCENE* scene);
// Unit face normals (right-hand normal of the corner order c, b, a; zero for a degenerate face)
// and face centroids.
void scxComputeFaceData(_SCX_OBJECT* object);
// The face across each edge, by the welded corner indices (the faces' own corners when the object
// has no welded faces), through the format library's neighbour search (ScxFindNeighbours).
void scxComputeNeighbours(_SCX_OBJECT* object);
// The fixed index pattern of the shadow-volume quads for T faces.
void scxFillVolumeIndex(_SCX_SCENE* scene, int32_t T);

// ---- Buffer objects (scx_buffers.cpp) -----------------------------------------------------
// Generates and fills the scene's buffer objects: the shadow-volume index and vertex buffers and
// per object its vertex, index, normal and texture-coordinate buffers (a buffer whose data is
// absent is generated and stays empty). Objects rejected at load get none.
void scxCreateBuffers(_SCX_SCENE* scene);

// ---- Tracks (scx_track.cpp) ---------------------------------------------------------------
// The camera of the last scxCameraAt: read by distance culling and the particle billboards.
extern _SCX_VECTOR cameraeye;
extern _SCX_VECTOR cameratarget;
// Evaluates both camera tracks at scene time t (Catmull-Rom segments). Needs keys in both.
void scxCameraAt(const _SCX_SCENE* scene, float t);
// Linear position tracks of object / light `index`; (0, 0, 0) for an index outside its list
// or a track without keys.
_SCX_VECTOR scxObjectPositionAt(const _SCX_SCENE* scene, int32_t index, float t);
_SCX_VECTOR scxLightPositionAt(const _SCX_SCENE* scene, int32_t index, float t);

// ---- Renderer (scx_render.cpp) ------------------------------------------------------------
// Render settings: the share of each object's faces the standard draw issues (negative: all),
// and whether textures get the driver's largest anisotropy.
extern float facefraction;
extern bool anisotropic;
// The standard render: camera, lights, then every visible object pass by pass.
void scxRender(_SCX_SCENE* scene, float t);
// The base pass of a shadowed scene.
void scxRenderShadowBase(_SCX_SCENE* scene, float t);
// One object with the material state already chosen; an index outside the list draws nothing.
void scxDrawObject(_SCX_SCENE* scene, int32_t index, float t);
void scxDrawObjectShadowBase(_SCX_SCENE* scene, int32_t index, float t);

// ---- Shadow volumes (scx_shadow.cpp) ------------------------------------------------------
// Builds the silhouette quads of one caster into scene->volume (no GL): returns the quad count,
// also stored in scene->volumequadcount.
int32_t scxBuildShadowVolume(_SCX_SCENE* scene, int32_t index, const _SCX_VECTOR& lightpos, float t);
// Marks the pixels in the shadow of light position `lightpos` in the stencil buffer.
void scxRenderShadowVolumes(_SCX_SCENE* scene, const _SCX_VECTOR& lightpos, float t);
// The whole shadowed scene from light 0: the base pass, the volumes, a depth clear, then the lit
// render wherever the stencil count is 0, and the stencil test off. The stencil buffer must hold
// 0 on entry. A scene without camera keys logs its message once and draws nothing.
void scxRenderShadowedScene(_SCX_SCENE* scene, float t);

// ---- Particles (scx_particles.cpp) --------------------------------------------------------
// Allocates `count` dead slots (" particle info"); ends the process with code 1 when the memory
// is not there.
void scxInitParticles(_SCX_SCENE* scene, int32_t count);
// Emits from the enabled emitters, draws every live particle as an additive camera-facing sprite
// and advances it one step. Random numbers from the player's one generator.
void scxRenderParticles(_SCX_SCENE* scene, float t);
