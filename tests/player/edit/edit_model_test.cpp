// The editor's model without a window: every command with its undo and redo, drags folded into one
// step, the beat grid, whole-file saves and the autosave offered back.
#include "edit/edit_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "glider/file_read.h"
#include "kap/kap_text.h"
#include "kap/kap_write.h"

namespace {

namespace fs = std::filesystem;

// Two documents hold the same operators and keys, byte for byte.
bool sameOperators(const KapFile& a, const KapFile& b) {
    // keys runs parallel to operators, one key list per operator, so both counts must match before
    // the loop indexes them. Path lists and the time window are not compared; tests that care
    // about those check them separately.
    if (a.operators.size() != b.operators.size() || a.keys.size() != b.keys.size()) return false;
    for (size_t i = 0; i < a.operators.size(); ++i) {
        // Every parameter and name byte counts, including bytes the operator's type may give no
        // meaning to, so an undo that rebuilt an operator only roughly would be caught here.
        const KAP_Operator &x = a.operators[i], &y = b.operators[i];
        if (x.optype != y.optype || x.target != y.target ||
            std::memcmp(x.params, y.params, sizeof x.params) != 0 ||
            std::memcmp(x.opname, y.opname, sizeof x.opname) != 0 || a.keys[i].size() != b.keys[i].size())
            return false;
        // The key counts were found equal just above, so indexing b's list with a's count stays in
        // range.
        for (size_t k = 0; k < a.keys[i].size(); ++k)
            if (std::memcmp(&a.keys[i][k], &b.keys[i][k], sizeof(KAP_Key)) != 0) return false;
    }
    return true;
}

// The starting point whose numbers the tests below rely on: operator 0 is a clear with one key, 0
// to 499, and operator 1 is a scene with two keys, 100 to 199 and 300 to 399. Changing any of them
// means changing the expected values in the cases.
KapProjectSpec sampleProject() {
    KapProjectSpec p;
    p.name = "part2";
    p.starttime = 40000;
    p.endtime = 80000; // 40 ms a unit
    p.scenes = {"C:\\show\\data\\storm.scx"};
    KapOperatorSpec clear = KapClear(10, 20, 30, true, true, false, false);
    // A key's end is the last unit it covers, not the one after it, so this key spans 500 units.
    clear.keys.push_back(KapKey(0, 499, 1000, 1000, 1000));
    KapOperatorSpec scene = KapScene(0, true, false);
    scene.keys.push_back(KapKey(100, 199, 0, 500, 1000, KAP_CURVE_ROUNDED_PEAK));
    scene.keys.push_back(KapKey(300, 399, 1000, 1000, 1000));
    p.operators = {clear, scene};
    return p;
}

// Gives each test a fresh project on disk, opened as document 0 of the model, and records what the
// model hands to its apply callback: how often it was called and a copy of the last document.
struct EditModelTest : ::testing::Test {
    fs::path dir;
    EditModel model;
    int applied = 0;
    KapFile lastApplied;

    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder;
        // within one process the tests reuse the name, which works because TearDown removes the
        // folder.
        dir = fs::temp_directory_path() / ("glider_edit_model_" + std::to_string(getpid()));
        fs::create_directories(dir);
        ASSERT_TRUE(KapWriteFile(sampleProject(), (dir / "part2.kap").string()));
        std::string why;
        ASSERT_TRUE(EditOpen(model, (dir / "part2.kap").string(), &why)) << why;
        // The callback captures nothing and finds the fixture through the user pointer, so
        // applyUser must be set before a command runs. The document is copied because the
        // reference shows the model's live state, which later edits change.
        model.apply = [](void* user, int, const KapFile& doc) {
            auto* self = static_cast<EditModelTest*>(user);
            ++self->applied;
            self->lastApplied = doc;
        };
        model.applyUser = this;
    }
    void TearDown() override { fs::remove_all(dir); }
    // A live view into the model, not a snapshot: a test that wants to compare before and after
    // must copy it into a KapFile value.
    const KapFile& doc() const { return model.docs[0].doc; }
    std::vector<uint8_t> fileBytes(const fs::path& path) {
        std::vector<uint8_t> bytes;
        std::string why;
        glider::readFile(path.string(), &bytes, &why);
        return bytes;
    }
};

