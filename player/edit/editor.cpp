// The editor's windows over the show: transport, timeline, inspector and profiler, drawn with ImGui
// in the window's overlay hook; the keys and mouse reach ImGui through the window's event filter.
#include "edit/editor.h"

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "blend/blend_modes.h"
#include "edit/imgui_gl.h"
#include "glider/ospath.h"
#include "kap/kap_operators.h"
#include "loop/show_steps.h"
#include "loop/window_sdl.h"
#include "startup/gl.h"
#include "timeline/kap.h"
#include "timeline/timeline.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measured on the steady clock from the last pass, and a pass that found nothing to write starts
// the wait again too.
constexpr double kAutosaveSeconds = 5.0;
constexpr float kRowHeight = 16.0f;
constexpr float kRulerHeight = 22.0f;
constexpr float kEdgeGrip = 5.0f; // pixels at each end of a bar that resize it
// About four seconds of frames at 60 a second (240 / 60). The ring, the average and the graph in
// the profiler share this length.
constexpr int kFrameHistory = 240;

// The operator being dragged is named by its indices, so the timeline checks them against the
// documents each frame before using them. kind None means that the bars are free to take a click.
struct Drag {
    enum Kind { None, Move, ResizeStart, ResizeEnd, Scrub } kind = None;
    int project = -1, op = -1;
    int32_t grabUnits = 0; // the project time under the mouse when the drag began
    // The span as it stood at the click, in project units. A move is worked out from here and not
    // from the last frame's place, so rounding does not add up over a long drag.
    int32_t spanStart = 0, spanEnd = 0;
};

// Everything the editor keeps between frames. EditorStart replaces it with a fresh value, so
// nothing carries over from an earlier run. The model is only pointed to: whoever calls
// EditorStart owns it and must keep it alive until EditorStop.
struct Editor {
    EditModel* model = nullptr;
    // The calls into the player. Each one is tested before use, so a transport may leave some
    // empty; the editor then changes just its own copy of the state.
    EditTransport transport;
    // Set at the end of a successful start. The hooks and EditorAfterFrame return at once without
    // it, because model is null and there is no ImGui context until then.
    bool started = false;
    bool visible = true;
    bool paused = false;
    float speed = 1.0f;
    bool loop = false;
    uint32_t loopFrom = 0, loopTo = kShowEndTime;
    // Written by EditorAfterFrame with the player's time, and by seek at once, so the play head
    // does not lag behind a click by a frame.
    uint32_t showTime = 0;
    // viewTo has to stay above viewFrom: xOf divides by the difference. The zoom refuses spans
    // under 500 ms, and panning shifts both ends alike. Either end may lie outside the show.
    double viewFrom = 0, viewTo = kShowEndTime; // the timeline's visible span, ms
    Drag drag;
    Clock::time_point lastAutosave = Clock::now();
    Clock::time_point lastFrame = Clock::now();
    // A ring of frame durations. After each write frameSlot points at the oldest entry, which is
    // the offset the graph needs to draw from oldest to newest.
    std::vector<float> frameMs = std::vector<float>(kFrameHistory, 0.0f);
    int frameSlot = 0;
    // Operator times of the frame being drawn, then summed over the last second.
    std::map<std::pair<int, int>, double> frameOps, secondOps, lastSecondOps;
    // Keyed by project and operator index like the processor times above. A result counts in the
    // second in which it is read back, which may be later than the one in which the operator ran.
    std::map<std::pair<int, int>, double> secondGLOps, lastSecondGLOps; // GL time, where measured
    Clock::time_point secondStarted = Clock::now();
    // Modification times in the order of the model's documents, taken at start and after each
    // save. A time that differs from the one held here means that another program wrote the file.
    // Loops over it check both sizes, as a document could be added after the start.
    std::vector<time_t> fileTimes;
    std::string message; // the last save or load message
    // quitAllowed lets the quit event that the dialog pushes pass the filter, which would
    // otherwise see the unsaved edits and ask again.
    bool askQuit = false, quitAllowed = false;
    int askRecovery = -1;   // project whose autosave is offered back
    int askDiskChange = -1; // project changed on disk while it has unsaved edits
    // The mouse as its events told it: ImGui's SDL backend asks SDL for the pointer only while
    // the window has the input focus, which a window without a window manager (or a test's
    // events) never gets.
    ImVec2 mouse{-1, -1};
    bool mouseDown[3] = {};
    bool mousePressed[3] = {}; // pressed since the last frame, so that a short click is not lost
    // Screen pixels: x and y are the top left corner, z and w the bottom right. An operator
    // without keys has no entry.
    std::map<std::pair<int, int>, ImVec4> bars; // where the last frame drew each operator's bar
    // All zero until the timeline is first drawn, which EditorRuler reports as not there.
    ImVec4 ruler;
    std::map<std::string, ImVec4> fields; // where the last frame drew each parameter of the selection
};

// One instance for the process, because the window and operator hooks take no user pointer through
// which to pass it.
Editor ed;

// Gives 0 when the file cannot be looked up, so a file that disappears or comes back also shows as
// a change of time.
time_t fileTime(const std::string& file) {
    struct stat st {};
    return stat(glider::toOsPath(file).c_str(), &st) == 0 ? st.st_mtime : 0;
}

// The model's apply hook when the caller has set none. It puts the edited operators and keys into
// the running project, and does nothing when the show has no project p.
void applyToPlayer(void*, int p, const KapFile& doc) {
    if (KAP_Project* project = ShowProject(p)) ProjectReplaceOperators(project, doc, ShowProjectFile(p));
}

// The hooks hand over pointers while the model counts by index; this goes from one to the other.
// -1 marks a project that is not among the show's, and the callers leave its times out.
int projectIndexOf(const KAP_Project* project) {
    for (int k = 0; k < kShowProjects; ++k)
        if (ShowProject(k) == project) return k;
    return -1;
}

// GL time per operator through timer queries where the driver has them: a query around each
// operator, read back frames later when its result is there (never waiting for it).
struct GLTimer {
    bool available = false;
    // Query names ready for use. The one in use stays at the back while it runs and leaves the
    // list in profileOperator, when it moves to pending.
    std::vector<GLuint> free;
    struct Pending {
        GLuint query;
        int project, op;
    };
    // Queries that have ended but whose results have not been read. They keep the order in which
    // they were issued.
    std::vector<Pending> pending;
    // OpenGL allows one GL_TIME_ELAPSED query at a time, so a second must not begin while this is
    // set.
    bool running = false;
    int project = -1, op = -1;
};
GLTimer glTimer;
// The pool has a fixed size. When slow results have used it up, operatorStarts begins no query,
// and those runs go without a GL time until names come back.
constexpr size_t kTimerQueries = 1024;

// Needs the window's GL context to be current. Queries are used when the version is 3.3 or later,
// or when the extension is listed, and when the loader also found all four functions.
void startGLTimer() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // atof reads the leading number of the version string: "4.6.0 ..." gives 4.6 and passes, "2.1
    // ..." gives 2.1 and depends on the extension. Either string can be null, the extension list
    // for example in a core profile context, hence the tests.
    const bool core = version && (std::atof(version) >= 3.3);
    const bool extension = extensions && std::strstr(extensions, "GL_ARB_timer_query");
    // Reset before the checks, so that a start that stops at the next line leaves the timer
    // unavailable and without old query names.
    glTimer = GLTimer{};
    if (!glGenQueries || !glBeginQuery || !glEndQuery || !glGetQueryObjectuiv || !(core || extension)) return;
    glTimer.free.resize(kTimerQueries);
    glGenQueries(static_cast<GLsizei>(kTimerQueries), glTimer.free.data());
    glTimer.available = true;
}

// Has to run while the GL context still exists. Pending names are put back in the free list first,
// so one call deletes them all; a query that is still running is in that list already.
void stopGLTimer() {
    if (!glTimer.available || !glDeleteQueries || !SDL_GL_GetCurrentContext()) return;
    for (const GLTimer::Pending& p : glTimer.pending)
        glTimer.free.push_back(p.query);
    glDeleteQueries(static_cast<GLsizei>(glTimer.free.size()), glTimer.free.data());
    glTimer = GLTimer{};
}

