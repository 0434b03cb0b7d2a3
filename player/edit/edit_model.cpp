// The editor's documents and commands: snapshots before and after each edit for undo, the beat
// grid, whole-file saves and the autosave.
#include "edit/edit_model.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "glider/file_read.h"
#include "glider/ospath.h"
#include "kap/kap_operators.h"
#include "kap/kap_text.h"
#include "kap/kap_write.h"

namespace {

// Applies editor commands to open project documents and a shared tempo map, all held in one
// EditModel that the caller passes in. A document command checks its indices, then gives edit() a
// small change function, which works on a copy; only a reported change reaches the model, the undo
// list and the apply callback. Marker and tempo commands take the same path through editTempo().
// Undo and redo move whole snapshots between two lists through replay(). Each change to a document
// raises its changeCount, which the autosave compares with autosavedAt, while the dirty flags
// decide what a save writes. Drag edits fold into one step until EditEndDrag closes it.
bool validOp(const EditModel& m, int p, int op) {
    return p >= 0 && p < static_cast<int>(m.docs.size()) && op >= 0 &&
           op < static_cast<int>(m.docs[p].doc.operators.size());
}

// Keeps a new step for undo (the oldest goes beyond the limit); what was undone cannot be redone.
void record(EditModel& m, EditModel::Step step) {
    m.undo.push_back(std::move(step));
    // Trimming comes after the push, so the newest step is kept and the one dropped is the oldest,
    // at the front.
    if (m.undo.size() > kEditUndoLimit) m.undo.erase(m.undo.begin());
    m.redo.clear();
}

// Runs `change` on a copy of project p's document; when it reports a change, records the step and
// hands the result to the player. A drag step folds into the previous step of the same drag.
template <typename Change>
bool edit(EditModel& m, int p, const char* label, bool drag, const EditSelection& after, Change change) {
    // The change works on a copy, so when it returns false the document, selection, history and
    // dirty flag all stay as they were. Change functions may therefore give up halfway without
    // restoring anything.
    if (p < 0 || p >= static_cast<int>(m.docs.size())) return false;
    EditDocument& d = m.docs[p];
    KapFile next = d.doc;
    if (!change(next)) return false;
    // Only a step still open for merging takes in more drag edits, and only for the same project
    // and label. EditEndDrag and replay() close a step, so a later drag starts a new one.
    if (drag && !m.undo.empty() && m.undo.back().merges && m.undo.back().project == p &&
        m.undo.back().label == label) {
        // The step's "before" stays that of the drag's first move: moves of +10, +5 and +3 leave
        // one step, and a single undo takes back all 18.
        m.undo.back().after = next;
        m.undo.back().selectionAfter = after;
        m.redo.clear();
    } else {
        // Recorded before the assignments below, because the step still needs the old document and
        // the old selection. The last member, from `drag`, leaves the step open for merging.
        record(m, {p, d.doc, next, m.tempo, m.tempo, m.selection, after, label, drag});
    }
    d.doc = std::move(next);
    d.dirty = true;
    ++d.changeCount;
    m.selection = after;
    // Called last, when document, counters and selection already agree, so the callback sees the
    // finished state.
    if (m.apply) m.apply(m.applyUser, p, d.doc);
    return true;
}

// The same for the tempo map.
template <typename Change> bool editTempo(EditModel& m, const char* label, Change change) {
    TempoMap next = m.tempo;
    if (!change(next)) return false;
    // Markers are kept in time order. The stable sort leaves markers at the same time in the order
    // they had, so a new one lands after the older ones.
    std::stable_sort(next.markers.begin(), next.markers.end(),
                     [](const TempoMarker& a, const TempoMarker& b) { return a.ms < b.ms; });
    // Project -1 marks a tempo step, which replay() tests for; its two documents stay empty and
    // its selection is the same before and after.
    record(m, {-1, {}, {}, m.tempo, next, m.selection, m.selection, label, false});
    m.tempo = std::move(next);
    m.tempoDirty = true;
    return true;
}

// The bytes a file keeps beside each operator (kap_format.h) follow their operator when operators
// are inserted, removed or moved, so that a saved file keeps them with the right record.
bool bytesInStep(const KapFile& f) {
    // With different counts there is no telling which bytes belong to which operator, so the
    // commands then leave the bytes alone. Ask this before changing either list: after an
    // insertion or removal in one of them the counts no longer match.
    return f.operatorBytes.size() == f.operators.size();
}

// Key -1 selects the operator itself and none of its keys.
EditSelection selected(int p, int op, int key = -1) {
    return EditSelection{p, op, key};
}

// Looks a parameter up by name in the operator type's table. Null means an unknown type or a type
// without that field, and the callers then refuse the edit.
const KapParamField* fieldOf(int32_t optype, const char* name) {
    const KapOperatorType* type = KapOperatorTypeOf(optype);
    if (!type) return nullptr;
    for (const KapParamField& f : type->params)
        if (std::strcmp(f.name, name) == 0) return &f;
    return nullptr;
}

// Stores the low byte first: 300 (0x012C) in a 16-bit field becomes 0x2C at the offset and 0x01
// after it. Higher bits are dropped silently, so callers clamp the value first.
void setParam(KAP_Operator& op, const KapParamField& f, int value) {
    op.params[f.offset] = static_cast<uint8_t>(value & 0xff);
    if (f.bits == 16) op.params[f.offset + 1] = static_cast<uint8_t>((value >> 8) & 0xff);
}

// Reads and parses in one go. Both calls report success as 0; the reader's code is dropped, since
// callers need only success or failure and the reason in *why.
bool readProject(const std::string& file, KapFile* out, std::string* why) {
    std::vector<uint8_t> bytes;
    if (int code = glider::readFile(file, &bytes, why)) return (void)code, false;
    return KapParse(bytes.data(), bytes.size(), out, why) == 0;
}

// Compares the bytes each document would be saved as, so only differences that reach the file
// count.
bool sameDocument(const KapFile& a, const KapFile& b) {
    return KapWrite(a) == KapWrite(b);
}

} // namespace

