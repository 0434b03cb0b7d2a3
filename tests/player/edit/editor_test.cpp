// The editor in a real window (offscreen GL context) over a small show, driven by SDL mouse and key
// events as a person drives it: select an operator, drag it one beat later, undo, redo, change a
// parameter by typing into the inspector, save, and the picture and the saved file follow.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/edit_mode.h"
#include "app/preview.h"
#include "app/watch_reload.h"
#include "clear_project.h"
#include "edit/editor.h"
#include "gl_test.h"
#include "glider/file_read.h"
#include "ife/ife_write.h"
#include "im_test.h"
#include "kap/kap_write.h"
#include "loop/clock.h"
#include "loop/frame_loop.h"
#include "loop/show_steps.h"
#include "loop/window_sdl.h"
#include "startup/gl.h"
#include "timeline/kap.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace {

namespace fs = std::filesystem;

struct Seeks {
    std::vector<uint32_t> to;
};

class EditorInWindow : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        static std::string folder;
        if (folder.empty()) {
            folder = makeTempDir("editor", false);
            ASSERT_FALSE(folder.empty());
            fs::create_directories(folder + "/data");
            fs::create_directories(folder + "/textures");
            for (const char* name : {"h_blur.ife", "h1_blur.ife", "v_blur.ife"})
                ASSERT_TRUE(IfeWriteFile(IfeInterfaceSpec{}, folder + "/data/" + name));
            ASSERT_TRUE(
                KapWriteFile(clearProject("part1", 0, 40000, 10, 60, 200, 0), folder + "/data/part1.kap"));
            // part2.kap: 40 ms a unit; its clear starts at unit 100 (44 s).
            ASSERT_TRUE(KapWriteFile(clearProject("part2", 40000, 80000, 0, 200, 0, 100),
                                     folder + "/data/part2.kap"));
            ASSERT_TRUE(
                KapWriteFile(clearProject("part3", 80000, 124000, 0, 0, 200, 0), folder + "/data/part3.kap"));
            std::string why;
            ASSERT_TRUE(imTestBind(&why)) << why;
            ASSERT_EQ(chdir(folder.c_str()), 0);
            ShowSetupResources(width(), height());
            ShowLoadProjects();
        }
        dir = folder;
        ASSERT_EQ(chdir(folder.c_str()), 0);
        std::string why;
        for (int k = 0; k < kShowProjects; ++k)
            ASSERT_TRUE(EditOpen(model, ShowProjectFile(k), &why)) << why;
        EditTransport transport;
        transport.seek = [](void* user, uint32_t ms) { static_cast<Seeks*>(user)->to.push_back(ms); };
        transport.user = &seeks;
        ASSERT_TRUE(EditorStart(&model, transport));
        frames(3); // the first frames lay the windows out
    }
    void TearDown() override {
        EditorStop();
        // The next case starts from the files as they were.
        for (int k = 0; k < kShowProjects; ++k)
            if (KAP_Project* p = ShowProject(k)) {
                EditModel fresh;
                std::string why;
                if (EditOpen(fresh, ShowProjectFile(k), &why))
                    ProjectReplaceOperators(p, fresh.docs[0].doc, "");
            }
    }

    // Draws the show at `showTime` and presents it with the editor over it, `n` times.
    void frames(int n, uint32_t at = 45000) {
        for (int i = 0; i < n; ++i) {
            ResetFixedFunctionState();
            ShowRenderProjects(at);
            EditorAfterFrame(at);
            PresentFrame();
        }
    }
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    static void mouseTo(float x, float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<int>(x);
        e.motion.y = static_cast<int>(y);
        push(e);
    }
    static void button(bool down, float x, float y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(y);
        push(e);
    }
    static void key(SDL_Keycode sym, uint16_t mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        push(e);
        e.type = SDL_KEYUP;
        push(e);
    }
    // One key going down or up alone (ImGui reads keys held across frames).
    static void pressed(SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = static_cast<uint16_t>(SDL_GetModState());
        push(e);
    }
    static void text(const char* typed) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", typed);
        push(e);
    }
    int32_t part2Start() const { return model.docs[1].doc.keys[0][0].keystart; }
    // A pixel of the show's own picture (the render framebuffer), y from the bottom.
    GLTestPixel showPixel() {
        ResetFixedFunctionState();
        ShowRenderProjects(45000);
        return glTestPixel(400, 300);
    }

    std::string dir;
    EditModel model;
    Seeks seeks;
};