// Called before an operator runs; profileOperator is its other half, after the run. An operator
// that starts while another is being measured gets no query of its own.
void operatorStarts(const KAP_Project* project, int32_t op) {
    if (!glTimer.available || glTimer.running || glTimer.free.empty()) return;
    // The indices are noted now and go with the query, since its result arrives frames later.
    glTimer.project = projectIndexOf(project);
    if (glTimer.project < 0) return;
    glTimer.op = op;
    glBeginQuery(GL_TIME_ELAPSED, glTimer.free.back());
    glTimer.running = true;
}

// Results that have come in since the last look, into the second's GL times.
void collectGLTimes() {
    // Entries that are not ready are moved to the front in order and the rest is cut off. With A,
    // B and C pending and only B ready, A stays in slot 0, C moves to slot 1 and the list shrinks
    // to two.
    size_t kept = 0;
    for (const GLTimer::Pending& p : glTimer.pending) {
        GLuint ready = 0;
        // Asking for the result itself would make the processor wait until the GPU has finished;
        // asking whether it is available does not.
        glGetQueryObjectuiv(p.query, GL_QUERY_RESULT_AVAILABLE, &ready);
        if (!ready) {
            glTimer.pending[kept++] = p;
            continue;
        }
        GLuint ns = 0;
        glGetQueryObjectuiv(p.query, GL_QUERY_RESULT, &ns);
        // Nanoseconds to milliseconds: 2500000 ns adds 2.5. The 32-bit count has room for about
        // 4.29 seconds. The sum is there because one operator can have several results in a
        // second.
        ed.secondGLOps[{p.project, p.op}] += ns / 1e6;
        glTimer.free.push_back(p.query);
    }
    glTimer.pending.resize(kept);
}

// Called after an operator has run, with its processor time in nanoseconds. Times are added up, as
// an operator runs once for each active key and so may come here several times in a frame.
void profileOperator(const KAP_Project* project, int32_t op, uint64_t ns) {
    const int k = projectIndexOf(project);
    if (k >= 0) ed.frameOps[{k, op}] += static_cast<double>(ns) / 1e6;
    // Ends the query that operatorStarts began, whatever project was reported here: a query left
    // open would block all later ones.
    if (glTimer.running) {
        glEndQuery(GL_TIME_ELAPSED);
        glTimer.pending.push_back({glTimer.free.back(), glTimer.project, glTimer.op});
        glTimer.free.pop_back();
        glTimer.running = false;
    }
}

// ---- Transport ------------------------------------------------------------------------------

void seek(uint32_t ms) {
    // The show's end is exclusive, so the last place to seek to is one millisecond before it.
    // Negative times must be dealt with by the caller before they become unsigned.
    ms = std::min<uint32_t>(ms, kShowEndTime - 1);
    if (ed.transport.seek) ed.transport.seek(ed.transport.user, ms);
    ed.showTime = ms;
}

// The editor's flag is what the button and the space key toggle, so a change of pause should come
// through here to keep it in step with the player.
void setPaused(bool paused) {
    ed.paused = paused;
    if (ed.transport.setPaused) ed.transport.setPaused(ed.transport.user, paused);
}

// An empty or backward range switches the loop off, but its ends are still stored and passed on:
// 5000 to 5000 gives no loop. The stored ends are what the "loop" box uses when it is ticked
// again.
void setLoop(bool on, uint32_t from, uint32_t to) {
    ed.loop = on && from < to;
    ed.loopFrom = from;
    ed.loopTo = to;
    if (ed.transport.setLoop) ed.transport.setLoop(ed.transport.user, ed.loop, from, to);
}

// ---- Saving -----------------------------------------------------------------------------------

void saveAll() {
    std::string why;
    const bool saved = EditSaveAll(*ed.model, &why);
    // Taken again even after a failure, since some projects may have been written before it.
    // Without this, the check in EditorAfterFrame would take the editor's own write for another
    // program's and load the file again or ask about it.
    for (size_t p = 0; p < ed.model->docs.size() && p < ed.fileTimes.size(); ++p)
        ed.fileTimes[p] = fileTime(ed.model->docs[p].file);
    ed.message = saved ? "saved" : "not saved: " + why;
}

// ---- Timeline ---------------------------------------------------------------------------------

ImU32 colourOf(int32_t optype) {
    // Bars are coloured by group. A type in the operator table that is not named here comes out
    // orange, one that the table does not know grey, so a new type needs no entry to be drawn.
    switch (optype) {
    case KAP_OP_SCENE:
    case KAP_OP_OBJECT_ROTATION:
    case KAP_OP_CAMERA_FOV:
        return IM_COL32(70, 120, 200, 255);
    case KAP_OP_SHADER_A:
    case KAP_OP_SHADER_B:
    case KAP_OP_BLUR:
    case KAP_OP_GRAB:
    case KAP_OP_BUFFER_OVERLAY:
        return IM_COL32(150, 90, 190, 255);
    case KAP_OP_CLEAR:
    case KAP_OP_VIEWPORT:
    case KAP_OP_INTERFACE:
    case KAP_OP_NOISE:
        return IM_COL32(70, 160, 90, 255);
    default:
        return KapOperatorTypeOf(optype) ? IM_COL32(210, 130, 50, 255) : IM_COL32(120, 120, 120, 255);
    }
}

// Linear and not clamped. With a view from 0 to 10000 ms, left 100 and width 500, 2500 ms lies at
// 100 + 0.25 * 500 = 225; a time outside the view gives an x outside the strip.
float xOf(double ms, float left, float width) {
    return left + static_cast<float>((ms - ed.viewFrom) / (ed.viewTo - ed.viewFrom)) * width;
}

// The inverse of xOf, not clamped either: a mouse left of the strip gives a time before viewFrom,
// possibly a negative one.
double msOf(float x, float left, float width) {
    return ed.viewFrom + (x - left) / width * (ed.viewTo - ed.viewFrom);
}

// The project time under show time `ms`, snapped to the beat unless Shift is held.
int32_t unitsAt(int p, double ms) {
    // Clicks and drags on bars both come through here, so the place where a bar was grabbed and
    // the place it is dragged to are snapped in the same way.
    if (!ImGui::GetIO().KeyShift) ms = EditSnapMs(ed.model->tempo, ms);
    return static_cast<int32_t>(std::lround(EditMsToUnits(ed.model->docs[p].doc, p, ms)));
}

// Draws the grid lines and bar numbers of the visible span, thinning them out as the view widens.
// The tempo's bpm has to be above 0, as the length of a beat is divided by it.
void drawRuler(ImDrawList* dl, ImVec2 origin, float width) {
    const TempoMap& tempo = ed.model->tempo;
    // Milliseconds per beat: 500 at 120 bpm. In a 10000 ms view 1000 pixels wide, that makes 50
    // pixels a beat.
    const double beat = 60000.0 / tempo.bpm;
    const double pixelsPerBeat = beat / (ed.viewTo - ed.viewFrom) * width;
    dl->AddRectFilled(origin, ImVec2(origin.x + width, origin.y + kRulerHeight), IM_COL32(35, 35, 40, 255));
    // Beats are counted from 0 at the first beat. Rounding down here and up for the last one
    // covers the whole view: with the first beat at 200 ms, 500 ms beats and a view from 1000 ms,
    // 800 / 500 = 1.6 gives beat 1.
    const long long first = static_cast<long long>(std::floor((ed.viewFrom - tempo.firstBeatMs) / beat));
    const long long last = static_cast<long long>(std::ceil((ed.viewTo - tempo.firstBeatMs) / beat));
    // Bar numbers at least 32 pixels apart: every bar, or every 2nd, 4th, 8th ... when zoomed out.
    long long labelBars = 1;
    // At 1.5 pixels a beat a bar takes 6; the doubling goes through 12 and 24 and stops at 48, so
    // every 8th bar has a number. The limit of 1024 ends the loop when the view is so wide that a
    // bar has almost no width.
    while (pixelsPerBeat * 4 * labelBars < 32 && labelBars < 1024)
        labelBars *= 2;
    // Starts no earlier than beat 0: the time before the first beat has no bars to number.
    for (long long b = std::max(0LL, first); b <= last; ++b) {
        const bool bar = b % 4 == 0;
        const bool labelled = bar && (b / 4) % labelBars == 0;
        // Lines closer together than 6 pixels would run into a solid block. The beats inside a bar
        // go first, then the bars without a number; numbered bars stay.
        if (!bar && pixelsPerBeat < 6) continue;
        if (bar && !labelled && pixelsPerBeat * 4 < 6) continue;
        const float x = xOf(tempo.firstBeatMs + b * beat, origin.x, width);
        dl->AddLine(ImVec2(x, origin.y + (labelled ? 0
                                          : bar    ? 8
                                                   : 14)),
                    ImVec2(x, origin.y + kRulerHeight),
                    labelled ? IM_COL32(220, 220, 220, 255)
                    : bar    ? IM_COL32(150, 150, 150, 255)
                             : IM_COL32(100, 100, 100, 255));
        if (labelled) {
            char label[24];
            // Bars are shown from 1 although beats count from 0: beat 8 begins bar 8 / 4 + 1 = 3.
            std::snprintf(label, sizeof label, "%lld", b / 4 + 1);
            dl->AddText(ImVec2(x + 2, origin.y + 1), IM_COL32(220, 220, 220, 255), label);
        }
    }
}