// Key times are thousandths of the project's length. For a project from 2000 to 12000 ms, 250
// units are 2500 ms in; that gives 4500 ms, or 2500 ms for project 0, whose times count from zero
// instead of its start time.
double EditUnitsToMs(const KapFile& doc, int index, double units) {
    const double length = static_cast<double>(doc.endtime) - doc.starttime;
    const double from = index == 0 ? 0.0 : static_cast<double>(doc.starttime);
    return from + units * length / 1000.0;
}

// The inverse of EditUnitsToMs: in the same project, 4500 ms gives 250 units again. A project of
// no length would divide by zero, so it answers 0.
double EditMsToUnits(const KapFile& doc, int index, double ms) {
    const double length = static_cast<double>(doc.endtime) - doc.starttime;
    if (length == 0) return 0;
    const double from = index == 0 ? 0.0 : static_cast<double>(doc.starttime);
    return (ms - from) * 1000.0 / length;
}

// Rounds to the nearest beat counted from the first one. At 120 bpm a beat lasts 500 ms; with the
// first at 100 ms, 840 lies 1.48 beats in and snaps to 600, while 860 lies 1.52 beats in and snaps
// to 1100. A tempo that is not positive counts as 120, which avoids a division by zero.
double EditSnapMs(const TempoMap& tempo, double ms) {
    const double beat = 60000.0 / (tempo.bpm > 0 ? tempo.bpm : 120.0);
    return tempo.firstBeatMs + std::round((ms - tempo.firstBeatMs) / beat) * beat;
}

// Bars have four beats and both numbers count from 1. At 120 bpm with the first beat at 0, 4600 ms
// is in beat index 9, so bar 3, beat 2. Times before the first beat show as bar 1, beat 1.
void EditBarBeat(const TempoMap& tempo, double ms, int* bar, int* beat) {
    const double length = 60000.0 / (tempo.bpm > 0 ? tempo.bpm : 120.0);
    const long long n = static_cast<long long>(std::floor((ms - tempo.firstBeatMs) / length));
    const long long b = n >= 0 ? n : 0;
    *bar = static_cast<int>(b / 4 + 1);
    *beat = static_cast<int>(b % 4 + 1);
}

