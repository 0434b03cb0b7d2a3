// The timeline's operators, one function each, called by ProjectRender with the key value v.
// Internal to the timeline.
#pragma once

#include "timeline/kap.h"

#include "scx/scx_records.h"

void OpViewport(const KAP_Operator& op, float v);
void OpClear(const KAP_Operator& op, float v);
void OpInterface(const KAP_Project& project, const KAP_Operator& op, float v);
void OpBufferOverlay(const KAP_Operator& op, float v);
void OpShaderPass(const KAP_Operator& op, float v);
void OpBlur(const KAP_Operator& op, float v);
void OpGrab(const KAP_Operator& op, float v);
// Forgets that a buffer holds the frame's picture (a grab notes it for the blur that follows):
// called after every operator other than a grab, and at the start of every project render.
void TimelineFrameChanged();

// The scene operators (operators_scene.cpp).
void OpObjectRotation(const KAP_Project& project, const KAP_Operator& op, float v);
void OpCameraFov(const KAP_Project& project, const KAP_Operator& op, float v);
void OpScene(const KAP_Project& project, const KAP_Operator& op, float v);
// The scene `index` of the project's list, or nullptr after one log line for the operator's type.
_SCX_SCENE* TimelineScene(const KAP_Project& project, const KAP_Operator& op, int32_t index);

// The show effects (operators_effects.cpp).
void OpEmitterFlicker(const KAP_Project& project, const KAP_Operator& op, float v);
void OpRing(const KAP_Project& project, const KAP_Operator& op, float v);
void OpGrid(float v);
void OpLightningTunnel(const KAP_Project& project, const KAP_Operator& op, float v);
void OpPointCloud();
void OpEmitterSwitch(const KAP_Project& project, const KAP_Operator& op, float v);
// One bolt from object j of the scene to a face of object 0 chosen by v.
void DrawLightning(_SCX_SCENE* scene, int32_t j, float v);
// The face of object 0 (of `facecount` faces) that bolt j strikes at v: 4 x trunc(v / 4000 x
// (facecount - 1)) + j - 1, held at the last face.
int32_t LightningFace(int32_t facecount, int32_t j, float v);

// Logs `text` the first time `key` is seen (one line per kind of fault, not one per frame).
void TimelineWarnOnce(int key, const std::string& text);
// A buffer index of an operator's parameter byte: true when it names one of the 8 buffers, else
// logs once for the operator's type and returns false.
bool TimelineBufferIndexOk(const KAP_Operator& op, int index);