// Each case is an edit and a check that holds only after it. All cases start from the same project
// because the loop undoes each one before the next. For example, moving the scene by 25 shifts
// both of its keys together: 100 becomes 125 and 399 becomes 424.
TEST_F(EditModelTest, EveryCommandIsUndoneAndRedoneExactly) {
    const KapFile original = doc();
    struct Case {
        const char* what;
        bool (*run)(EditModel&);
        bool (*check)(const KapFile&);
    } const cases[] = {
        {"move", [](EditModel& m) { return EditMoveOperator(m, 0, 1, 25); },
         [](const KapFile& f) { return f.keys[1][0].keystart == 125 && f.keys[1][1].keyend == 424; }},
        {"resize end", [](EditModel& m) { return EditResizeOperator(m, 0, 1, true, 450); },
         [](const KapFile& f) { return f.keys[1][1].keyend == 450 && f.keys[1][0].keystart == 100; }},
        {"resize start", [](EditModel& m) { return EditResizeOperator(m, 0, 1, false, 50); },
         [](const KapFile& f) { return f.keys[1][0].keystart == 50; }},
        {"param", [](EditModel& m) { return EditSetParam(m, 0, 0, "g", 99); },
         [](const KapFile& f) { return KapParam(f.operators[0], KAP_P_CLEAR_G) == 99; }},
        {"colour", [](EditModel& m) { return EditSetColour(m, 0, 0, 1, 2, 300); },
         [](const KapFile& f) {
             // Blue was asked for as 300 and is stored as 255, the most the field holds, while red
             // and green arrive unchanged.
             return KapParam(f.operators[0], KAP_P_CLEAR_R) == 1 &&
                    KapParam(f.operators[0], KAP_P_CLEAR_G) == 2 &&
                    KapParam(f.operators[0], KAP_P_CLEAR_B) == 255;
         }},
        {"target", [](EditModel& m) { return EditSetTarget(m, 0, 1, 3); },
         [](const KapFile& f) { return f.operators[1].target == 3; }},
        {"layer", [](EditModel& m) { return EditMoveLayer(m, 0, 1, 0); },
         [](const KapFile& f) { return f.operators[0].optype == KAP_OP_SCENE && f.keys[0].size() == 2; }},
        {"add", [](EditModel& m) { return EditAddOperator(m, 0, KAP_OP_BLUR, 10, 20); },
         [](const KapFile& f) {
             // A new operator goes after the existing two, at index 2. The command takes an end
             // that is not included, so the range 10 to 20 gives a key whose last unit is 19.
             return f.operators.size() == 3 && f.operators[2].optype == KAP_OP_BLUR &&
                    f.keys[2][0].keyend == 19;
         }},
        {"duplicate", [](EditModel& m) { return EditDuplicateOperator(m, 0, 0); },
         [](const KapFile& f) { return f.operators.size() == 3 && f.operators[1].optype == KAP_OP_CLEAR; }},
        {"delete", [](EditModel& m) { return EditDeleteOperator(m, 0, 0); },
         [](const KapFile& f) { return f.operators.size() == 1 && f.operators[0].optype == KAP_OP_SCENE; }},
        {"add key",
         [](EditModel& m) {
             // The new key starts at 250, between the existing starts 100 and 300, so it must land
             // at index 1: keys are kept in order of start, not appended.
             return EditAddKey(m, 0, 1, KAP_Key{250, 260, 0, {}, 1, 2, 3});
         },
         [](const KapFile& f) { return f.keys[1].size() == 3 && f.keys[1][1].keystart == 250; }},
        {"set key",
         [](EditModel& m) {
             return EditSetKey(m, 0, 1, 0, KAP_Key{100, 150, 2, {}, 7, 8, 9});
         },
         [](const KapFile& f) { return f.keys[1][0].keyend == 150 && f.keys[1][0].curve == 2; }},
        {"delete key", [](EditModel& m) { return EditDeleteKey(m, 0, 1, 0); },
         [](const KapFile& f) { return f.keys[1].size() == 1 && f.keys[1][0].keystart == 300; }},
    };
    // Runs edit, undo, redo, undo for each case, checking the document against full copies and not
    // just the one field the case touches.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = applied;
        ASSERT_TRUE(c.run(model));
        EXPECT_TRUE(c.check(doc()));
        EXPECT_TRUE(model.docs[0].dirty);
        EXPECT_EQ(applied, before + 1) << "the player is handed every change";
        // A copy taken now, since redo must bring back this exact state and doc() itself changes
        // with the undo below.
        const KapFile edited = doc();
        ASSERT_TRUE(EditUndo(model));
        EXPECT_TRUE(sameOperators(doc(), original));
        ASSERT_TRUE(EditRedo(model));
        EXPECT_TRUE(c.check(doc()));
        EXPECT_TRUE(sameOperators(doc(), edited));
        // This second undo also resets the model for the next case; left out, the keys would still
        // stand at 125 after the move and later cases would fail on their fixed numbers.
        ASSERT_TRUE(EditUndo(model));
        EXPECT_TRUE(sameOperators(lastApplied, original)) << "undo reaches the player too";
    }
    // Two undos against one edit and one redo leave the history empty after every case, so a
    // command that recorded an extra step would show up here.
    EXPECT_FALSE(EditUndo(model)) << "every step was undone";
}