// Takes the earliest start and latest end over all keys, so it does not depend on their order.
// Without keys it returns false and leaves *start and *end untouched.
bool EditOperatorSpan(const KapFile& doc, int op, int32_t* start, int32_t* end) {
    if (op < 0 || op >= static_cast<int>(doc.keys.size()) || doc.keys[op].empty()) return false;
    *start = doc.keys[op].front().keystart;
    *end = doc.keys[op].front().keyend;
    for (const KAP_Key& k : doc.keys[op]) {
        *start = std::min(*start, k.keystart);
        *end = std::max(*end, k.keyend);
    }
    return true;
}

// Parses into a local document first, so a failed read adds no project. The position in the list
// becomes the project number that steps and selections refer to.
bool EditOpen(EditModel& model, const std::string& file, std::string* why) {
    EditDocument d;
    d.file = file;
    if (!readProject(file, &d.doc, why)) return false;
    model.docs.push_back(std::move(d));
    return true;
}

// The path and the clean state are set only after a successful read; the path is where EditSaveAll
// later writes the tempo map. Opening records no undo step.
bool EditOpenTempo(EditModel& model, const std::string& file, std::string* why) {
    if (TempoReadFile(file, &model.tempo, why) != 0) return false;
    model.tempoFile = file;
    model.tempoDirty = false;
    return true;
}

// Reloads a project from its file, dropping unsaved edits only once the new read has succeeded.
// The undo steps stay, and since each holds a whole document, an undo afterwards brings back its
// snapshot, not a difference applied to the reloaded data.
bool EditReadAgain(EditModel& m, int p, std::string* why) {
    if (p < 0 || p >= static_cast<int>(m.docs.size())) return false;
    EditDocument& d = m.docs[p];
    KapFile fresh;
    if (!readProject(d.file, &fresh, why)) return false;
    d.doc = std::move(fresh);
    d.dirty = false;
    ++d.changeCount;
    // The counter moves on because the content changed, and matching it here marks that content as
    // needing no autosave.
    d.autosavedAt = d.changeCount;
    return true;
}

// Shifts both ends of every key by the same amount, so lengths and gaps stay the same. An operator
// without keys reports no change and leaves no undo step.
bool EditMoveOperator(EditModel& m, int p, int op, int32_t delta, bool drag) {
    if (!validOp(m, p, op) || delta == 0) return false;
    return edit(m, p, "move", drag, selected(p, op), [&](KapFile& f) {
        for (KAP_Key& k : f.keys[op]) {
            k.keystart += delta;
            k.keyend += delta;
        }
        return !f.keys[op].empty();
    });
}

// Moves only the outer edge, the last key's end or the first key's start; the keys between stay
// where they are.
bool EditResizeOperator(EditModel& m, int p, int op, bool atEnd, int32_t units, bool drag) {
    if (!validOp(m, p, op)) return false;
    return edit(m, p, atEnd ? "resize end" : "resize start", drag, selected(p, op), [&](KapFile& f) {
        std::vector<KAP_Key>& keys = f.keys[op];
        if (keys.empty()) return false;
        if (atEnd) {
            KAP_Key& last = keys.back();
            // The key keeps at least one unit between its start and end: with a start of 100, a
            // request for 90 gives 101. The start edge below is held one unit before the end in
            // the same way.
            const int32_t end = std::max(units, last.keystart + 1);
            if (end == last.keyend) return false;
            last.keyend = end;
        } else {
            KAP_Key& first = keys.front();
            const int32_t start = std::min(units, first.keyend - 1);
            if (start == first.keystart) return false;
            first.keystart = start;
        }
        return true;
    });
}