// Draws the ruler, then the rows, and handles the mouse on the way. A click found while the rows
// are drawn fills ed.drag, and the block after the rows carries the drag out, from that same frame
// until the button is released.
void timelineWindow(float width, float height, float top) {
    ImGui::SetNextWindowPos(ImVec2(0, top), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Always);
    // The show stays in sight between the bars: the window itself has no background, only the
    // names and the ruler do (so the editor also covers fewer pixels, each of which a software
    // rasteriser draws again every frame).
    ImGui::Begin("Timeline", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoBackground);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float labelWidth = 90.0f;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    dl->AddRectFilled(ImVec2(0, top), ImVec2(origin.x + labelWidth, top + height), IM_COL32(20, 20, 24, 230));
    const float left = origin.x + labelWidth;
    // A floor of 50 pixels keeps the divisions by the strip's width sound in a very narrow window.
    const float span = std::max(50.0f, ImGui::GetContentRegionAvail().x - labelWidth);
    ImGuiIO& io = ImGui::GetIO();

    // The ruler: click to seek, drag to scrub.
    ImGui::SetCursorScreenPos(ImVec2(left, origin.y));
    // The button draws nothing but holds the mouse once pressed, so scrubbing goes on when the
    // pointer slips off the strip.
    ImGui::InvisibleButton("ruler", ImVec2(span, kRulerHeight));
    if (ImGui::IsItemActive()) {
        // Clamped as a double, before the conversion: turning a negative double into an unsigned
        // integer is undefined, and the limit inside seek would come too late for it.
        seek(static_cast<uint32_t>(std::clamp(msOf(io.MousePos.x, left, span), 0.0, kShowEndTime - 1.0)));
    }
    drawRuler(dl, ImVec2(left, origin.y), span);
    for (const TempoMarker& m : ed.model->tempo.markers) {
        const float x = xOf(m.ms, left, span);
        dl->AddTriangleFilled(ImVec2(x - 5, origin.y), ImVec2(x + 5, origin.y), ImVec2(x, origin.y + 8),
                              IM_COL32(250, 210, 60, 255));
        dl->AddText(ImVec2(x + 6, origin.y + 8), IM_COL32(250, 210, 60, 255), m.name.c_str());
    }
    ed.ruler = ImVec4(left, origin.y, left + span, origin.y + kRulerHeight);

    // Zoom round the mouse with Ctrl and the wheel; pan with the middle button.
    if (ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows)) {
        if (io.KeyCtrl && io.MouseWheel != 0) {
            // The time under the mouse keeps its place while both ends move towards it or away
            // from it. With a view from 0 to 10000, the mouse at 4000 and factor 0.8, the new view
            // runs from 800 to 8800.
            const double at = msOf(io.MousePos.x, left, span);
            const double factor = io.MouseWheel > 0 ? 0.8 : 1.25;
            const double from = at - (at - ed.viewFrom) * factor, to = at + (ed.viewTo - at) * factor;
            // A step that would leave the range from 500 ms to twice the show's length is dropped
            // whole, so the view does not move at the limits.
            if (to - from >= 500 && to - from <= 2 * kShowEndTime) {
                ed.viewFrom = from;
                ed.viewTo = to;
            }
        }
        if (ImGui::IsMouseDragging(ImGuiMouseButton_Middle)) {
            // Pixels to milliseconds at the current zoom: 50 of 500 pixels in a 10000 ms view are
            // 1000 ms. Subtracting it makes the picture follow the hand.
            const double shift = io.MouseDelta.x / span * (ed.viewTo - ed.viewFrom);
            ed.viewFrom -= shift;
            ed.viewTo -= shift;
        }
    }

    // The rows: one per operator of each project, in drawing order, under the project's name.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + kRulerHeight + 2));
    // With Ctrl held the wheel zooms, so the rows must not scroll by the same turn.
    ImGui::BeginChild("rows", ImVec2(0, 0), false, io.KeyCtrl ? ImGuiWindowFlags_NoScrollWithMouse : 0);
    // The child window has a draw list of its own, clipped to the rows. Its cursor position
    // already includes the scrolling, so rows counted from rowsOrigin move with it.
    ImDrawList* rows = ImGui::GetWindowDrawList();
    ed.bars.clear();
    const ImVec2 rowsOrigin = ImGui::GetCursorScreenPos();
    float y = rowsOrigin.y;
    // Read before the rows are drawn: while a drag is going on, the bars it passes over show no
    // tooltip and take no click.
    const bool mouseFree = ed.drag.kind == Drag::None;
    for (int p = 0; p < static_cast<int>(ed.model->docs.size()); ++p) {
        const EditDocument& d = ed.model->docs[p];
        const std::string title = FileNamePart(d.file) + (d.dirty ? " *" : "");
        rows->AddRectFilled(ImVec2(origin.x, y), ImVec2(left + span, y + kRowHeight),
                            IM_COL32(50, 50, 60, 255));
        rows->AddText(ImVec2(origin.x + 2, y + 1), IM_COL32(255, 255, 255, 255), title.c_str());
        // The project's window on the show clock.
        rows->AddRectFilled(ImVec2(xOf(d.doc.starttime, left, span), y + 3),
                            ImVec2(xOf(d.doc.endtime, left, span), y + kRowHeight - 3),
                            IM_COL32(90, 90, 110, 255));
        y += kRowHeight;
        // y advances in the loop's header so that a continue in the body still leaves the row its
        // height.
        for (int o = 0; o < static_cast<int>(d.doc.operators.size()); ++o, y += kRowHeight) {
            const KAP_Operator& op = d.doc.operators[o];
            const bool selected = ed.model->selection.project == p && ed.model->selection.op == o;
            if (selected)
                rows->AddRectFilled(ImVec2(origin.x, y), ImVec2(left + span, y + kRowHeight),
                                    IM_COL32(60, 60, 40, 255));
            const char* name = op.opname[0] ? op.opname : KapOperatorName(op.optype);
            rows->AddText(ImVec2(origin.x + 8, y + 1), IM_COL32(190, 190, 190, 255), name);
            int32_t start = 0, end = 0;
            // An operator without keys has no span: it keeps its row and its name but gets no bar
            // to grab.
            if (!EditOperatorSpan(d.doc, o, &start, &end)) continue;
            const float x0 = xOf(EditUnitsToMs(d.doc, p, start), left, span);
            // The last key's end is inclusive, so the bar reaches to the start of the unit after
            // it: keys from 10 to 19 are drawn from 10 to 20. At least 2 pixels keep a short
            // operator visible when zoomed out.
            const float x1 = std::max(x0 + 2.0f, xOf(EditUnitsToMs(d.doc, p, end + 1), left, span));
            rows->AddRectFilled(ImVec2(x0, y + 1), ImVec2(x1, y + kRowHeight - 1), colourOf(op.optype), 3.0f);
            ed.bars[{p, o}] = ImVec4(x0, y, x1, y + kRowHeight);
            if (selected)
                rows->AddRect(ImVec2(x0, y + 1), ImVec2(x1, y + kRowHeight - 1), IM_COL32(255, 255, 120, 255),
                              3.0f, 0, 2.0f);
            // Clipped on the processor: a clip rectangle of its own would cost a draw call a bar.
            const ImVec4 clip(x0, y, x1 - 2, y + kRowHeight);
            rows->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(x0 + 3, y + 1),
                          IM_COL32(255, 255, 255, 255), name, nullptr, 0.0f, &clip);
            // Bars are plain drawing and not ImGui items, so the hit test is done by hand.
            // IsWindowHovered keeps a click on a window lying over the timeline from reaching the
            // bar below. The lower edge is left out, so a point between two rows belongs to one of
            // them.
            const bool over = io.MousePos.x >= x0 && io.MousePos.x <= x1 && io.MousePos.y >= y &&
                              io.MousePos.y < y + kRowHeight && ImGui::IsWindowHovered();
            if (!over || !mouseFree) continue;
            ImGui::SetTooltip("%s (%s)\ntarget %d, %d keys", name, KapOperatorName(op.optype), op.target,
                              static_cast<int>(d.doc.keys[o].size()));
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
                ed.model->selection = EditSelection{p, o, -1};
                ed.drag.project = p;
                ed.drag.op = o;
                ed.drag.grabUnits = unitsAt(p, msOf(io.MousePos.x, left, span));
                ed.drag.spanStart = start;
                ed.drag.spanEnd = end;
                // The start is tested first, so it wins on a very short bar. A bar under 10 pixels
                // wide has no middle left and can only be resized until the view is zoomed in.
                ed.drag.kind = io.MousePos.x < x0 + kEdgeGrip   ? Drag::ResizeStart
                               : io.MousePos.x > x1 - kEdgeGrip ? Drag::ResizeEnd
                                                                : Drag::Move;
            }
        }
    }
    // A click beside every bar lets go of the selection (the inspector then offers new operators).
    if (ed.drag.kind == Drag::None && mouseFree && ImGui::IsWindowHovered() &&
        ImGui::IsMouseClicked(ImGuiMouseButton_Left) && io.MousePos.x >= left)
        ed.model->selection = EditSelection{};
    // A drag in progress: the operator follows the mouse on the beat grid, one undo step a drag.
    if (ed.drag.kind != Drag::None) {
        const int p = ed.drag.project, o = ed.drag.op;
        // The drag also ends when its operator is gone, for instance after an undo in the middle
        // of it; the indices must be checked before the document is read below. EditEndDrag closes
        // the undo step, so the next drag does not fold into this one.
        if (!ImGui::IsMouseDown(ImGuiMouseButton_Left) || p >= static_cast<int>(ed.model->docs.size()) ||
            o >= static_cast<int>(ed.model->docs[p].doc.operators.size())) {
            EditEndDrag(*ed.model);
            ed.drag = Drag{};
        } else {
            const int32_t at = unitsAt(p, msOf(io.MousePos.x, left, span));
            int32_t start = 0, end = 0;
            // Read again each frame, because the drag's own edits have moved the operator since
            // the click.
            EditOperatorSpan(ed.model->docs[p].doc, o, &start, &end);
            // The command takes a difference from the present place. A bar that began at 100 and
            // was grabbed at 110 belongs at 120 when the mouse is at 130; if the last frame left
            // it at 115, it moves by 5. The right edge is drawn one unit past the inclusive end,
            // hence the at - 1 when the end is resized.
            if (ed.drag.kind == Drag::Move)
                EditMoveOperator(*ed.model, p, o, (ed.drag.spanStart + at - ed.drag.grabUnits) - start, true);
            else if (ed.drag.kind == Drag::ResizeStart)
                EditResizeOperator(*ed.model, p, o, false, at, true);
            else if (ed.drag.kind == Drag::ResizeEnd)
                EditResizeOperator(*ed.model, p, o, true, at - 1, true);
        }
    }
    // Drawing into the list does not tell ImGui how much room it took. This empty item does, and
    // without it the rows could not be scrolled.
    ImGui::Dummy(ImVec2(span + labelWidth, y - rowsOrigin.y));
    // The play head and the loop span over every row.
    const float head = xOf(ed.showTime, left, span);
    const float bottom = std::max(y, rowsOrigin.y + ImGui::GetWindowHeight());
    if (ed.loop)
        rows->AddRectFilled(ImVec2(xOf(ed.loopFrom, left, span), rowsOrigin.y),
                            ImVec2(xOf(ed.loopTo, left, span), bottom), IM_COL32(255, 255, 255, 25));
    rows->AddLine(ImVec2(head, rowsOrigin.y), ImVec2(head, bottom), IM_COL32(255, 60, 60, 255), 2.0f);
    ImGui::EndChild();
    // The head's piece over the ruler goes into the outer window's list, since the child's list is
    // clipped to the rows.
    dl->AddLine(ImVec2(head, origin.y), ImVec2(head, origin.y + kRulerHeight), IM_COL32(255, 60, 60, 255),
                2.0f);
    ImGui::End();
}