// A refused command must return false and leave no trace: no undo step, no unsaved mark and no
// call to the player. The refusals cover indexes out of range, unknown fields, values already set
// and empty or reversed ranges.
TEST_F(EditModelTest, CommandsThatChangeNothingOrDoNotApplyLeaveNoStep) {
    EXPECT_FALSE(EditMoveOperator(model, 0, 1, 0));
    EXPECT_FALSE(EditMoveOperator(model, 0, 7, 5));
    EXPECT_FALSE(EditMoveOperator(model, 3, 0, 5));
    EXPECT_FALSE(EditSetParam(model, 0, 0, "no such field", 1));
    EXPECT_FALSE(EditSetParam(model, 0, 0, "r", 10));     // already 10
    EXPECT_FALSE(EditSetColour(model, 0, 0, 10, 20, 30)); // already so
    EXPECT_FALSE(EditSetColour(model, 0, 1, 1, 2, 3));    // a scene has no colour
    // The scene's last key already ends at 399, so this resize changes nothing.
    EXPECT_FALSE(EditResizeOperator(model, 0, 1, true, 399));
    // The end is not included, so 20 to 20 holds no unit at all.
    EXPECT_FALSE(EditAddOperator(model, 0, KAP_OP_CLEAR, 20, 20));
    EXPECT_FALSE(EditSetKey(model, 0, 1, 5, KAP_Key{}));
    // The key would end before it starts.
    EXPECT_FALSE(EditAddKey(model, 0, 1, KAP_Key{30, 20, 0, {}, 0, 0, 0}));
    EXPECT_TRUE(model.undo.empty());
    EXPECT_FALSE(model.docs[0].dirty);
    EXPECT_EQ(applied, 0);
    // A value beyond the field's width is held to what the field can store.
    ASSERT_TRUE(EditSetParam(model, 0, 0, "b", 300));
    EXPECT_EQ(KapParam(doc().operators[0], KAP_P_CLEAR_B), 255);
}

// The last argument marks a move as part of a drag. Four moves of 1 fold into one step, 100 to
// 104, and the next drag of 10 makes a second, 104 to 114.
TEST_F(EditModelTest, ADragIsOneStepAndTheNextDragAnother) {
    for (int32_t d : {1, 1, 1, 1})
        ASSERT_TRUE(EditMoveOperator(model, 0, 1, d, true));
    // Closes the step; this is what keeps the next drag from being folded into the same one.
    EditEndDrag(model);
    ASSERT_TRUE(EditMoveOperator(model, 0, 1, 10, true));
    EditEndDrag(model);
    ASSERT_EQ(model.undo.size(), 2u);
    EXPECT_EQ(doc().keys[1][0].keystart, 114);
    // One undo takes back the whole second drag, 114 to 104, and the next takes back all four
    // small moves at once.
    EditUndo(model);
    EXPECT_EQ(doc().keys[1][0].keystart, 104);
    EditUndo(model);
    EXPECT_EQ(doc().keys[1][0].keystart, 100);
}