// The field's name serves as the step's label, which keeps drags of different parameters in
// separate undo steps.
bool EditSetParam(EditModel& m, int p, int op, const char* field, int value, bool drag) {
    if (!validOp(m, p, op)) return false;
    const KapParamField* f = fieldOf(m.docs[p].doc.operators[op].optype, field);
    if (!f) return false;
    const int limit = f->bits == 16 ? 65535 : 255;
    // Clamped before the comparison with the stored value, so dragging past the limit (300 on an
    // 8-bit field already at 255) counts as no change.
    value = std::clamp(value, 0, limit);
    return edit(m, p, field, drag, selected(p, op), [&](KapFile& doc) {
        KAP_Operator& o = doc.operators[op];
        if (KapParam(o, *f) == value) return false;
        setParam(o, *f, value);
        return true;
    });
}

// Sets three parameters as one undo step. All three fields must exist and be 8 bits wide before
// anything is written, so an operator type without a full colour is refused whole.
bool EditSetColour(EditModel& m, int p, int op, int r, int g, int b, bool drag) {
    if (!validOp(m, p, op)) return false;
    const int32_t optype = m.docs[p].doc.operators[op].optype;
    const KapParamField* fields[3] = {fieldOf(optype, "r"), fieldOf(optype, "g"), fieldOf(optype, "b")};
    const int values[3] = {std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255)};
    for (const KapParamField* f : fields)
        if (!f || f->bits != 8) return false;
    return edit(m, p, "colour", drag, selected(p, op), [&](KapFile& doc) {
        KAP_Operator& o = doc.operators[op];
        bool changed = false;
        for (int i = 0; i < 3; ++i) {
            if (KapParam(o, *fields[i]) == values[i]) continue;
            setParam(o, *fields[i], values[i]);
            changed = true;
        }
        return changed;
    });
}

bool EditSetTarget(EditModel& m, int p, int op, int32_t target) {
    if (!validOp(m, p, op)) return false;
    return edit(m, p, "target", false, selected(p, op), [&](KapFile& f) {
        if (f.operators[op].target == target) return false;
        f.operators[op].target = target;
        return true;
    });
}

// Points the operator at a file, adding the path to the project's list when needed. Entries are
// matched by file name alone: a path with the same name in another folder reuses the existing
// entry and leaves its stored path as it is.
bool EditUseFile(EditModel& m, int p, int op, bool scene, const std::string& path) {
    if (!validOp(m, p, op) || path.empty()) return false;
    return edit(m, p, scene ? "scene" : "interface", false, selected(p, op), [&](KapFile& f) {
        std::vector<std::string>& list = scene ? f.scenePaths : f.interfacePaths;
        size_t at = 0;
        while (at < list.size() && FileNamePart(list[at]) != FileNamePart(path))
            ++at;
        const bool added = at == list.size();
        if (added) {
            list.push_back(path);
            // A path the file keeps bytes after (kept only for exact round trips) has none yet.
            std::vector<std::vector<uint8_t>>& after = scene ? f.scenePathsAfter : f.interfacePathsAfter;
            // Grows the second list only if it matched the path list before the addition; a list
            // that was already shorter is left alone.
            if (after.size() + 1 == list.size()) after.emplace_back();
        }
        // After an addition the edit counts as a change even if the target already held this
        // index, because the path list itself is different.
        if (!added && f.operators[op].target == static_cast<int32_t>(at)) return false;
        f.operators[op].target = static_cast<int32_t>(at);
        return true;
    });
}

// Operators, their keys and their kept bytes are parallel lists, so all three get the same move.
// As the removal comes first, `to` is the final index in either direction: moving A to 2 in A B C
// D gives B C A D.
bool EditMoveLayer(EditModel& m, int p, int op, int to) {
    if (!validOp(m, p, op) || !validOp(m, p, to) || op == to) return false;
    return edit(m, p, "layer", false, selected(p, to), [&](KapFile& f) {
        if (bytesInStep(f)) {
            KapOperatorBytes bytes = f.operatorBytes[op];
            f.operatorBytes.erase(f.operatorBytes.begin() + op);
            f.operatorBytes.insert(f.operatorBytes.begin() + to, std::move(bytes));
        }
        const KAP_Operator moved = f.operators[op];
        std::vector<KAP_Key> keys = f.keys[op];
        f.operators.erase(f.operators.begin() + op);
        f.keys.erase(f.keys.begin() + op);
        f.operators.insert(f.operators.begin() + to, moved);
        f.keys.insert(f.keys.begin() + to, std::move(keys));
        return true;
    });
}