// ---- Transport window -------------------------------------------------------------------------

void transportWindow(float width) {
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    // A height of 0 lets ImGui fit the window to its contents.
    ImGui::SetNextWindowSize(ImVec2(width, 0), ImGuiCond_Always);
    ImGui::Begin("Transport", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoTitleBar);
    if (ImGui::Button(ed.paused ? "Play" : "Pause")) setPaused(!ed.paused);
    ImGui::SameLine();
    int bar = 1, beat = 1;
    EditBarBeat(ed.model->tempo, ed.showTime, &bar, &beat);
    // Whole seconds and the remaining milliseconds: 61234 is shown as 61.234.
    ImGui::Text("%u.%03u s  bar %d.%d  %.0f fps", ed.showTime / 1000, ed.showTime % 1000, bar, beat,
                ImGui::GetIO().Framerate);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120);
    if (ImGui::SliderFloat("speed", &ed.speed, 0.05f, 4.0f, "%.2f", ImGuiSliderFlags_Logarithmic) &&
        ed.transport.setSpeed)
        ed.transport.setSpeed(ed.transport.user, ed.speed);
    ImGui::SameLine();
    // The box works on a copy because setLoop has the last word: ticking it over an empty range
    // leaves the loop off, and the box shows that in the next frame.
    bool loop = ed.loop;
    if (ImGui::Checkbox("loop", &loop)) setLoop(loop, ed.loopFrom, ed.loopTo);
    ImGui::SameLine();
    const EditSelection& s = ed.model->selection;
    int32_t start = 0, end = 0;
    // The project is tested before it is used as an index; with nothing selected it is -1.
    const bool spanned =
        s.project >= 0 && EditOperatorSpan(ed.model->docs[s.project].doc, s.op, &start, &end);
    ImGui::BeginDisabled(!spanned);
    if (ImGui::Button("loop selection") && spanned) {
        const KapFile& doc = ed.model->docs[s.project].doc;
        // Keys may lie outside the show (a project's own business): the span is held to the show.
        const auto onShow = [](double ms) {
            // Clamped before the conversion, as a negative double must not be turned into an
            // unsigned integer. A span wholly outside the show ends up with both ends equal, and
            // setLoop then leaves the loop off.
            return static_cast<uint32_t>(std::clamp(ms, 0.0, double(kShowEndTime)));
        };
        // The selection's last unit belongs to it, so the loop ends where the next unit begins, as
        // the bar does.
        setLoop(true, onShow(EditUnitsToMs(doc, s.project, start)),
                onShow(EditUnitsToMs(doc, s.project, end + 1.0)));
        seek(ed.loopFrom);
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(ed.model->undo.empty());
    if (ImGui::Button("undo")) EditUndo(*ed.model);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(ed.model->redo.empty());
    if (ImGui::Button("redo")) EditRedo(*ed.model);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!EditAnyDirty(*ed.model));
    if (ImGui::Button("save")) saveAll();
    ImGui::EndDisabled();
    if (!ed.message.empty()) {
        ImGui::SameLine();
        ImGui::TextUnformatted(ed.message.c_str());
    }
    ImGui::End();
}

// The file names in the show's data folder that end in `ending`, sorted.
std::vector<std::string> dataFiles(const char* ending) {
    std::vector<std::string> files;
    std::error_code error;
    // Given an error code, the iterator does not throw when the folder cannot be opened, and the
    // list is then empty. The path is relative, so it depends on the working directory being the
    // show's.
    for (const auto& entry : std::filesystem::directory_iterator("data", error)) {
        const std::string name = entry.path().filename().string();
        // A file whose whole name is the ending does not count. The comparison is case sensitive.
        if (name.size() > std::strlen(ending) && name.ends_with(ending)) files.push_back(name);
    }
    // Directory order is unspecified; sorting keeps the entries from changing places between runs.
    std::sort(files.begin(), files.end());
    return files;
}

