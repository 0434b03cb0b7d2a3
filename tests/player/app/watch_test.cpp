// Live reload under a running show (offscreen GL context, the show's own loading steps): a project
// file changed on disk is reloaded within a second at the same show time and draws its new
// picture; a broken file keeps the last good picture with the loader's message; files the show
// does not use reload nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base_api.h"
#include "clear_project.h"
#include "gl_test.h"
#include "ife/ife_write.h"
#include "kap/kap_write.h"
#include "loop/clock.h"
#include "loop/frame_loop.h"
#include "loop/show_steps.h"
#include "app/watch.h"
#include "im_test.h"
#include "scx/scx_format.h"
#include "startup/gl.h"
#include "texture/texture.h"
#include "timeline/kap.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace {

namespace fs = std::filesystem;

// A scene of one triangle fan of `corners` vertices (corners - 2 faces) with a fixed camera.
bool writeFanScene(const std::string& path, int corners) {
    // Only the face count matters to the tests, which use it to tell one version of the file from
    // another. Five corners give the faces 0-1-2, 0-2-3 and 0-3-4.
    std::vector<_SCX_VECTOR> vertices;
    std::vector<_SCX_FACE> faces;
    for (int i = 0; i < corners; ++i)
        vertices.push_back({static_cast<float>(i % 2), static_cast<float>(i / 2), 0});
    for (int i = 2; i < corners; ++i)
        faces.push_back({0, i - 1, i});
    _SCX_MATERIAL material{};
    material.diffuse = {1, 1, 1};
    _SCX_OBJECT object{};
    object.visible = 1;
    object.vertexcount = corners;
    object.facecount = corners - 2;
    // The object points into the vectors, so they must be complete before this and stay alive
    // until `ScxWriteFile` returns. The scene points to locals in the same way.
    object.vertices = vertices.data();
    object.faces = faces.data();
    _SCX_KEYVECTOR eye{0, 0, -10, 5}, target{0, 0, 0, 0};
    _SCX_SCENE scene{};
    scene.majorversion = 1;
    scene.minorversion = 2;
    scene.materialcount = 1;
    scene.materials = &material;
    scene.objectcount = 1;
    scene.objects = &object;
    // A single key for the position and one for the target leave nothing to move between, which
    // keeps the camera still.
    scene.camposkeycount = scene.camtargetkeycount = 1;
    scene.camposkeys = &eye;
    scene.camtargetkeys = &target;
    scene.camerafov = 1.0f;
    scene.cameranear = 1;
    scene.camerafar = 100;
    return ScxWriteFile(scene, path);
}

// A w x h PNG of one colour, with alpha when `alpha`.
bool writePng(const std::string& path, int w, int h, bool alpha) {
    // The channel count decides what `texBits` reports after loading: 24 without alpha, 32 with
    // it. It also sets the row stride, `w * n` bytes without padding.
    const int n = alpha ? 4 : 3;
    std::vector<uint8_t> px(static_cast<size_t>(w * h * n), 128);
    return stbi_write_png(path.c_str(), w, h, n, px.data(), w * n) != 0;
}

// A clock that moves on 100 ms at every reading: the reload's own readings show in the start time.
uint32_t ticking = 0;
// The count runs on from test to test, so compare differences of clock values and never absolute
// ones.
uint32_t readTicking(void*) {
    return ticking += 100;
}