// Appends an operator with one key, so its index is the old count, worked out beforehand for the
// selection.
bool EditAddOperator(EditModel& m, int p, int32_t optype, int32_t startUnits, int32_t endUnits) {
    if (p < 0 || p >= static_cast<int>(m.docs.size()) || endUnits <= startUnits) return false;
    const int at = static_cast<int>(m.docs[p].doc.operators.size());
    return edit(m, p, "add", false, selected(p, at), [&](KapFile& f) {
        KAP_Operator op{};
        op.optype = optype;
        std::snprintf(op.opname, sizeof op.opname, "%s", KapOperatorName(optype));
        // This must come before the operator is pushed: afterwards the counts differ by one and
        // the bytes would be skipped.
        if (bytesInStep(f)) f.operatorBytes.push_back(KapOperatorBytes{op.opname, {}, {}});
        f.operators.push_back(op);
        KAP_Key key{};
        key.keystart = startUnits;
        // The given end is exclusive and the stored one inclusive: 100 to 200 is kept as 100 to
        // 199.
        key.keyend = endUnits - 1;
        key.value1 = key.value2 = key.value3 = 1000;
        f.keys.push_back({key});
        return true;
    });
}

// The copy goes directly after the original, with its own keys and kept bytes, and becomes the
// selection.
bool EditDuplicateOperator(EditModel& m, int p, int op) {
    if (!validOp(m, p, op)) return false;
    return edit(m, p, "duplicate", false, selected(p, op + 1), [&](KapFile& f) {
        if (bytesInStep(f)) f.operatorBytes.insert(f.operatorBytes.begin() + op + 1, f.operatorBytes[op]);
        const KAP_Operator copy = f.operators[op];
        const std::vector<KAP_Key> keys = f.keys[op];
        f.operators.insert(f.operators.begin() + op + 1, copy);
        f.keys.insert(f.keys.begin() + op + 1, keys);
        return true;
    });
}

// Clears the selection, since the index of the removed operator now belongs to the next one or to
// none. The bytes go first, while the counts can still be compared.
bool EditDeleteOperator(EditModel& m, int p, int op) {
    if (!validOp(m, p, op)) return false;
    return edit(m, p, "delete", false, EditSelection{}, [&](KapFile& f) {
        if (bytesInStep(f)) f.operatorBytes.erase(f.operatorBytes.begin() + op);
        f.operators.erase(f.operators.begin() + op);
        f.keys.erase(f.keys.begin() + op);
        return true;
    });
}

bool EditAddKey(EditModel& m, int p, int op, const KAP_Key& key) {
    if (!validOp(m, p, op) || key.keyend < key.keystart) return false;
    const std::vector<KAP_Key>& keys = m.docs[p].doc.keys[op];
    // Keys stay in the order of their starts: the new one goes after every key that starts before.
    const int at = static_cast<int>(std::count_if(
        keys.begin(), keys.end(), [&](const KAP_Key& k) { return k.keystart <= key.keystart; }));
    return edit(m, p, "add key", false, selected(p, op, at), [&](KapFile& f) {
        f.keys[op].insert(f.keys[op].begin() + at, key);
        return true;
    });
}

bool EditSetKey(EditModel& m, int p, int op, int key, const KAP_Key& value, bool drag) {
    if (!validOp(m, p, op) || key < 0 || key >= static_cast<int>(m.docs[p].doc.keys[op].size()) ||
        value.keyend < value.keystart)
        return false;
    return edit(m, p, "key", drag, selected(p, op, key), [&](KapFile& f) {
        KAP_Key& k = f.keys[op][key];
        // An identical key is no change, so a drag that has not moved anything adds no step and
        // does not mark the project dirty.
        if (std::memcmp(&k, &value, sizeof k) == 0) return false;
        k = value;
        return true;
    });
}