// A project's window is 1000 units long, so a unit is a thousandth of its length: 50 ms for the
// first project here and 40 ms for the later one, whose start is then added, giving 500 x 40 +
// 40000 = 60000.
TEST(EditTime, UnitsBeatsAndBars) {
    KapFile first, later;
    first.starttime = 0, first.endtime = 50000;
    later.starttime = 40000, later.endtime = 80000;
    EXPECT_DOUBLE_EQ(EditUnitsToMs(first, 0, 500), 25000);
    EXPECT_DOUBLE_EQ(EditUnitsToMs(later, 1, 500), 60000);
    EXPECT_DOUBLE_EQ(EditMsToUnits(later, 1, 60000), 500);
    // The first project's time runs from the show's start, even when its window starts later.
    KapFile shifted;
    shifted.starttime = 10000, shifted.endtime = 20000;
    // The index decides whether the start counts. At 10 ms a unit, 100 units are 1000 ms for
    // project 0, and 11000 ms for the same window at any later index tried here.
    EXPECT_DOUBLE_EQ(EditUnitsToMs(shifted, 0, 100), 1000);
    EXPECT_DOUBLE_EQ(EditUnitsToMs(shifted, 2, 100), 11000);

    const TempoMap show;                // 120 beats a minute from 0: a beat every 500 ms
    const TempoMap offset{90, 100, {}}; // a beat every 666.7 ms from 100 ms
    struct {
        const TempoMap& tempo;
        double ms, snapped;
        int bar, beat;
    } const cases[] = {
        {show, 0, 0, 1, 1},
        {show, 249, 0, 1, 1},
        {show, 251, 500, 1, 1},
        {show, 1999, 2000, 1, 4},
        {show, 2000, 2000, 2, 1},
        {show, 123999, 124000, 62, 4},
        {offset, 50, 100, 1, 1},
        {offset, 766, 766.6666666666666, 1, 1},
        {offset, 2767, 2766.6666666666665, 2, 1},
    };
    // Snapping goes to the nearest beat, while bar and beat name the one already begun, counted
    // from 1 with four to a bar. So 1999 ms snaps forward to 2000 yet is still bar 1, beat 4. At
    // 123999 ms, 247 whole beats have passed: 61 bars and 3 beats, hence bar 62, beat 4. Times
    // before the first beat, such as 50 ms in the offset map, count as bar 1, beat 1.
    for (const auto& c : cases) {
        EXPECT_NEAR(EditSnapMs(c.tempo, c.ms), c.snapped, 1e-6) << c.ms;
        int bar = 0, beat = 0;
        EditBarBeat(c.tempo, c.ms, &bar, &beat);
        EXPECT_EQ(bar, c.bar) << c.ms;
        EXPECT_EQ(beat, c.beat) << c.ms;
    }
}

TEST_F(EditModelTest, SaveWritesTheWholeFileAndLeavesNothingElse) {
    ASSERT_TRUE(EditSetParam(model, 0, 0, "r", 200));
    std::string why;
    ASSERT_TRUE(EditSave(model, 0, &why)) << why;
    EXPECT_FALSE(model.docs[0].dirty);
    // The expected bytes are built from the sample and the same change without going through the
    // editor, so the comparison covers the whole file.
    KapProjectSpec expected = sampleProject();
    KapSetParam(&expected.operators[0], KAP_P_CLEAR_R, 200);
    EXPECT_EQ(fileBytes(dir / "part2.kap"), KapWrite(expected));
    // Its text twin beside it reads back to the same project.
    KapFile fromText;
    ASSERT_EQ(KapReadTextFile((dir / "part2.kap.toml").string(), &fromText, &why), 0) << why;
    EXPECT_EQ(KapWrite(fromText), KapWrite(expected));
    EXPECT_FALSE(fs::exists(dir / "part2.kap.part"));
    EXPECT_FALSE(fs::exists(dir / "part2.kap.toml.part"));
    // A save that cannot be written leaves the file as it was and the edits unsaved.
    ASSERT_TRUE(EditSetParam(model, 0, 0, "r", 100));
    // Pointing the document at a folder that does not exist makes the write fail without depending
    // on file permissions.
    model.docs[0].file = (dir / "no such folder" / "part2.kap").string();
    EXPECT_FALSE(EditSave(model, 0, &why));
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;
    EXPECT_TRUE(model.docs[0].dirty);
}