TEST_F(EditorInWindow, DragUndoRedoEditAndSaveWithTheMouseAndKeys) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(EditorBar(1, 0, &x0, &y0, &x1, &y1)) << "part2's clear is on the timeline";
    EXPECT_LT(x0, x1);
    float r0 = 0, ry0 = 0, r1 = 0, ry1 = 0;
    ASSERT_TRUE(EditorRuler(&r0, &ry0, &r1, &ry1));
    // One beat (500 ms) in pixels at the whole-show zoom.
    const float beat = (r1 - r0) * 500.0f / kShowEndTime;
    const float grabX = x0 + (x1 - x0) / 2, grabY = (y0 + y1) / 2;

    // Select and drag one beat and a little later: it lands on the next beat (12.5 units at 40 ms).
    mouseTo(grabX, grabY);
    frames(1);
    button(true, grabX, grabY);
    frames(2);
    EXPECT_EQ(model.selection.project, 1);
    EXPECT_EQ(model.selection.op, 0);
    mouseTo(grabX + beat * 0.5f, grabY);
    frames(1);
    mouseTo(grabX + beat * 1.2f, grabY);
    frames(1);
    button(false, grabX + beat * 1.2f, grabY);
    frames(2);
    EXPECT_EQ(part2Start(), 113) << "moved one beat, snapped";
    EXPECT_EQ(model.undo.size(), 1u) << "the whole drag is one step";
    EXPECT_TRUE(model.docs[1].dirty);
    KAP_Project* part2 = ShowProject(1);
    ASSERT_NE(part2, nullptr);
    EXPECT_EQ(part2->operators[0].keys[0].keystart, 113) << "the player draws the edit";

    key(SDLK_z, KMOD_LCTRL);
    frames(1);
    EXPECT_EQ(part2Start(), 100);
    EXPECT_EQ(part2->operators[0].keys[0].keystart, 100);
    key(SDLK_z, KMOD_LCTRL | KMOD_LSHIFT);
    frames(1);
    EXPECT_EQ(part2Start(), 113);

    // A parameter typed into the inspector (Ctrl+click turns its field into a text box) shows in
    // the next frame's picture, as one step.
    ASSERT_TRUE(glTestNear(showPixel(), 0, 200, 0)) << showPixel();
    float f0 = 0, fy0 = 0, f1 = 0, fy1 = 0;
    ASSERT_TRUE(EditorParamField("r", &f0, &fy0, &f1, &fy1)) << "the inspector shows the clear's red";
    const float fieldX = (f0 + f1) / 2, fieldY = (fy0 + fy1) / 2;
    mouseTo(fieldX, fieldY);
    frames(1);
    SDL_SetModState(KMOD_LCTRL);
    pressed(SDLK_LCTRL, true);
    button(true, fieldX, fieldY);
    frames(1);
    button(false, fieldX, fieldY);
    frames(1);
    SDL_SetModState(KMOD_NONE);
    pressed(SDLK_LCTRL, false);
    text("180");
    frames(1);
    pressed(SDLK_RETURN, true);
    frames(1);
    pressed(SDLK_RETURN, false);
    frames(3); // ImGui lets go of the text box, and of the keyboard, within a frame or two
    EXPECT_EQ(KapParam(model.docs[1].doc.operators[0], KAP_P_CLEAR_R), 180);
    EXPECT_EQ(model.undo.size(), 2u) << "the typed value is one step";
    EXPECT_TRUE(glTestNear(showPixel(), 180, 200, 0)) << showPixel();

    // Ctrl+S writes the project whole, as the editor shows it.
    key(SDLK_s, KMOD_LCTRL);
    frames(1);
    EXPECT_FALSE(model.docs[1].dirty);
    std::vector<uint8_t> bytes;
    std::string why;
    ASSERT_EQ(glider::readFile(dir + "/data/part2.kap", &bytes, &why), 0) << why;
    KapProjectSpec expected = clearProject("part2", 40000, 80000, 0, 200, 0, 113);
    KapSetParam(&expected.operators[0], KAP_P_CLEAR_R, 180);
    expected.operators[0].keys[0].keyend = 1013;
    EXPECT_EQ(bytes, KapWrite(expected));
    EXPECT_FALSE(fs::exists(dir + "/data/part2.kap.part"));
    ASSERT_TRUE(KapWriteFile(clearProject("part2", 40000, 80000, 0, 200, 0, 100), dir + "/data/part2.kap"));
}

