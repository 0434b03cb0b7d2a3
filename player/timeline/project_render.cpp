// Evaluation of a project at a project time: every operator in file order, every key of it in file
// order; each active key gives a value through its envelope and runs the operator once with it.
#include "timeline/operators.h"
#include "timeline/timeline.h"

#include "log/log.h"

#include <chrono>
#include <cmath>
#include <set>

namespace {

// Runs once per active key, so each case must cope with several calls in one frame. The cases pass
// on just what an effect uses: the grid takes v alone, and the point cloud takes nothing.
void runOperator(const KAP_Project& project, const KAP_Operator& op, float v) {
    switch (op.optype) {
    case KAP_OP_VIEWPORT:
        OpViewport(op, v);
        break;
    case KAP_OP_CLEAR:
        OpClear(op, v);
        break;
    case KAP_OP_INTERFACE:
        OpInterface(project, op, v);
        break;
    case KAP_OP_NOISE:
        NoiseOverlay(v);
        break;
    case KAP_OP_BUFFER_OVERLAY:
        OpBufferOverlay(op, v);
        break;
    case KAP_OP_SHADER_A:
    case KAP_OP_SHADER_B:
        OpShaderPass(op, v);
        break;
    case KAP_OP_BLUR:
        OpBlur(op, v);
        break;
    case KAP_OP_GRAB:
        OpGrab(op, v);
        break;
    case KAP_OP_OBJECT_ROTATION:
        OpObjectRotation(project, op, v);
        break;
    case KAP_OP_CAMERA_FOV:
        OpCameraFov(project, op, v);
        break;
    case KAP_OP_SCENE:
        OpScene(project, op, v);
        break;
    case KAP_OP_EMITTER_FLICKER:
        OpEmitterFlicker(project, op, v);
        break;
    case KAP_OP_RING:
        OpRing(project, op, v);
        break;
    case KAP_OP_GRID:
        OpGrid(v);
        break;
    case KAP_OP_LIGHTNING_TUNNEL:
        OpLightningTunnel(project, op, v);
        break;
    case KAP_OP_POINT_CLOUD:
        OpPointCloud();
        break;
    case KAP_OP_EMITTER_SWITCH:
        OpEmitterSwitch(project, op, v);
        break;
    default:
        break; // any other type does nothing
    }
}

} // namespace

// The key alone decides, not the text: a second message under a used key is dropped even if it
// names another index. Callers build keys as type * 4 + 1, 2 or 3, so types cannot collide: type 6
// uses 25 to 27 and type 7 starts at 29.
void TimelineWarnOnce(int key, const std::string& text) {
    static std::set<int> warned;
    if (warned.insert(key).second) LogLine(text);
}

// Callers test this before using the index and skip their work on false. Index 7 passes; 8 and -1
// do not.
bool TimelineBufferIndexOk(const KAP_Operator& op, int index) {
    if (index >= 0 && index < TIMELINE_BUFFERS) return true;
    TimelineWarnOnce(op.optype * 4 + 1, "[kap] operator type " + std::to_string(op.optype) +
                                            " names buffer " + std::to_string(index) +
                                            " (there are 8): skipped");
    return false;
}

void (*operatorTimed)(const KAP_Project* project, int32_t op, uint64_t nanoseconds) = nullptr;
void (*operatorStarting)(const KAP_Project* project, int32_t op) = nullptr;

void ProjectRender(const KAP_Project* project, float t) {
    if (!project || !project->operators) return;
    // Keys are active in whole project-time units: 500.6 still lies in a key that ends at 500.
    const double unit = std::trunc(static_cast<double>(t));
    TimelineFrameChanged(); // whatever drew since the last project's grab
    // Operators share the GL state and the scenes, so file order matters: a rotation placed after
    // a scene draw comes too late for that draw.
    for (int32_t o = 0; o < project->operatorcount; ++o) {
        const KAP_Operator& op = project->operators[o];
        if (!op.keys) continue;
        // The clock is read just when a profiler is attached.
        const auto started =
            operatorTimed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
        bool ran = false;
        for (int32_t k = 0; k < op.keycount; ++k) {
            const KAP_Key& key = op.keys[k];
            // Both ends are inclusive. Keys 0..500 and 500..1000 are both active at unit 500, and
            // the operator runs twice there.
            if (!(key.keystart <= unit && unit <= key.keyend)) continue;
            // The envelope gets the unrounded t, so motion stays smooth between units. At t =
            // 500.6 a key ending at 500 still runs, with value3.
            float v = Envelope(key.curve, static_cast<float>(key.keystart), static_cast<float>(key.keyend),
                               static_cast<float>(key.value1), static_cast<float>(key.value2),
                               static_cast<float>(key.value3), t);
            // Sent before the first active key only; an operator with no active key sends nothing.
            if (!ran && operatorStarting) operatorStarting(project, o);
            runOperator(*project, op, v);
            // Sent after each key, even for types that only change a scene. A grab is left out, so
            // a grab directly after another is not told of a change.
            if (op.optype != KAP_OP_GRAB) TimelineFrameChanged(); // it may have drawn
            ran = true;
        }
        // The time covers all keys of the operator together, including the starting hook's own
        // time.
        if (ran && operatorTimed) {
            const auto spent = std::chrono::steady_clock::now() - started;
            operatorTimed(
                project, o,
                static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()));
        }
    }
}