// The last key may go too. The operator then stays without keys: EditOperatorSpan returns false
// for it, and moving or resizing it does nothing until a key is added.
bool EditDeleteKey(EditModel& m, int p, int op, int key) {
    if (!validOp(m, p, op) || key < 0 || key >= static_cast<int>(m.docs[p].doc.keys[op].size())) return false;
    return edit(m, p, "delete key", false, selected(p, op), [&](KapFile& f) {
        f.keys[op].erase(f.keys[op].begin() + key);
        return true;
    });
}

bool EditSetTempo(EditModel& m, double bpm, double firstBeatMs) {
    // Written as negated ranges so that NaN, for which every comparison is false, is refused as
    // well.
    if (!(bpm > 0 && bpm <= 1000) || !(firstBeatMs >= 0) ||
        (bpm == m.tempo.bpm && firstBeatMs == m.tempo.firstBeatMs))
        return false;
    return editTempo(m, "tempo", [&](TempoMap& t) {
        t.bpm = bpm;
        t.firstBeatMs = firstBeatMs;
        return true;
    });
}

// The marker is appended here and put into its place by the sort in editTempo, so marker indices
// held by a caller may shift.
bool EditAddMarker(EditModel& m, const std::string& name, uint32_t ms) {
    return editTempo(m, "add marker", [&](TempoMap& t) {
        t.markers.push_back({name, ms});
        return true;
    });
}

bool EditRenameMarker(EditModel& m, int marker, const std::string& name) {
    if (marker < 0 || marker >= static_cast<int>(m.tempo.markers.size()) ||
        m.tempo.markers[marker].name == name)
        return false;
    return editTempo(m, "rename marker", [&](TempoMap& t) {
        t.markers[marker].name = name;
        return true;
    });
}

bool EditDeleteMarker(EditModel& m, int marker) {
    if (marker < 0 || marker >= static_cast<int>(m.tempo.markers.size())) return false;
    return editTempo(m, "delete marker", [&](TempoMap& t) {
        t.markers.erase(t.markers.begin() + marker);
        return true;
    });
}

// Call this when the mouse drag ends; otherwise the next drag with the same label and project
// would join the same undo step.
void EditEndDrag(EditModel& m) {
    if (!m.undo.empty()) m.undo.back().merges = false;
}

namespace {

// Takes the last step of `from` back (undo) or again (redo) and moves it onto `to`.
bool replay(EditModel& m, std::vector<EditModel::Step>& from, std::vector<EditModel::Step>& to, bool back) {
    if (from.empty()) return false;
    EditModel::Step step = std::move(from.back());
    from.pop_back();
    step.merges = false;
    // Tempo steps restore the map alone; they leave the selection as it is and do not call apply.
    if (step.project < 0) {
        m.tempo = back ? step.tempoBefore : step.tempoAfter;
        m.tempoDirty = true;
    } else {
        EditDocument& d = m.docs[step.project];
        d.doc = back ? step.before : step.after;
        // An undo also makes the project dirty, because its file may hold the state just taken
        // back.
        d.dirty = true;
        ++d.changeCount;
        m.selection = back ? step.selectionBefore : step.selectionAfter;
        if (m.apply) m.apply(m.applyUser, step.project, d.doc);
    }
    to.push_back(std::move(step));
    return true;
}

} // namespace

bool EditUndo(EditModel& m) {
    return replay(m, m.undo, m.redo, true);
}

bool EditRedo(EditModel& m) {
    return replay(m, m.redo, m.undo, false);
}

bool EditAnyDirty(const EditModel& m) {
    return m.tempoDirty ||
           std::any_of(m.docs.begin(), m.docs.end(), [](const EditDocument& d) { return d.dirty; });
}

// Stops at the first failure. Projects saved before it are already clean, so a second try writes
// only the rest.
bool EditSaveAll(EditModel& m, std::string* why) {
    for (size_t p = 0; p < m.docs.size(); ++p)
        if (m.docs[p].dirty && !EditSave(m, static_cast<int>(p), why)) return false;
    if (m.tempoDirty && !m.tempoFile.empty()) {
        const std::string text = TempoToText(m.tempo);
        if (!EditWriteWhole(glider::toOsPath(m.tempoFile), std::vector<uint8_t>(text.begin(), text.end()),
                            why))
            return false;
        if (m.written) m.written(m.applyUser, m.tempoFile);
    }
    m.tempoDirty = false;
    return true;
}