// ---- Inspector --------------------------------------------------------------------------------

const char* curveName(int curve) {
    switch (curve) {
    case KAP_CURVE_LINEAR:
        return "linear";
    case KAP_CURVE_ROUNDED_PEAK:
        return "rounded peak";
    case KAP_CURVE_SHARP_PEAK:
        return "sharp peak";
    default:
        return "other (linear)";
    }
}

// Shows the selected operator and turns widget changes into commands on the model; with nothing
// selected it offers the types to add. Sliding widgets pass drag = true on every change and call
// EditEndDrag when let go, so one pull is one undo step. Buttons and lists make a step each.
void inspectorWindow(float x, float y, float width, float height) {
    ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_FirstUseEver);
    ImGui::Begin("Inspector");
    // A copy, because commands below can change the model's selection while the rest of this frame
    // still speaks of the operator it began with. Its indices are checked first, as they may point
    // past the end of a list.
    EditSelection s = ed.model->selection;
    if (s.project < 0 || s.project >= static_cast<int>(ed.model->docs.size()) || s.op < 0 ||
        s.op >= static_cast<int>(ed.model->docs[s.project].doc.operators.size())) {
        ImGui::TextUnformatted("Select an operator on the timeline.");
        if (ImGui::CollapsingHeader("Add an operator")) {
            for (const KapOperatorType& t : KAP_OPERATOR_TYPES) {
                if (!ImGui::Selectable(t.name)) continue;
                // Into the project that covers the play head, four beats long from the beat.
                for (int p = 0; p < static_cast<int>(ed.model->docs.size()); ++p) {
                    const KapFile& doc = ed.model->docs[p].doc;
                    // A negative start or end counts as 0 before the conversion; as an unsigned
                    // number it would turn into a huge time. The start is inclusive and the end
                    // exclusive, and the first project that covers the play head gets the
                    // operator.
                    if (ed.showTime < static_cast<uint32_t>(std::max(0, doc.starttime)) ||
                        ed.showTime >= static_cast<uint32_t>(std::max(0, doc.endtime)))
                        continue;
                    const double from = EditSnapMs(ed.model->tempo, ed.showTime);
                    const int32_t a = static_cast<int32_t>(std::lround(EditMsToUnits(doc, p, from)));
                    // Four beats are 2000 ms at 120 bpm. In a long project they may round to the
                    // same unit as the start, so the end is held at least one unit after it.
                    const int32_t b = static_cast<int32_t>(
                        std::lround(EditMsToUnits(doc, p, from + 4 * 60000.0 / ed.model->tempo.bpm)));
                    EditAddOperator(*ed.model, p, t.optype, a, std::max(a + 1, b));
                    break;
                }
            }
        }
        // ImGui needs an End for each Begin, so every early return in this function calls it
        // first.
        ImGui::End();
        return;
    }
    // A reference into the model, so it shows edits already made in this frame, unlike the copies
    // of the operator and of its keys.
    const KapFile& doc = ed.model->docs[s.project].doc;
    // A copy: an edit made by a widget below replaces the document's operators and keys, and the
    // widgets after it still read this frame's values.
    const KAP_Operator op = doc.operators[s.op];
    ImGui::Text("%s, layer %d of %d", FileNamePart(ed.model->docs[s.project].file).c_str(), s.op,
                static_cast<int>(doc.operators.size()));
    ImGui::Text("type %d: %s", op.optype, KapOperatorName(op.optype));
    if (op.opname[0]) ImGui::Text("name: %s", op.opname);
    if (ImGui::Button("up") && s.op > 0) EditMoveLayer(*ed.model, s.project, s.op, s.op - 1);
    ImGui::SameLine();
    if (ImGui::Button("down") && s.op + 1 < static_cast<int>(doc.operators.size()))
        EditMoveLayer(*ed.model, s.project, s.op, s.op + 1);
    ImGui::SameLine();
    if (ImGui::Button("duplicate")) EditDuplicateOperator(*ed.model, s.project, s.op);
    ImGui::SameLine();
    if (ImGui::Button("delete")) {
        // The window ends here for this frame: s.op now names the operator that followed, or none
        // at all.
        EditDeleteOperator(*ed.model, s.project, s.op);
        ImGui::End();
        return;
    }
    // The target: a scene or an interface of the project, by its file name, for the types that
    // take one.
    const bool scenes =
        op.optype == KAP_OP_SCENE || op.optype == KAP_OP_OBJECT_ROTATION || op.optype == KAP_OP_CAMERA_FOV;
    const bool interfaces = op.optype == KAP_OP_INTERFACE;
    // Choosing a new file below may add to the project's own list while this one is still being
    // walked.
    const std::vector<std::string> names = scenes ? doc.scenePaths : doc.interfacePaths; // a copy
    // A target outside the list is shown as its bare number and not used as an index.
    const std::string current = op.target >= 0 && op.target < static_cast<int32_t>(names.size())
                                    ? FileNamePart(names[op.target])
                                    : std::to_string(op.target);
    if ((scenes || interfaces) && ImGui::BeginCombo(scenes ? "scene" : "interface", current.c_str())) {
        for (int i = 0; i < static_cast<int>(names.size()); ++i)
            if (ImGui::Selectable(FileNamePart(names[i]).c_str(), i == op.target))
                EditSetTarget(*ed.model, s.project, s.op, i);
        // The other files of their kind in the show's data folder join the project when chosen.
        ImGui::Separator();
        // The folder is read again in each frame in which the list is open, so new files turn up
        // without a restart, and not at all while it is closed.
        for (const std::string& file : dataFiles(scenes ? ".scx" : ".ife")) {
            // Compared by file name alone, without the folder; files the project already lists are
            // offered above the line.
            const bool named = std::any_of(names.begin(), names.end(),
                                           [&](const std::string& n) { return FileNamePart(n) == file; });
            if (!named && ImGui::Selectable(file.c_str()))
                EditUseFile(*ed.model, s.project, s.op, scenes, "data\\" + file);
        }
        ImGui::EndCombo();
    }
    // Every parameter of the type by its name, from the one operator table; a type with 8-bit r, g
    // and b fields (a colour) gets a colour picker over them too.
    if (const KapOperatorType* type = KapOperatorTypeOf(op.optype)) {
        const KapParamField *red = nullptr, *green = nullptr, *blue = nullptr;
        for (const KapParamField& f : type->params) {
            // Only 8-bit fields count, as the picker's 0 to 255 has to match the field's range. A
            // type that lacks one of the three gets no picker, just the plain fields.
            if (f.bits != 8) continue;
            if (std::strcmp(f.name, "r") == 0) red = &f;
            if (std::strcmp(f.name, "g") == 0) green = &f;
            if (std::strcmp(f.name, "b") == 0) blue = &f;
        }
        if (red && green && blue) {
            // The picker works from 0 to 1. Going back, the value is rounded: 128 / 255 * 255 may
            // come out just under 128, and cutting it off would lower a channel the user did not
            // touch.
            float colour[3] = {KapParam(op, *red) / 255.0f, KapParam(op, *green) / 255.0f,
                               KapParam(op, *blue) / 255.0f};
            if (ImGui::ColorEdit3("rgb", colour, ImGuiColorEditFlags_Uint8))
                EditSetColour(*ed.model, s.project, s.op, static_cast<int>(std::lround(colour[0] * 255)),
                              static_cast<int>(std::lround(colour[1] * 255)),
                              static_cast<int>(std::lround(colour[2] * 255)), true);
            if (ImGui::IsItemDeactivatedAfterEdit()) EditEndDrag(*ed.model);
        }
        // Filled again by the loop below for EditorParamField. The blend list of a buffer overlay
        // gets no entry, as it goes on to the next field before the rectangle is noted.
        ed.fields.clear();
        for (const KapParamField& f : type->params) {
            int value = KapParam(op, f);
            if (op.optype == KAP_OP_BUFFER_OVERLAY && std::strcmp(f.name, "blend") == 0) {
                const char* shown = "unchanged";
                // Stays when no row of the table has the field's value as its overlay code.
                for (const BlendCodeRow& row : BLEND_CODES)
                    if (row.overlayCode == value) shown = row.name;
                if (ImGui::BeginCombo(f.name, shown)) {
                    // Rows with a negative overlay code are left out, as that value is not one to
                    // store in the field.
                    for (const BlendCodeRow& row : BLEND_CODES)
                        if (row.overlayCode >= 0 && ImGui::Selectable(row.name, row.overlayCode == value))
                            EditSetParam(*ed.model, s.project, s.op, f.name, row.overlayCode);
                    ImGui::EndCombo();
                }
                continue;
            }
            if (ImGui::DragInt(f.name, &value, 0.5f, 0, f.bits == 16 ? 65535 : 255))
                EditSetParam(*ed.model, s.project, s.op, f.name, value, true);
            // This rectangle, the end of the drag and the tooltip all refer to the last item
            // drawn, so no other widget may come between them and the DragInt.
            ed.fields[f.name] = ImVec4(ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y,
                                       ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y);
            if (ImGui::IsItemDeactivatedAfterEdit()) EditEndDrag(*ed.model);
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", f.meaning);
        }
    }
    // The keys: times on the show clock, the curve, the three values.
    ImGui::Separator();
    const std::vector<KAP_Key> keys = doc.keys[s.op]; // a copy, as the operator above
    // Kept with its fraction, so the value shown for the play head changes smoothly within a unit.
    const float unitNow = static_cast<float>(EditMsToUnits(doc, s.project, ed.showTime));
    // The operator's value over its span as its keys shape it (the first active key at each point,
    // as the operator runs once per active key; a flickering key is drawn at its middle, 500).
    int32_t spanStart = 0, spanEnd = 0;
    if (EditOperatorSpan(doc, s.op, &spanStart, &spanEnd)) {
        constexpr int kPoints = 160;
        float curve[kPoints];
        // The graph covers at least 0 to 1000 and grows when a value goes beyond that, so ordinary
        // envelopes are all drawn to the same scale.
        float low = 0, high = 1000;
        for (int i = 0; i < kPoints; ++i) {
            // The points run from the start to one past the inclusive end. For a span from 0 to 99
            // the last point is at 100, where no key is active, so the curve ends on 0.
            const float u = spanStart + (spanEnd - spanStart + 1.0f) * i / (kPoints - 1);
            curve[i] = 0;
            for (const KAP_Key& key : keys) {
                // The key's end is a whole unit: a key from 10 to 20 is still active at 20.9,
                // which truncates to 20, and no longer at 21.
                if (!(key.keystart <= std::trunc(u) && std::trunc(u) <= key.keyend)) continue;
                curve[i] = key.value1 == KAP_FLICKER_VALUE
                               ? 500.0f
                               : Envelope(key.curve, static_cast<float>(key.keystart),
                                          static_cast<float>(key.keyend), static_cast<float>(key.value1),
                                          static_cast<float>(key.value2), static_cast<float>(key.value3), u);
                break;
            }
            low = std::min(low, curve[i]);
            high = std::max(high, curve[i]);
        }
        ImGui::PlotLines("##envelope", curve, kPoints, 0, "value over the span", low, high, ImVec2(-1, 60));
    }
    for (int k = 0; k < static_cast<int>(keys.size()); ++k) {
        // Each key uses the same labels; its index in the ID keeps ImGui from taking their widgets
        // for one another.
        ImGui::PushID(k);
        // The widgets change this copy, and EditSetKey hands it back whole, so the fields a widget
        // does not touch go back as they were.
        KAP_Key key = keys[k];
        ImGui::Text("key %d: %.0f to %.0f ms", k, EditUnitsToMs(doc, s.project, key.keystart),
                    EditUnitsToMs(doc, s.project, key.keyend + 1));
        int range[2] = {key.keystart, key.keyend};
        if (ImGui::DragInt2("units", range, 0.5f)) {
            key.keystart = range[0];
            // The end is not allowed before the start. Pulling the start of a key from 50 to 60 up
            // to 65 takes the end along and leaves 65 to 65, which is one unit long.
            key.keyend = std::max(range[0], range[1]);
            EditSetKey(*ed.model, s.project, s.op, k, key, true);
        }
        if (ImGui::IsItemDeactivatedAfterEdit()) EditEndDrag(*ed.model);
        if (ImGui::BeginCombo("curve", curveName(key.curve))) {
            for (int c = KAP_CURVE_LINEAR; c <= KAP_CURVE_SHARP_PEAK; ++c)
                if (ImGui::Selectable(curveName(c), c == key.curve)) {
                    key.curve = static_cast<uint8_t>(c);
                    EditSetKey(*ed.model, s.project, s.op, k, key);
                }
            ImGui::EndCombo();
        }
        int values[3] = {key.value1, key.value2, key.value3};
        if (ImGui::DragInt3("values", values, 2.0f)) {
            key.value1 = values[0];
            key.value2 = values[1];
            key.value3 = values[2];
            EditSetKey(*ed.model, s.project, s.op, k, key, true);
        }
        if (ImGui::IsItemDeactivatedAfterEdit()) EditEndDrag(*ed.model);
        const bool flicker = key.value1 == KAP_FLICKER_VALUE;
        // In a flickering key value1 is a marker and not a level, so there is no value to compute
        // at the play head.
        if (!flicker && key.keystart <= unitNow && unitNow <= key.keyend) {
            const float now =
                Envelope(key.curve, static_cast<float>(key.keystart), static_cast<float>(key.keyend),
                         static_cast<float>(key.value1), static_cast<float>(key.value2),
                         static_cast<float>(key.value3), unitNow);
            ImGui::Text("now %.1f", now);
            ImGui::SameLine();
            if (ImGui::Button("set all three to now")) {
                // Flattens the key at the level it has at the play head. The values are whole
                // numbers, so a level of 512.6 is stored as 513.
                key.value1 = key.value2 = key.value3 = static_cast<int32_t>(std::lround(now));
                EditSetKey(*ed.model, s.project, s.op, k, key);
            }
        } else if (flicker) {
            ImGui::TextUnformatted("flickers (a random value every frame)");
        }
        if (ImGui::Button("delete key")) EditDeleteKey(*ed.model, s.project, s.op, k);
        ImGui::PopID();
        ImGui::Separator();
    }
    if (ImGui::Button("add a key at the play head")) {
        KAP_Key key{};
        key.keystart = static_cast<int32_t>(std::floor(unitNow));
        // One beat long from the play head, and at least one unit. With the play head at unit 40.6
        // and the next beat's distance leading to 48.3, the key starts at 40 and ends at 48.
        key.keyend =
            key.keystart +
            std::max<int32_t>(
                1, static_cast<int32_t>(std::lround(EditMsToUnits(
                                            doc, s.project, ed.showTime + 60000.0 / ed.model->tempo.bpm)) -
                                        key.keystart));
        key.value1 = key.value2 = key.value3 = 1000;
        EditAddKey(*ed.model, s.project, s.op, key);
    }
    ImGui::End();
}

