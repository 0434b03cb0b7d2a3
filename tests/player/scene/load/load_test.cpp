// scxLoadScene's failures and scxLoadSceneTextures without GL: a missing file ends the process with
// code 2 and a truncated one with code 100, each naming the file; a "$framebuffer$.jpg" material
// takes the frame-buffer slot without asking the texture cache.
#include "scene/scx.h"
#include "scene_support.h"
#include "texture/texture.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace {

class SceneLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(sceneBaseStart(&why)) << why;
        mkdir("data", 0755);
    }
};

TEST_F(SceneLoad, MissingFileEndsWithCode2) {
    _SCX_SCENE s{};
    EXPECT_EXIT(scxLoadScene(&s, "data\\missing.scx"), ::testing::ExitedWithCode(2),
                "Runtime error 2: scene file data\\\\missing.scx: cannot open the file");
    std::string log = sceneLog();
    EXPECT_NE(log.find("[scx] load: data\\missing.scx\n"), std::string::npos) << log;
    EXPECT_NE(log.find("File (data\\missing.scx) not found.\n"), std::string::npos) << log;
}

TEST_F(SceneLoad, TruncatedFileEndsWithCode100) {
    _SCX_SCENE full = fullScene();
    std::vector<uint8_t> bytes = ScxWrite(full);
    ScxFree(&full, ScxDefaultHooks());
    bytes.resize(bytes.size() - 1);
    std::ofstream("data/short.scx", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    _SCX_SCENE s{};
    EXPECT_EXIT(scxLoadScene(&s, "data\\short.scx"), ::testing::ExitedWithCode(100),
                "Runtime error 100: scene file data\\\\short.scx: the file ends inside the chunk");
}

TEST_F(SceneLoad, FramebufferMaterialNeverReachesTheCache) {
    texReset();
    texFramebuffer = 77;
    _SCX_SCENE s = fullScene();
    // Material 1 names the frame-buffer slot; material 0's texture and both environment maps are
    // switched off, as is the emitter's sprite, so nothing may reach the cache.
    s.materials[0].textured = 0;
    s.materials[0].envmap = 0;
    s.materials[1].envmap = 0;
    s.materials[1].texturebits = 24;
    s.objects[2].particle.particleenabled = 0;
    scxLoadSceneTextures(&s, "textures");
    EXPECT_EQ(s.materials[1].texturehandle, 77);
    EXPECT_EQ(s.materials[1].texturebits, 24);
    EXPECT_EQ(s.materials[0].texturehandle, 0);
    for (const TexNode& n : texNodes)
        ASSERT_TRUE(n.free) << n.name;
    texFramebuffer = 0;
    ScxFree(&s, ScxDefaultHooks());
}

} // namespace