TEST_F(EditModelTest, UnsavedEditsAreOfferedBackFromTheAutosave) {
    // Moves the clear's key start from 0 to 40, the number that tells the edited state from the
    // saved one below.
    ASSERT_TRUE(EditMoveOperator(model, 0, 0, 40));
    EditAutosave(model);
    const fs::path autosave = EditAutosavePath((dir / "part2.kap").string());
    ASSERT_TRUE(fs::exists(autosave));
    // A new session (after a crash) opens the file as it was saved, and finds the autosave.
    EditModel next;
    std::string why;
    ASSERT_TRUE(EditOpen(next, (dir / "part2.kap").string(), &why)) << why;
    // Opening reads the project file itself and never applies the autosave unasked; the edits come
    // in only through EditRecover.
    EXPECT_EQ(next.docs[0].doc.keys[0][0].keystart, 0);
    ASSERT_TRUE(EditHasRecovery(next, 0));
    ASSERT_TRUE(EditRecover(next, 0, &why)) << why;
    EXPECT_EQ(next.docs[0].doc.keys[0][0].keystart, 40);
    EXPECT_TRUE(next.docs[0].dirty) << "recovered edits are still to be saved";
    // Recovery uses the autosave up, so from here the edits live only in this model until it is
    // saved or autosaved again.
    EXPECT_FALSE(fs::exists(autosave));
    EXPECT_TRUE(EditUndo(next)) << "the recovery is an edit like any other";
    // Saving removes the autosave; nothing is offered once the file holds the edits.
    EditAutosave(model);
    // The first model still holds its edit, so this save puts it in the project file and makes the
    // autosave needless.
    ASSERT_TRUE(EditSave(model, 0, &why)) << why;
    EXPECT_FALSE(fs::exists(autosave));
    EditModel third;
    ASSERT_TRUE(EditOpen(third, (dir / "part2.kap").string(), &why));
    EXPECT_FALSE(EditHasRecovery(third, 0));
}

TEST_F(EditModelTest, BytesAFileKeepsBesideAnOperatorFollowItWhenOperatorsMove) {
    // The meaningless key-pointer bytes of operator 1 carry a mark in the file.
    std::vector<uint8_t> bytes = KapWrite(sampleProject());
    // Counts past the header, the one scene path, the whole of operator 0, then two 4-byte fields
    // and the parameter bytes of operator 1. A second path in the sample would shift this offset.
    const size_t pointerOf1 = KAP_HEADER_SIZE + KAP_PATH_SIZE + KAP_OPERATOR_SIZE + 4 + 4 + KAP_PARAM_BYTES;
    bytes[pointerOf1] = 0xab;
    std::string why;
    ASSERT_TRUE(EditWriteWhole((dir / "part2.kap").string(), bytes, &why)) << why;
    EditModel m;
    ASSERT_TRUE(EditOpen(m, (dir / "part2.kap").string(), &why)) << why;
    // The marked scene moves from index 1 to 0 and is then duplicated, giving scene, copy, clear.
    // Deleting index 2 removes the clear, and the noise takes its place, so the file should show
    // mark, mark, no mark.
    ASSERT_TRUE(EditMoveLayer(m, 0, 1, 0));
    ASSERT_TRUE(EditDuplicateOperator(m, 0, 0));
    ASSERT_TRUE(EditDeleteOperator(m, 0, 2));
    ASSERT_TRUE(EditAddOperator(m, 0, KAP_OP_NOISE, 0, 10));
    ASSERT_TRUE(EditSave(m, 0, &why)) << why;
    const std::vector<uint8_t> saved = fileBytes(dir / "part2.kap");
    const size_t pointerOf0 = KAP_HEADER_SIZE + KAP_PATH_SIZE + 4 + 4 + KAP_PARAM_BYTES;
    // Guards the three reads below, which step from operator to operator by one fixed record size.
    ASSERT_GT(saved.size(), pointerOf0 + 2 * KAP_OPERATOR_SIZE);
    EXPECT_EQ(saved[pointerOf0], 0xab) << "the moved operator kept its bytes";
    EXPECT_EQ(saved[pointerOf0 + KAP_OPERATOR_SIZE], 0xab) << "and its copy";
    EXPECT_EQ(saved[pointerOf0 + 2 * KAP_OPERATOR_SIZE], 0) << "the new operator has none";
}