// Writes beside the target and renames at the end, so a failed write leaves the old file in place.
// The part file is removed on each failure after it was opened.
bool EditWriteWhole(const std::string& osPath, const std::vector<uint8_t>& bytes, std::string* why) {
    const std::string part = osPath + ".part";
    FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) {
        *why = part + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Kept now because fclose may overwrite errno. The close is checked as well, since buffered
    // bytes can fail to reach the disk only then.
    const int writeError = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        *why = part + ": " + std::strerror(written ? errno : writeError);
        std::remove(part.c_str());
        return false;
    }
    if (std::rename(part.c_str(), osPath.c_str()) != 0) {
        *why = osPath + ": " + std::strerror(errno);
        std::remove(part.c_str());
        return false;
    }
    return true;
}

// If either write fails, the project stays dirty and its autosave remains, so the next save writes
// both files again.
bool EditSave(EditModel& m, int p, std::string* why) {
    if (p < 0 || p >= static_cast<int>(m.docs.size())) return false;
    EditDocument& d = m.docs[p];
    // The binary first: it is what the player loads. Then its text twin, as the binary reads.
    if (!EditWriteWhole(glider::toOsPath(d.file), KapWrite(d.doc), why)) return false;
    const std::string text = KapToText(d.doc);
    if (!EditWriteWhole(glider::toOsPath(d.file + std::string(KAP_TEXT_SUFFIX)),
                        std::vector<uint8_t>(text.begin(), text.end()), why))
        return false;
    // Reported only once both files are in place, so a listener is not told of a half-finished
    // save.
    if (m.written) {
        m.written(m.applyUser, d.file);
        m.written(m.applyUser, d.file + std::string(KAP_TEXT_SUFFIX));
    }
    d.dirty = false;
    d.autosavedAt = d.changeCount;
    // The saved file now holds everything the autosave did; left behind, it could be offered as a
    // recovery after later edits.
    std::remove(glider::toOsPath(EditAutosavePath(d.file)).c_str());
    return true;
}

std::string EditAutosavePath(const std::string& file) {
    return file + ".autosave";
}

void EditAutosave(EditModel& m) {
    for (EditDocument& d : m.docs) {
        // Skips projects unchanged since their last autosave. Undo and redo raise changeCount too,
        // so the states they restore are also written.
        if (!d.dirty || d.autosavedAt == d.changeCount) continue;
        std::string why;
        // A failed autosave is tried again at the next turn; the edits stay in memory.
        if (EditWriteWhole(glider::toOsPath(EditAutosavePath(d.file)), KapWrite(d.doc), &why))
            d.autosavedAt = d.changeCount;
    }
}

// A missing or unreadable autosave counts as nothing to recover, and so does one that would save
// to the same bytes as the open document.
bool EditHasRecovery(const EditModel& m, int p) {
    if (p < 0 || p >= static_cast<int>(m.docs.size())) return false;
    KapFile saved;
    std::string why;
    if (!readProject(EditAutosavePath(m.docs[p].file), &saved, &why)) return false;
    return !sameDocument(saved, m.docs[p].doc);
}

bool EditRecover(EditModel& m, int p, std::string* why) {
    if (p < 0 || p >= static_cast<int>(m.docs.size())) return false;
    KapFile saved;
    if (!readProject(EditAutosavePath(m.docs[p].file), &saved, why)) return false;
    // Going through edit() makes the recovery one undoable step, passes it to the player and marks
    // the project dirty, as its own file still holds the older state.
    const bool changed = edit(m, p, "recover", false, EditSelection{}, [&](KapFile& f) {
        f = saved;
        return true;
    });
    EditDiscardRecovery(m, p);
    return changed;
}

void EditDiscardRecovery(const EditModel& m, int p) {
    if (p < 0 || p >= static_cast<int>(m.docs.size())) return;
    std::remove(glider::toOsPath(EditAutosavePath(m.docs[p].file)).c_str());
}