// The folder and the loaded show are made once and shared by all tests of this fixture, while
// `loop` and `watch` are new for each, so the counters start at zero. Files changed by one test
// stay changed for the next. Tests therefore read the present picture or face count first, and
// only the first test, run in the order written, may count on the original colour of part1.
class WatchShow : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        // A failed ASSERT in the base class only leaves that function, so without this check the
        // setup would go on without a usable context.
        if (HasFatalFailure()) return;
        static std::string folder;
        if (folder.empty()) {
            folder = makeTempDir("watch", false);
            ASSERT_FALSE(folder.empty());
            fs::create_directories(folder + "/data");
            fs::create_directories(folder + "/textures");
            for (const char* name : {"h_blur.ife", "h1_blur.ife", "v_blur.ife"})
                ASSERT_TRUE(IfeWriteFile(IfeInterfaceSpec{}, folder + "/data/" + name));
            ASSERT_TRUE(
                KapWriteFile(clearProject("part1", 0, 40000, 10, 60, 200), folder + "/data/part1.kap"));
            // part2.kap names two scenes (not drawn: its operator only clears), part3.kap none.
            ASSERT_TRUE(writeFanScene(folder + "/data/fan.scx", 3));
            ASSERT_TRUE(writeFanScene(folder + "/data/other.scx", 5));
            KapProjectSpec second = clearProject("part2", 40000, 80000, 0, 200, 0);
            // One scene is named by a full Windows path and the other by its bare name. Both are
            // later found in the cache by bare name, so the folder part must not count.
            second.scenes = {"C:\\show\\data\\fan.scx", "other.scx"};
            ASSERT_TRUE(KapWriteFile(second, folder + "/data/part2.kap"));
            ASSERT_TRUE(
                KapWriteFile(clearProject("part3", 80000, 124000, 0, 0, 200), folder + "/data/part3.kap"));
            ASSERT_TRUE(writePng(folder + "/textures/wood.png", 8, 8, false));
            ASSERT_TRUE(writePng(folder + "/textures/stone.png", 4, 4, false));
            std::string why;
            ASSERT_TRUE(imTestBind(&why)) << why;
            // The loading steps below take no path, so the working directory has to be the test
            // folder before they run.
            ASSERT_EQ(chdir(folder.c_str()), 0);
            ShowSetupResources(width(), height());
            ShowLoadProjects();
        }
        dir = folder;
        // Later tests skip the block above, so the directory is entered here for every test.
        ASSERT_EQ(chdir(folder.c_str()), 0);
        loop.clock = ShowClock{readTicking, nullptr};
        // 5000 ms lies inside part1 (0 to 40000), so drawing at `loop.showTime` shows part1. It is
        // also the 5.000 s in the expected messages.
        FrameLoopStart(loop, 5000);
        std::string why;
        // The watch starts after the folder has been filled, so the files written during setup are
        // not changes made under its eyes.
        ASSERT_TRUE(WatchStart(watch, loop, dir + "/data", dir + "/textures", &why)) << why;
    }
    // GoogleTest calls this even when `SetUp` failed, so `WatchStop` can also meet a watch that
    // was never started.
    void TearDown() override { WatchStop(watch); }

    // Polls until `done` or `limitMs` of real time; returns the real time it took.
    template <typename Done> uint32_t pollUntil(Done done, uint32_t limitMs = 3000) {
        const uint32_t start = timeGetTime();
        // This runs on real time, apart from the ticking clock of the loop. Running out of time is
        // not reported here; the caller has to check the counters afterwards. The unsigned
        // difference stays right if `timeGetTime` wraps.
        while (!done() && timeGetTime() - start < limitMs) {
            usleep(10000);
            WatchPoll(watch, timeGetTime());
        }
        return timeGetTime() - start;
    }
    // The state is reset first so that nothing left by an earlier draw or texture check changes
    // the picture. One pixel is enough because the test projects only clear the screen.
    GLTestPixel drawAt(uint32_t showTime) {
        ResetFixedFunctionState();
        ShowRenderProjects(showTime);
        return glTestPixel(400, 300);
    }

    std::string dir;
    FrameLoop loop;
    Watch watch;
};

TEST_F(WatchShow, ChangedProjectIsReloadedAtTheSameTimeAndDrawsItsNewPicture) {
    ASSERT_TRUE(glTestNear(drawAt(loop.showTime), 10, 60, 200)) << drawAt(loop.showTime);
    const uint32_t showTime = loop.showTime, startTime = loop.startTime;
    ASSERT_TRUE(KapWriteFile(clearProject("part1", 0, 40000, 220, 30, 10), dir + "/data/part1.kap"));
    const uint32_t took = pollUntil([&] { return watch.reloaded > 0; });
    ASSERT_EQ(watch.reloaded, 1) << watch.lastMessage;
    EXPECT_LT(took, 1000u) << "reloaded within a second";
    EXPECT_EQ(watch.lastMessage, "[watch] reloaded data/part1.kap at 5.000 s");
    // The same show time: the clock readings around the reload are taken out of the start time.
    EXPECT_EQ(loop.showTime, showTime);
    // The clock moves 100 ms at each reading, so one reading before the reload and one after it
    // lie 100 apart. The start time moves on by just that, and the show time stays at 5000.
    EXPECT_EQ(loop.startTime - startTime, 100u);
    EXPECT_TRUE(glTestNear(drawAt(loop.showTime), 220, 30, 10)) << drawAt(loop.showTime);
    // The other parts are untouched.
    EXPECT_TRUE(glTestNear(drawAt(50000), 0, 200, 0)) << drawAt(50000);
}