TEST_F(EditModelTest, AFileChosenForAnOperatorJoinsTheProjectOnce) {
    // Already named (by another folder's path): the operator points at it.
    ASSERT_TRUE(EditSetTarget(model, 0, 1, 5));
    // The target was first set to 5 because the scene already points at 0; otherwise choosing this
    // file would change nothing and be refused. The path matches the listed storm.scx although its
    // leading folders differ.
    ASSERT_TRUE(EditUseFile(model, 0, 1, true, "data\\storm.scx"));
    EXPECT_EQ(doc().operators[1].target, 0);
    EXPECT_EQ(doc().scenePaths.size(), 1u);
    // A new one joins the list; chosen again, it is not added twice.
    ASSERT_TRUE(EditUseFile(model, 0, 1, true, "data\\hall.scx"));
    ASSERT_EQ(doc().scenePaths.size(), 2u);
    EXPECT_EQ(doc().scenePaths[1], "data\\hall.scx");
    EXPECT_EQ(doc().operators[1].target, 1);
    // The file is listed and the operator already points at it, so nothing is left to change.
    EXPECT_FALSE(EditUseFile(model, 0, 1, true, "data\\hall.scx"));
    // The false picks the interface list in place of the scene list.
    ASSERT_TRUE(EditUseFile(model, 0, 0, false, "data\\title.ife"));
    EXPECT_EQ(doc().interfacePaths, std::vector<std::string>{"data\\title.ife"});
    // Undone, the lists are as they were; saved, the file names them.
    ASSERT_TRUE(EditUndo(model));
    // Only the last step is undone: the interface is gone again, while hall.scx stays in the scene
    // list and must reach the saved file.
    EXPECT_TRUE(doc().interfacePaths.empty());
    std::string why;
    ASSERT_TRUE(EditSave(model, 0, &why)) << why;
    KapFile saved;
    const std::vector<uint8_t> bytes = fileBytes(dir / "part2.kap");
    ASSERT_EQ(KapParse(bytes.data(), bytes.size(), &saved, &why), 0) << why;
    EXPECT_EQ(saved.scenePaths, doc().scenePaths);
}

TEST_F(EditModelTest, MarkersAndTheTempoAreEditsSavedWithTheShow) {
    std::string why;
    const std::string file = (dir / "tempo.toml").string();
    // A missing tempo file is not an error: opening succeeds, and the file is first created by the
    // save further down.
    ASSERT_TRUE(EditOpenTempo(model, file, &why)) << why;
    EXPECT_EQ(model.tempo.bpm, 120) << "no file yet: the defaults";
    ASSERT_TRUE(EditAddMarker(model, "drop", 32000));
    ASSERT_TRUE(EditAddMarker(model, "rise", 16000));
    // The marker at 16000 was added second but sorts first, so index 0 is "rise", not "drop".
    ASSERT_TRUE(EditRenameMarker(model, 0, "lift"));
    ASSERT_TRUE(EditSetTempo(model, 100, 20));
    EXPECT_FALSE(EditSetTempo(model, 0, 20));
    EXPECT_FALSE(EditRenameMarker(model, 5, "x"));
    ASSERT_EQ(model.tempo.markers.size(), 2u);
    EXPECT_EQ(model.tempo.markers[0].name, "lift") << "markers stay in time order";
    EXPECT_TRUE(EditAnyDirty(model));
    // The two refused commands left no step, so the first undo takes back the tempo change and the
    // second the rename.
    ASSERT_TRUE(EditUndo(model));
    EXPECT_EQ(model.tempo.bpm, 120);
    ASSERT_TRUE(EditUndo(model));
    EXPECT_EQ(model.tempo.markers[0].name, "rise");
    ASSERT_TRUE(EditRedo(model));
    // Both steps must be back before saving, since the reopened file is expected to hold tempo 100
    // and the renamed marker.
    ASSERT_TRUE(EditRedo(model));
    ASSERT_TRUE(EditSaveAll(model, &why)) << why;
    EXPECT_FALSE(EditAnyDirty(model));
    EditModel next;
    ASSERT_TRUE(EditOpenTempo(next, file, &why)) << why;
    EXPECT_EQ(next.tempo.bpm, 100);
    EXPECT_EQ(next.tempo.firstBeatMs, 20);
    ASSERT_EQ(next.tempo.markers.size(), 2u);
    EXPECT_EQ(next.tempo.markers[1].name, "drop");
    ASSERT_TRUE(EditDeleteMarker(next, 1));
    EXPECT_EQ(next.tempo.markers.size(), 1u);
}

// A failed open must not leave a half-made document in the model, and the reason must reach the
// caller through why.
TEST(EditOpen, AProjectThatDoesNotLoadIsRefusedWithItsReason) {
    EditModel model;
    std::string why;
    EXPECT_FALSE(EditOpen(model, "/no/such/part1.kap", &why));
    EXPECT_NE(why.find("cannot open the file"), std::string::npos) << why;
    EXPECT_TRUE(model.docs.empty());
}

} // namespace
