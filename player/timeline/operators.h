// The timeline's operators, one function each, called by ProjectRender with the key value v.
// Internal to the timeline.
#pragma once

#include "timeline/kap.h"

void OpViewport(const KAP_Operator& op, float v);
void OpClear(const KAP_Operator& op, float v);
void OpInterface(const KAP_Project& project, const KAP_Operator& op, float v);
void OpBufferOverlay(const KAP_Operator& op, float v);
void OpShaderPass(const KAP_Operator& op, float v);
void OpBlur(const KAP_Operator& op, float v);
void OpGrab(const KAP_Operator& op, float v);

// Logs `text` the first time `key` is seen (one line per kind of fault, not one per frame).
void TimelineWarnOnce(int key, const std::string& text);
// A buffer index of an operator's parameter byte: true when it names one of the 8 buffers, else
// logs once for the operator's type and returns false.
bool TimelineBufferIndexOk(const KAP_Operator& op, int index);