// ---- Markers and tempo -------------------------------------------------------------------------

void markersWindow(float x, float y, float height) {
    ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, height), ImGuiCond_FirstUseEver);
    // Folded until asked for: every pixel the editor covers is drawn again each frame.
    ImGui::SetNextWindowCollapsed(true, ImGuiCond_FirstUseEver);
    ImGui::Begin("Markers");
    // The widgets need floats while the map holds doubles. Each edit below passes the other value
    // straight from the model, so changing one does not round the other.
    float bpm = static_cast<float>(ed.model->tempo.bpm),
          first = static_cast<float>(ed.model->tempo.firstBeatMs);
    ImGui::SetNextItemWidth(80);
    if (ImGui::DragFloat("bpm", &bpm, 0.1f, 1.0f, 1000.0f, "%.1f") && bpm > 0)
        EditSetTempo(*ed.model, bpm, ed.model->tempo.firstBeatMs);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(80);
    if (ImGui::DragFloat("first beat ms", &first, 1.0f, 0.0f, 124000.0f, "%.0f") && first >= 0)
        EditSetTempo(*ed.model, ed.model->tempo.bpm, first);
    if (ImGui::Button("add a marker at the play head"))
        EditAddMarker(*ed.model, "marker " + std::to_string(ed.model->tempo.markers.size() + 1), ed.showTime);
    for (int i = 0; i < static_cast<int>(ed.model->tempo.markers.size()); ++i) {
        const TempoMarker& m = ed.model->tempo.markers[i];
        ImGui::PushID(i);
        if (ImGui::Button("go")) seek(m.ms);
        ImGui::SameLine();
        char name[128];
        // The buffer takes 127 bytes and the closing zero; snprintf cuts a longer name to fit.
        std::snprintf(name, sizeof name, "%s", m.name.c_str());
        ImGui::SetNextItemWidth(120);
        ImGui::InputText("##name", name, sizeof name);
        // Renamed when the field is left, so typing a name is one undo step and not one for each
        // letter.
        if (ImGui::IsItemDeactivatedAfterEdit()) EditRenameMarker(*ed.model, i, name);
        ImGui::SameLine();
        ImGui::Text("%u.%03u s", m.ms / 1000, m.ms % 1000);
        ImGui::SameLine();
        // Deleting moves the later markers down and m no longer refers to this one, so the loop
        // stops for this frame, after PopID has balanced the ID stack.
        const bool gone = ImGui::SmallButton("x") && EditDeleteMarker(*ed.model, i);
        ImGui::PopID();
        if (gone) break;
    }
    ImGui::End();
}