TEST_F(WatchShow, BrokenProjectKeepsTheLastGoodPictureWithTheMessage) {
    // The colour is read rather than written out, since an earlier test may have left another
    // version of part1.
    const GLTestPixel before = drawAt(loop.showTime);
    {
        // The inner block closes the stream, so the damaged bytes are on disk before polling
        // begins. The leading 5 matches the five letters of the name.
        std::ofstream broken(dir + "/data/part1.kap", std::ios::binary | std::ios::trunc);
        broken << "\x05part1"; // a name, then nothing of what must follow
    }
    pollUntil([&] { return watch.failed > 0; });
    ASSERT_EQ(watch.failed, 1);
    EXPECT_EQ(watch.reloaded, 0);
    // The search stops after the loader's prefix and leaves its wording of the reason open. The
    // watch writes the path with a slash, the loader with a backslash.
    EXPECT_NE(watch.lastMessage.find("[watch] data/part1.kap does not load, the last good version stays: "
                                     "project file data\\part1.kap: "),
              std::string::npos)
        << watch.lastMessage;
    const GLTestPixel after = drawAt(loop.showTime);
    EXPECT_TRUE(glTestNear(after, before.r, before.g, before.b)) << before << " then " << after;
    // Mended, it reloads again.
    ASSERT_TRUE(KapWriteFile(clearProject("part1", 0, 40000, 30, 140, 30), dir + "/data/part1.kap"));
    pollUntil([&] { return watch.reloaded > 0; });
    EXPECT_EQ(watch.reloaded, 1) << watch.lastMessage;
    EXPECT_TRUE(glTestNear(drawAt(loop.showTime), 30, 140, 30)) << drawAt(loop.showTime);
}

TEST_F(WatchShow, TheProgramsOwnWritesLoadNothingAgainButTheNextChangeDoes) {
    // The announcement comes before the write, so the change is already expected when it is
    // noticed. Both writes here hold the same bytes, yet the second must reload: what counts is
    // the write, not a difference in content.
    WatchOwnWrite(watch, "data/part1.kap", timeGetTime());
    ASSERT_TRUE(KapWriteFile(clearProject("part1", 0, 40000, 10, 60, 200), dir + "/data/part1.kap"));
    // A condition that is never true makes this wait its full time. Two settle times and 100 ms
    // more give an unwanted reload the chance to show itself.
    pollUntil([&] { return false; }, 2 * kWatchSettleMs + 100);
    EXPECT_EQ(watch.reloaded, 0) << watch.lastMessage;
    EXPECT_TRUE(watch.ownWrites.empty()) << "one write is taken for the program's own";
    ASSERT_TRUE(KapWriteFile(clearProject("part1", 0, 40000, 10, 60, 200), dir + "/data/part1.kap"));
    pollUntil([&] { return watch.reloaded > 0; });
    EXPECT_EQ(watch.reloaded, 1) << watch.lastMessage;
}

TEST_F(WatchShow, FilesTheShowDoesNotUseReloadNothing) {
    // Each temporary stream closes at the end of its statement. The image is invalid on purpose:
    // if the watch tried to load it, `failed` would rise.
    std::ofstream(dir + "/data/notes.txt") << "not part of the show";
    std::ofstream(dir + "/textures/unused.png") << "not an image either";
    std::ofstream(dir + "/data/.part1.kap.swp") << "an editor's working file";
    pollUntil([&] { return false; }, 2 * kWatchSettleMs + 100);
    EXPECT_EQ(watch.reloaded, 0);
    EXPECT_EQ(watch.failed, 0) << watch.lastMessage;
    // The names must be dropped at once, not left waiting in the queue.
    EXPECT_TRUE(watch.pending.empty());
}

