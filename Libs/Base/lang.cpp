// Language phrases: a text file beside the program maps identifiers to phrase texts, one
// `identifier = "text"` line each ('#' starts a comment, leading spaces are ignored). A table is a
// list of SYS_Lang_t items in file order; lookups match the CRC-32 of the identifier, so of two
// identifiers with the same CRC-32 the one earlier in the file wins.
#include "internal.h"

#include <cstring>

namespace {

constexpr int kLineSize = 4096; // lines of up to 4095 characters

unsigned int phraseCrc(const char* id) {
    unsigned int crc = SYS_ZCrc32(id, static_cast<int>(strlen(id)));
    errClear(); // an empty identifier has the CRC of "no data"; that is not the caller's error
    return crc;
}

// A tracked copy of a piece of a line; an empty piece still gets a (one-byte) copy.
char* copyText(const char* text) {
    char* p = SYS_StrDup(text);
    if (!p && !*text) {
        p = static_cast<char*>(SYS_MemGet(1, "Str: ''"));
        if (p) *p = '\0';
    }
    return p;
}

void releaseItem(SYS_Lang_t* item) {
    SYS_MemFree(&item->id);
    SYS_MemFree(&item->value);
    SYS_MemFree(&item);
}

// Splits one comment-free, left-trimmed line in place into identifier and phrase text.
void splitLine(char* line, const char** id, const char** value) {
    char* eq = strchr(line, '=');
    char* rest = eq ? eq + 1 : line + strlen(line);
    if (eq) *eq = '\0';
    if (char* sp = strchr(line, ' ')) *sp = '\0';
    if (char* further = strchr(rest, '=')) *further = '\0';
    *value = "";
    if (char* open = strchr(rest, '"')) {
        char* close = strchr(open + 1, '"');
        if (close) *close = '\0'; // without a closing quote the text runs to the end
        *value = open + 1;
    }
    *id = line;
}

// Makes one item and appends it; false (error 5 set) when memory runs out.
bool addItem(SYS_List_t** list, const char* id, const char* value) {
    auto* item = static_cast<SYS_Lang_t*>(SYS_MemGet(sizeof(SYS_Lang_t), "SYS_LangSetFile: new item"));
    if (!item) return false;
    item->crc = phraseCrc(id);
    item->id = copyText(id);
    item->value = copyText(value);
    SYS_List_t* grown = (item->id && item->value) ? SYS_ListAddLast(*list, item) : nullptr;
    if (!grown) {
        releaseItem(item);
        return fail(SYS_ERR_NO_MEMORY, false);
    }
    *list = grown;
    return true;
}

} // namespace

SYS_List_t* SYS_LangSetFile(const char* name) {
    errClear();
    if (!name) return fail(SYS_ERR_ARGUMENT, nullptr);
    char* path = SYS_PathGet(SYS_PATH_SYSTEM, name);
    if (!path) return nullptr; // the path builder has set its code
    errClear();
    SYS_DbgPrintf("[lang] language file: %s...\n", path);

    if (!SYS_FileExist(path)) {
        SYS_DbgPrintf("[lang] ...not found.\n");
        SYS_MemFree(&path);
        return fail(SYS_ERR_FILE, nullptr);
    }
    SYS_File_t* f = SYS_FileOpen(path, SYS_FILE_TEXT);
    if (!f) {
        SYS_DbgPrintf("[lang] ...open error.\n");
        SYS_MemFree(&path);
        return fail(SYS_ERR_OPEN, nullptr);
    }
    auto* buf = static_cast<char*>(SYS_MemGet(kLineSize, "SYS_LangSetFile: temp buffer"));
    if (!buf) {
        SYS_FileClose(f);
        SYS_MemFree(&path);
        return fail(SYS_ERR_NO_MEMORY, nullptr);
    }

    SYS_List_t* list = nullptr;
    int count = 0;
    bool ok = true;
    bool continued = false; // the last read filled the buffer: the line may go on
    while (ok && SYS_FileGetStr(f, buf, kLineSize)) {
        // A line longer than the buffer is cut there; the rest of it is not a line of its own.
        bool restOfLine = continued;
        continued = strlen(buf) == kLineSize - 1;
        if (restOfLine) continue;
        if (!*buf) continue;
        char* line = SYS_TrimLeft(buf);
        if (char* hash = strchr(line, '#')) *hash = '\0';
        if (!*line) continue;
        const char* id;
        const char* value;
        splitLine(line, &id, &value);
        ok = addItem(&list, id, value);
        if (ok) count++;
    }

    if (!ok) { // out of memory: nothing half-built is handed out
        SYS_LangDestroy(list);
        SYS_FileClose(f);
        SYS_MemFree(&buf);
        SYS_MemFree(&path);
        return fail(SYS_ERR_NO_MEMORY, nullptr);
    }
    SYS_DbgPrintf("[lang] ...added %d items.\n", count);
    SYS_FileClose(f);
    SYS_MemFree(&buf);
    SYS_MemFree(&path);
    return list;
}

const char* SYS_LangGetPhrase(SYS_List_t* list, const char* name) {
    errClear();
    if (!list || !name) return fail(SYS_ERR_ARGUMENT, nullptr);
    unsigned int crc = phraseCrc(name);
    for (SYS_List_t* n = list; n; n = n->next) {
        auto* item = static_cast<SYS_Lang_t*>(n->data);
        if (item->crc == crc) return item->value;
    }
    SYS_DbgPrintf("[lang] unknown phrase: '%s'\n", name);
    return name;
}

int SYS_LangDestroy(SYS_List_t* list) {
    errClear();
    for (SYS_List_t* n = list; n; n = n->next) {
        auto* item = static_cast<SYS_Lang_t*>(n->data);
        releaseItem(item);
    }
    if (list) SYS_ListRemove(list);
    errClear();
    return 0;
}