TEST_F(EditorInWindow, TheRulerSeeksAndTabHidesTheEditor) {
    float r0 = 0, ry0 = 0, r1 = 0, ry1 = 0;
    ASSERT_TRUE(EditorRuler(&r0, &ry0, &r1, &ry1));
    const float x = r0 + (r1 - r0) * 0.25f, y = (ry0 + ry1) / 2;
    mouseTo(x, y);
    frames(1);
    button(true, x, y);
    frames(2);
    button(false, x, y);
    frames(1);
    ASSERT_FALSE(seeks.to.empty());
    EXPECT_NEAR(seeks.to.back(), kShowEndTime / 4, 200);

    // A click on a row beside its bar lets go of the selection.
    model.selection = EditSelection{0, 0, -1};
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(EditorBar(0, 0, &x0, &y0, &x1, &y1));
    mouseTo(r1 - 4, (y0 + y1) / 2);
    frames(1);
    button(true, r1 - 4, (y0 + y1) / 2);
    frames(1);
    button(false, r1 - 4, (y0 + y1) / 2);
    frames(1);
    EXPECT_EQ(model.selection.project, -1);
    EXPECT_EQ(model.selection.op, -1);

    EXPECT_TRUE(EditorVisible());
    key(SDLK_TAB, 0);
    frames(1);
    EXPECT_FALSE(EditorVisible());
    key(SDLK_TAB, 0);
    frames(1);
    EXPECT_TRUE(EditorVisible());
}

TEST_F(EditorInWindow, TheProfilerListsTheOperatorsThatRanInTheLastSecond) {
    // Frames for a little over a second of real time at 45 s, where only part 2's clear runs.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1300);
    while (std::chrono::steady_clock::now() < until)
        frames(1);
    const std::vector<EditorOperatorTime> list = EditorSlowestOperators();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].project, 1);
    EXPECT_EQ(list[0].op, 0);
    EXPECT_GT(list[0].processorMs, 0.0);
    // llvmpipe's desktop OpenGL has timer queries; OpenGL ES 3.0 has none, and then the profiler
    // reports -1.
    if (glPath == GlPath::Es3)
        EXPECT_EQ(list[0].glMs, -1.0);
    else
        EXPECT_GE(list[0].glMs, 0.0);
    EXPECT_EQ(glTestErrors(), 0u) << "the timer queries leave no GL error";
}

TEST_F(EditorInWindow, AQuitWithUnsavedEditsAsksFirst) {
    ASSERT_TRUE(EditMoveOperator(model, 0, 0, 5));
    quitFlag = 0;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    frames(2);
    EXPECT_EQ(quitFlag, 0) << "the editor asked instead of quitting";
    ASSERT_TRUE(EditUndo(model));
    model.docs[0].dirty = false;
    push(quit);
    frames(1);
    EXPECT_EQ(quitFlag, 1) << "nothing unsaved: the window closes";
    quitFlag = 0;
}

// The editor wired to the show: an edit that names another interface is not taken in the middle
// of the editor's drawing but loads the project again after the frame; a file that does not load
// is refused with its reason, and the show keeps the project it has.
TEST_F(EditorInWindow, AnotherInterfaceLoadsTheProjectAgainAfterTheFrame) {
    EditorStop(); // the edit mode starts its own
    FrameLoop loop;
    loop.clock = RealClock();
    FrameLoopStart(loop, 45000);
    Preview preview;
    PreviewStart(preview, loop, PreviewSettings{});
    EditMode mode;
    std::string why;
    ASSERT_TRUE(EditModeStart(mode, preview, nullptr, false, &why)) << why;
    ASSERT_TRUE(IfeWriteFile(IfeInterfaceSpec{}, dir + "/data/extra.ife"));

    ASSERT_TRUE(EditUseFile(mode.model, 1, 0, false, "data\\extra.ife"));
    EXPECT_EQ(ShowProject(1)->interfacecount, 0) << "nothing is loaded while the editor draws";
    EditModeAfterFrame(mode, 45000);
    ASSERT_EQ(ShowProject(1)->interfacecount, 1) << "the project was loaded again with its new list";
    EXPECT_EQ(mode.loadedInterfaces[1], std::vector<std::string>{"data\\extra.ife"});
    EXPECT_TRUE(glTestNear(showPixel(), 0, 200, 0)) << "and still draws its picture: " << showPixel();

    // A file that is not there: the reload is refused and the loaded project stays.
    ASSERT_TRUE(EditUseFile(mode.model, 1, 0, false, "data\\missing.ife"));
    EditModeAfterFrame(mode, 45000);
    EXPECT_EQ(ShowProject(1)->interfacecount, 1);
    EXPECT_EQ(mode.loadedInterfaces[1], std::vector<std::string>{"data\\extra.ife"});
    EXPECT_TRUE(glTestNear(showPixel(), 0, 200, 0)) << showPixel();

    EditModeStop(mode);
    // The next case starts from the project file as it was.
    std::string reason;
    ASSERT_EQ(ReloadProject(1, &reason), ReloadResult::Reloaded) << reason;
    fs::remove(dir + "/data/extra.ife");
}

} // namespace