TEST_F(WatchShow, AChangedSceneIsReloadedInTheCacheAndEveryProjectAndNothingElse) {
    _SCX_SCENE* fan = SceneCacheFind("fan.scx");
    _SCX_SCENE* other = SceneCacheFind("other.scx");
    ASSERT_NE(fan, nullptr);
    ASSERT_NE(other, nullptr);
    // Comparing addresses is stricter than comparing content: a second load of the same file would
    // normally give another array.
    const _SCX_OBJECT* otherObjects = other->objects;
    const int faces = fan->objects[0].facecount;
    // A fan has two corners more than faces, so with `faces` at 1 this writes 6 corners and the
    // reload must give 4 faces.
    ASSERT_TRUE(writeFanScene(dir + "/data/fan.scx", faces + 3 + 2)); // three faces more
    pollUntil([&] { return watch.reloaded + watch.failed > 0; });
    ASSERT_EQ(watch.reloaded, 1) << watch.lastMessage;
    // The scene is looked up again instead of read through `fan`, so the check does not rely on
    // the entry keeping its address.
    EXPECT_EQ(SceneCacheFind("fan.scx")->objects[0].facecount, faces + 3);
    EXPECT_EQ(ShowProject(1)->scenes[0].objects[0].facecount, faces + 3) << "the project's copy too";
    EXPECT_EQ(SceneCacheFind("other.scx")->objects, otherObjects) << "the other scene was not touched";
    // The project's own scene record points to the same object array as the cache. A reload that
    // replaced the array in the cache alone would leave the project with the old one, so both must
    // be updated.
    EXPECT_EQ(ShowProject(1)->scenes[1].objects, otherObjects);
    // A damaged scene file keeps the scene as it is.
    std::ofstream(dir + "/data/fan.scx", std::ios::binary | std::ios::trunc) << "Z!\x06\x03";
    pollUntil([&] { return watch.failed > 0; });
    ASSERT_EQ(watch.failed, 1);
    EXPECT_NE(watch.lastMessage.find("scene file data\\fan.scx"), std::string::npos) << watch.lastMessage;
    EXPECT_EQ(ShowProject(1)->scenes[0].objects[0].facecount, faces + 3);
}

TEST_F(WatchShow, AChangedTextureIsUploadedIntoItsOwnNameAndNothingElse) {
    const int32_t wood = texRequest("textures/wood.png", 1), stone = texRequest("textures/stone.png", 3);
    ASSERT_NE(wood, 0);
    ASSERT_NE(stone, 0);
    EXPECT_EQ(texBits(wood), 24);
    // The new image differs in width, height and alpha from the old 8 x 8 one, so a partly updated
    // texture would be noticed.
    ASSERT_TRUE(writePng(dir + "/textures/wood.png", 16, 2, true));
    pollUntil([&] { return watch.reloaded + watch.failed > 0; });
    ASSERT_EQ(watch.reloaded, 1) << watch.lastMessage;
    // Asking again must not create a second texture. Whoever stored the number from the first
    // request keeps drawing with it.
    EXPECT_EQ(texRequest("textures/wood.png", 1), wood) << "the same GL name, so every holder sees it";
    EXPECT_EQ(texBits(wood), 32);
    GLint w = 0, h = 0;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(wood));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 2);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(stone));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 4) << "the other texture was not touched";
    // An image that no longer loads keeps the old picture.
    std::ofstream(dir + "/textures/wood.png", std::ios::binary | std::ios::trunc) << "not a png";
    pollUntil([&] { return watch.failed > 0; });
    ASSERT_EQ(watch.failed, 1);
    EXPECT_NE(watch.lastMessage.find("textures/wood.png"), std::string::npos) << watch.lastMessage;
    // Width 16 belongs to the last good image, so the failed load must not have touched the
    // texture.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(wood));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 16);
}

} // namespace