// ---- Profiler ---------------------------------------------------------------------------------

void profilerWindow(float x, float y, float height) {
    ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, height), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowCollapsed(true, ImGuiCond_FirstUseEver);
    ImGui::Begin("Profiler");
    float worst = 0, sum = 0;
    for (float v : ed.frameMs) {
        worst = std::max(worst, v);
        sum += v;
    }
    ImGui::Text("frame %.1f ms average, %.1f ms slowest", sum / kFrameHistory, worst);
    // The scale reaches at least 33.3 ms, a frame at 30 a second, so quick frames stay low and
    // small differences are not blown up.
    ImGui::PlotLines("##frames", ed.frameMs.data(), kFrameHistory, ed.frameSlot, nullptr, 0.0f,
                     std::max(33.3f, worst), ImVec2(-1, 60));
    ImGui::TextUnformatted(glTimer.available ? "slowest operators of the last second (processor + GL time):"
                                             : "slowest operators of the last second (processor time):");
    const std::vector<EditorOperatorTime> list = EditorSlowestOperators();
    for (size_t i = 0; i < list.size() && i < 8; ++i) {
        const EditorOperatorTime& t = list[i];
        if (t.project < 0 || t.project >= static_cast<int>(ed.model->docs.size())) continue;
        const KapFile& doc = ed.model->docs[t.project].doc;
        // The times belong to the last second, and an operator may have been deleted since. An
        // index past the end is shown as "?".
        const char* name = t.op < static_cast<int>(doc.operators.size())
                               ? (doc.operators[t.op].opname[0] ? doc.operators[t.op].opname
                                                                : KapOperatorName(doc.operators[t.op].optype))
                               : "?";
        if (glTimer.available)
            ImGui::Text("%6.2f + %6.2f ms  part%d #%d %s", t.processorMs, t.glMs, t.project + 1, t.op, name);
        else
            ImGui::Text("%7.2f ms  part%d #%d %s", t.processorMs, t.project + 1, t.op, name);
    }
    ImGui::End();
}

// ---- Questions --------------------------------------------------------------------------------

