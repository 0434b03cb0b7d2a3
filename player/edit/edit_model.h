// The editor's model, apart from any drawing: the show's projects as documents (the checked file
// records of kap_format.h), the selection, every edit as a command that can be undone and redone,
// snapping to the beat grid, saving each project whole, and the autosave of unsaved edits. The
// drawing (editor.h) reads the model and calls these functions; the model hands every change to
// the player through one hook, so that the next frame shows it. No GL, no window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kap/kap_format.h"
#include "tempo/tempo.h"

struct EditDocument {
    std::string file; // the project file, a system path ("data\\part1.kap")
    KapFile doc;
    bool dirty = false;       // edited since it was loaded or saved
    uint64_t changeCount = 0; // bumped by every change, undo and redo included
    uint64_t autosavedAt = 0; // changeCount when the autosave was last written
};

struct EditSelection {
    int project = -1; // -1: nothing selected
    int op = -1;
    int key = -1; // -1: the operator as a whole
};

struct EditModel {
    std::vector<EditDocument> docs;
    EditSelection selection;
    // The beat grid and the markers (data/tempo.toml), saved with the projects.
    TempoMap tempo;
    std::string tempoFile; // empty: the grid is not kept in a file (tests of the model alone)
    bool tempoDirty = false;
    // Every edit keeps the project's document before and after it (small records: a project is a
    // few kilobytes), so that undo and redo are exact whatever the edit was.
    struct Step {
        int project; // -1: the step changed the tempo map
        KapFile before, after;
        TempoMap tempoBefore, tempoAfter;
        EditSelection selectionBefore, selectionAfter;
        std::string label;
        bool merges; // a drag: later steps of the same drag fold into this one
    };
    std::vector<Step> undo, redo;
    // Hands project k's new document to the player (the player's records take the operators and
    // keys at once); nothing while empty (tests of the model alone).
    void (*apply)(void* user, int project, const KapFile& doc) = nullptr;
    // Told of every file a save wrote (its system path), so that a watcher of the folder can tell
    // the editor's own writes from others'; nothing while empty. Called with applyUser.
    void (*written)(void* user, const std::string& file) = nullptr;
    void* applyUser = nullptr;
};

// The most edits undo reaches back.
constexpr size_t kEditUndoLimit = 500;

// ---- Time -----------------------------------------------------------------------------------
// Project time units (0..1000 across the window) and show milliseconds, for project `index`
// (0 = the first project, whose time runs from the show's start).
double EditUnitsToMs(const KapFile& doc, int index, double units);
double EditMsToUnits(const KapFile& doc, int index, double ms);
// The beat nearest to `ms` on the grid, in show milliseconds.
double EditSnapMs(const TempoMap& tempo, double ms);
// Bar (from 1) and beat within it (from 1) at `ms`, 4 beats to the bar.
void EditBarBeat(const TempoMap& tempo, double ms, int* bar, int* beat);
// The span of an operator's keys in project units (first key start, last key end); false when it
// has no keys.
bool EditOperatorSpan(const KapFile& doc, int op, int32_t* start, int32_t* end);

// ---- Documents ------------------------------------------------------------------------------
// Adds project `file` (a system path) read from disk. False with the reason when it does not load.
bool EditOpen(EditModel& model, const std::string& file, std::string* why);
// Takes project p again as its file holds it (written by another program): no unsaved edits.
bool EditReadAgain(EditModel& model, int p, std::string* why);
// Reads the tempo map from `file` (the defaults when it does not exist) and keeps it there on save.
bool EditOpenTempo(EditModel& model, const std::string& file, std::string* why);

// ---- Commands (each one undoable; false when it changes nothing or does not apply) ----------
// Moves operator `op` of project `p` by `deltaUnits` project units (all its keys together).
bool EditMoveOperator(EditModel& model, int p, int op, int32_t deltaUnits, bool drag = false);
// Moves the start of its first key or the end of its last key to `units`, keeping the key at least
// one unit long.
bool EditResizeOperator(EditModel& model, int p, int op, bool atEnd, int32_t units, bool drag = false);
// Sets a parameter field of the operator's type (by its field name in the operator table).
bool EditSetParam(EditModel& model, int p, int op, const char* field, int value, bool drag = false);
// Sets the 8-bit r, g and b parameter fields of the operator's type together (one step).
bool EditSetColour(EditModel& model, int p, int op, int r, int g, int b, bool drag = false);
bool EditSetTarget(EditModel& model, int p, int op, int32_t target);
// Points operator `op` at the scene (`scene`) or interface file `path`, written as the project
// names its files ("data\\hall.scx"): its place in the project's list when the list names the
// same file already, else the file joins the list.
bool EditUseFile(EditModel& model, int p, int op, bool scene, const std::string& path);
// Moves the operator to another place in the drawing order (its layer).
bool EditMoveLayer(EditModel& model, int p, int op, int to);
// A new operator of `optype` over [startUnits, endUnits) with one key from 1000 to 1000, drawn
// last; selected.
bool EditAddOperator(EditModel& model, int p, int32_t optype, int32_t startUnits, int32_t endUnits);
bool EditDuplicateOperator(EditModel& model, int p, int op);
bool EditDeleteOperator(EditModel& model, int p, int op);
// Keys of an operator.
bool EditAddKey(EditModel& model, int p, int op, const KAP_Key& key);
bool EditSetKey(EditModel& model, int p, int op, int key, const KAP_Key& value, bool drag = false);
bool EditDeleteKey(EditModel& model, int p, int op, int key);
// The beat grid: beats per minute (above 0, at most 1000) and the show time of the first beat.
bool EditSetTempo(EditModel& model, double bpm, double firstBeatMs);
// Markers on the show clock (kept in the tempo map, in time order).
bool EditAddMarker(EditModel& model, const std::string& name, uint32_t ms);
bool EditRenameMarker(EditModel& model, int marker, const std::string& name);
bool EditDeleteMarker(EditModel& model, int marker);
// Ends a drag: the next drag step starts a step of its own.
void EditEndDrag(EditModel& model);

bool EditUndo(EditModel& model);
bool EditRedo(EditModel& model);
// Whether any project or the tempo map has unsaved edits.
bool EditAnyDirty(const EditModel& model);
// Saves every project with unsaved edits and the tempo map; false with the first failure.
bool EditSaveAll(EditModel& model, std::string* why);

// ---- Files ----------------------------------------------------------------------------------
// Writes `bytes` to the Linux path `osPath` whole: a temporary file beside it, then a rename.
bool EditWriteWhole(const std::string& osPath, const std::vector<uint8_t>& bytes, std::string* why);
// Saves project p: its binary file whole, then its text form whole beside it ("<file>.toml").
// Clears its dirty flag and removes its autosave.
bool EditSave(EditModel& model, int p, std::string* why);
// The autosave file of a project file: "<file>.autosave" (a binary project).
std::string EditAutosavePath(const std::string& file);
// Writes the autosave of every dirty project whose document changed since its last autosave.
void EditAutosave(EditModel& model);
// Whether project p has an autosave left by an editing session that did not save, and one that
// differs from the file.
bool EditHasRecovery(const EditModel& model, int p);
// Takes the autosave back as an edit of project p (undoable); removes the autosave file.
bool EditRecover(EditModel& model, int p, std::string* why);
// Removes project p's autosave without taking it.
void EditDiscardRecovery(const EditModel& model, int p);
