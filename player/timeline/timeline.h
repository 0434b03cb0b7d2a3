// The timeline: its start-up resources, the key envelopes and the evaluation of a project's
// operators at a project time (0..1000 across the project's window on the show clock). Every
// active key of an operator gives a value v through its envelope, and the operator runs once with
// it: clears, viewports, interface overlays, noise, buffer overlays, frame-buffer grabs and blur
// passes act on OpenGL directly. Main thread only; needs a current GL context.
#pragma once

#include <cstdint>

#include "interface/ife.h"
#include "kap/kap_operators.h"
#include "timeline/kap.h"

// Frame-buffer copy textures: 0..3 at the render size, 4..7 at 256 x 256. Interfaces know them as
// BUF0.JPG ... BUF7.JPG.
constexpr int TIMELINE_BUFFERS = IFE_BUFFERS;
extern uint32_t bufferTextures[TIMELINE_BUFFERS];
// 256 x 256 luminance noise textures for the noise overlay.
constexpr int TIMELINE_NOISE_TEXTURES = 31;
extern uint32_t noiseTextures[TIMELINE_NOISE_TEXTURES];
// Render width / 1024 and height / 768: operator sizes are authored for 1024 x 768.
extern float scaleX, scaleY;
// The point tables of the show's point cloud.
constexpr int TIMELINE_POINTS = 20001;
extern float pointX[TIMELINE_POINTS], pointY[TIMELINE_POINTS], pointZ[TIMELINE_POINTS];
extern float pointBright[TIMELINE_POINTS];
// Shader programs of the shader passes (2001, 2002). Nothing fills them: both stay 0, and those
// passes draw with the fixed-function pipeline.
extern uint32_t programA, programB;

// The blur interfaces (data\h_blur.ife, data\h1_blur.ife, data\v_blur.ife), loaded at start-up
// and drawn by the blur operator.
extern ife_interface hBlur, h1Blur, vBlur;

// Creates the timeline's resources for a render size of width x height, in an order that fixes
// which random numbers go where: empties the scene cache, fills the point tables, sets the scales,
// makes the 31 noise textures and the 8 buffer textures.
void TimelineSetup(int width, int height);

// Evaluates and executes every operator of `project` at project time t: operators and their keys
// in file order, once per active key (keystart <= trunc(t) <= keyend). Operators whose target,
// object or buffer index lies outside its list do nothing (one log line the first time); unknown
// types do nothing.
void ProjectRender(const KAP_Project* project, float t);
// Called after each operator that ran in a ProjectRender, with the processor time its keys took
// (GL work the driver defers is not in it); nothing while empty. The editor's profiler.
extern void (*operatorTimed)(const KAP_Project* project, int32_t op, uint64_t nanoseconds);
// Called before the first key of an operator runs in a ProjectRender (the profiler's GL timer
// starts there); nothing while empty.
extern void (*operatorStarting)(const KAP_Project* project, int32_t op);

// The value of a key at project time t: value1 before keystart, value3 after keyend, value2 at the
// middle, curved in between. A key whose value1 is -303 flickers: a random value in 0..999 on every
// evaluation. Curves other than 0, 1 and 2 are linear.
float Envelope(uint8_t curve, float keystart, float keyend, float value1, float value2, float value3,
               float t);
// The rising half of the envelope from a to b at f in 0..1 (1 fast start, 2 slow start).
float CurveIn(uint8_t curve, float a, float b, float f);
// The falling half (1 slow around the middle, 2 fast around the middle).
float CurveOut(uint8_t curve, float a, float b, float f);

// The full-screen additive noise pass of strength v/1000 (operator 1004).
void NoiseOverlay(float v);