void questions() {
    // overlay calls this even when the editor's windows are hidden. Each question is opened again
    // in every frame until a button resets its number or flag.
    if (ed.askRecovery >= 0) ImGui::OpenPopup("Recover");
    if (ImGui::BeginPopupModal("Recover", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        const int p = ed.askRecovery;
        ImGui::Text("%s has unsaved edits from an earlier session.", ed.model->docs[p].file.c_str());
        std::string why;
        if (ImGui::Button("take them back")) {
            if (!EditRecover(*ed.model, p, &why)) ed.message = "not recovered: " + why;
            // The question is over whether or not the autosave could be taken back; a failure is
            // left to be read in the message.
            ed.askRecovery = -1;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("discard them")) {
            EditDiscardRecovery(*ed.model, p);
            ed.askRecovery = -1;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    if (ed.askDiskChange >= 0) ImGui::OpenPopup("Changed on disk");
    if (ImGui::BeginPopupModal("Changed on disk", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        const int p = ed.askDiskChange;
        ImGui::Text("%s changed on disk while it has unsaved edits.", ed.model->docs[p].file.c_str());
        if (ImGui::Button("keep my edits")) {
            // The watcher showed the file's version; the edits go back on screen.
            applyToPlayer(nullptr, p, ed.model->docs[p].doc);
            ed.askDiskChange = -1;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("take the file's")) {
            std::string why;
            if (EditReadAgain(*ed.model, p, &why)) {
                // Undo steps hold whole documents from before the file was read again, so an undo
                // would put the old contents back over it. The history is one list for all
                // projects and the tempo map, so it goes as a whole.
                ed.model->undo.clear();
                ed.model->redo.clear();
            }
            ed.askDiskChange = -1;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    if (ed.askQuit) ImGui::OpenPopup("Unsaved edits");
    if (ImGui::BeginPopupModal("Unsaved edits", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted("Some projects have unsaved edits.");
        // The flag is set before the event is pushed, so the filter lets it through and the
        // program ends along its usual path.
        const auto quit = [] {
            ed.quitAllowed = true;
            ed.askQuit = false;
            SDL_Event event{};
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
            ImGui::CloseCurrentPopup();
        };
        if (ImGui::Button("save and quit")) {
            saveAll();
            // A save that failed leaves something dirty. The question then stays open and the
            // reason is in the transport's message.
            if (!EditAnyDirty(*ed.model)) quit();
        }
        ImGui::SameLine();
        if (ImGui::Button("quit without saving")) quit();
        ImGui::SameLine();
        if (ImGui::Button("stay")) {
            ed.askQuit = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

// ---- Hooks ------------------------------------------------------------------------------------

void overlay(int width, int height) {
    // Draws one frame of the editor over the show. The order matters: the SDL backend fills in its
    // input first, the mouse as tracked here replaces it, and only then may NewFrame read it.
    if (!ed.started) return;
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ed.mouse;
    for (int b = 0; b < 3; ++b) {
        // A button pressed and released between two frames still counts as down for one frame, and
        // is up in the next.
        io.MouseDown[b] = ed.mouseDown[b] || ed.mousePressed[b];
        ed.mousePressed[b] = false;
    }
    ImGui::NewFrame();
    if (ed.visible) {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        transportWindow(w);
        // About a third of the height: 367 pixels of 1080. Below 471 pixels the floor of 160 takes
        // over.
        const float timelineHeight = std::max(160.0f, h * 0.34f);
        timelineWindow(w, timelineHeight, h - timelineHeight);
        inspectorWindow(w - 310, 40, 300, std::min(260.0f, h - timelineHeight - 50));
        // The left column between the transport and the timeline: profiler above, markers below.
        const float column = std::max(120.0f, h - timelineHeight - 50);
        profilerWindow(10, 40, column * 0.5f - 5);
        markersWindow(10, 40 + column * 0.5f + 5, column * 0.5f - 5);
    }
    questions();
    ImGui::Render();
    ImGuiGLRender(ImGui::GetDrawData());
}

void trackMouse(const SDL_Event& event) {
    // ImGui numbers the left button 0, the right 1 and the middle 2, which is not SDL's order.
    // Side buttons count as the middle one, which keeps the index within the arrays of three.
    const auto button = [](uint8_t b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : 2; };
    switch (event.type) {
    case SDL_MOUSEMOTION:
        ed.mouse = ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
        ed.mouse = ImVec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        ed.mouseDown[button(event.button.button)] = true;
        ed.mousePressed[button(event.button.button)] = true;
        break;
    case SDL_MOUSEBUTTONUP:
        ed.mouseDown[button(event.button.button)] = false;
        break;
    case SDL_WINDOWEVENT:
        // Just off the corner, so nothing stays highlighted after the pointer has left the window.
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) ed.mouse = ImVec2(-1, -1);
        break;
    default:
        break;
    }
}

bool ctrl(const SDL_Event& e) {
    return (e.key.keysym.mod & KMOD_CTRL) != 0;
}

// Sees each event before the show does; true keeps it from the show. The close question comes
// first, then ImGui gets the event, then the editor's shortcuts are tried, and what is left goes
// by what ImGui wants.
bool filter(const SDL_Event& event) {
    if (!ed.started) return false;
    // A close with unsaved edits asks first.
    const bool closing =
        event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) ||
        (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE && !ImGui::GetIO().WantTextInput);
    // Escape counts as a close except while text is being typed. With nothing unsaved, or after
    // the user has chosen to quit, the event goes on like any other.
    if (closing && EditAnyDirty(*ed.model) && !ed.quitAllowed) {
        ed.askQuit = true;
        ed.visible = true;
        return true;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
    trackMouse(event);
    const ImGuiIO& io = ImGui::GetIO();
    // Letters and spaces typed into a text field must not set off shortcuts.
    if (event.type == SDL_KEYDOWN && !io.WantTextInput) {
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_TAB) {
            ed.visible = !ed.visible;
            SDL_ShowCursor(ed.visible ? SDL_ENABLE : SDL_DISABLE);
            return true;
        }
        if (key == SDLK_SPACE) {
            setPaused(!ed.paused);
            return true;
        }
        if (ctrl(event) && key == SDLK_z) {
            if (event.key.keysym.mod & KMOD_SHIFT)
                EditRedo(*ed.model);
            else
                EditUndo(*ed.model);
            return true;
        }
        if (ctrl(event) && key == SDLK_s) {
            saveAll();
            return true;
        }
        // Needs the selection in sight and no widget holding the keyboard; otherwise Delete would
        // remove an operator the user cannot see or is not thinking of.
        if (key == SDLK_DELETE && ed.visible && ed.model->selection.op >= 0 && !io.WantCaptureKeyboard) {
            EditDeleteOperator(*ed.model, ed.model->selection.project, ed.model->selection.op);
            return true;
        }
    }
    // What the editor's windows take does not reach the show (its seek keys, Escape).
    if (ed.visible && (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                       event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL))
        return io.WantCaptureMouse;
    // Keys reach the show while the editor is open unless a widget has the keyboard. With the
    // editor hidden, all that is not a shortcut gets through.
    if (ed.visible && (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT))
        return io.WantCaptureKeyboard;
    return false;
}

} // namespace

// The window must exist, with its GL context current, and the projects should be loaded, since
// their file times and autosaves are looked at here. The hooks go in after ImGui has been set up,
// so no frame can reach it half made. False leaves the hooks as they were.
bool EditorStart(EditModel* model, const EditTransport& transport) {
    SDL_Window* window = WindowHandle();
    if (!model || !window) return false;
    ed = Editor{};
    ed.model = model;
    ed.transport = transport;
    // A hook the caller has set stays in place.
    if (!model->apply) model->apply = applyToPlayer;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // the layout is the editor's own, not a file beside the show
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.94f;
    // A software rasteriser pays per triangle: shapes without their anti-aliasing fringes.
    ImGui::GetStyle().AntiAliasedFill = false;
    ImGui::GetStyle().AntiAliasedLines = false;
    if (!ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext()) || !ImGuiGLInit()) {
        ImGui::DestroyContext();
        return false;
    }
    SDL_ShowCursor(SDL_ENABLE);
    // The state against which later changes on disk are judged; one entry for each document, in
    // the model's order.
    for (const EditDocument& d : model->docs)
        ed.fileTimes.push_back(fileTime(d.file));
    // Asks about the first project with an autosave that differs from its file.
    for (int p = 0; p < static_cast<int>(model->docs.size()); ++p)
        if (EditHasRecovery(*model, p)) {
            ed.askRecovery = p;
            break;
        }
    windowOverlay = overlay;
    windowEventFilter = filter;
    operatorTimed = profileOperator;
    operatorStarting = operatorStarts;
    startGLTimer();
    ed.started = true;
    return true;
}

// Takes the hooks out first, so nothing calls into ImGui while it is being taken down. Then the GL
// objects go, while the context still exists, and the ImGui context last. Without a successful
// start it does nothing.
void EditorStop() {
    if (!ed.started) return;
    windowOverlay = nullptr;
    windowEventFilter = nullptr;
    operatorTimed = nullptr;
    operatorStarting = nullptr;
    stopGLTimer();
    ImGuiGLShutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    ed.started = false;
}

// To be called once after each frame. It takes the player's time, closes the frame's profile, and
// does the slower work, the look at the files and the autosave, at intervals.
void EditorAfterFrame(uint32_t showTime) {
    if (!ed.started) return;
    ed.showTime = showTime;
    const Clock::time_point now = Clock::now();
    // The time from one call to the next, so it includes any waiting between frames and not just
    // the drawing.
    ed.frameMs[ed.frameSlot] = std::chrono::duration<float, std::milli>(now - ed.lastFrame).count();
    ed.frameSlot = (ed.frameSlot + 1) % kFrameHistory;
    ed.lastFrame = now;
    for (const auto& [key, ms] : ed.frameOps)
        ed.secondOps[key] += ms;
    if (glTimer.available) collectGLTimes();
    ed.frameOps.clear();
    if (now - ed.secondStarted >= std::chrono::seconds(1)) {
        // Swapped and then cleared: the finished second stands still for the profiler to show
        // while the next one is gathered. It closes with the first frame past the second, so it
        // can be slightly longer than one.
        ed.lastSecondOps.swap(ed.secondOps);
        ed.secondOps.clear();
        ed.lastSecondGLOps.swap(ed.secondGLOps);
        ed.secondGLOps.clear();
        ed.secondStarted = now;
        // A project saved by another program: taken at once, or asked about over unsaved edits.
        for (size_t p = 0; p < ed.model->docs.size() && p < ed.fileTimes.size(); ++p) {
            const time_t t = fileTime(ed.model->docs[p].file);
            if (t == ed.fileTimes[p]) continue;
            // Stored before anything is asked or read, so one change on disk is dealt with once
            // and not again every second.
            ed.fileTimes[p] = t;
            if (ed.model->docs[p].dirty) {
                ed.askDiskChange = static_cast<int>(p);
                continue;
            }
            std::string why;
            EditReadAgain(*ed.model, static_cast<int>(p), &why);
        }
    }
    if (std::chrono::duration<double>(now - ed.lastAutosave).count() >= kAutosaveSeconds) {
        EditAutosave(*ed.model);
        ed.lastAutosave = now;
    }
}

// Joins the last second's two sets of times by project and operator. The list follows the
// processor times, so a GL result that has no processor time in the same second is left out.
std::vector<EditorOperatorTime> EditorSlowestOperators() {
    std::vector<EditorOperatorTime> list;
    for (const auto& [key, ms] : ed.lastSecondOps) {
        const auto gl = ed.lastSecondGLOps.find(key);
        // -1 says that GL time is not measured here at all, 0 that it is but no result came in
        // during that second.
        list.push_back({key.first, key.second, ms,
                        !glTimer.available               ? -1.0
                        : gl == ed.lastSecondGLOps.end() ? 0.0
                                                         : gl->second});
    }
    std::sort(list.begin(), list.end(), [](const EditorOperatorTime& a, const EditorOperatorTime& b) {
        // Slowest first by the sum of both times. The -1 for no measurement counts as 0, so it
        // does not lower the sum.
        return a.processorMs + std::max(0.0, a.glMs) > b.processorMs + std::max(0.0, b.glMs);
    });
    return list;
}

bool EditorVisible() {
    return ed.started && ed.visible;
}

// The bar as the last drawn timeline had it, in window pixels. False, with the outputs untouched,
// when it had none. Rows scrolled out of sight are recorded too, so the rectangle can lie outside
// the visible rows.
bool EditorBar(int project, int op, float* x0, float* y0, float* x1, float* y1) {
    const auto it = ed.bars.find({project, op});
    if (it == ed.bars.end()) return false;
    *x0 = it->second.x;
    *y0 = it->second.y;
    *x1 = it->second.z;
    *y1 = it->second.w;
    return true;
}

// Looks the field up by its name in the operator table, as the inspector last drew it. The outputs
// are left alone when it is not found.
bool EditorParamField(const char* name, float* x0, float* y0, float* x1, float* y1) {
    const auto it = ed.fields.find(name);
    if (it == ed.fields.end()) return false;
    *x0 = it->second.x;
    *y0 = it->second.y;
    *x1 = it->second.z;
    *y1 = it->second.w;
    return true;
}

bool EditorRuler(float* x0, float* y0, float* x1, float* y1) {
    // An empty rectangle means that the timeline has not been drawn since the start.
    if (ed.ruler.z <= ed.ruler.x) return false;
    *x0 = ed.ruler.x;
    *y0 = ed.ruler.y;
    *x1 = ed.ruler.z;
    *y1 = ed.ruler.w;
    return true;
}
