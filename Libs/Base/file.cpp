// Files: logged wrappers around the buffered stream functions. Every open file is a tracked
// record in one list, so that whatever is left open is closed at shutdown. Names use '\' inside
// the system and are converted at the moment they reach the operating system.
#include "internal.h"

#include "glider/ospath.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

namespace {

// Guards the links of the list, not the streams: reads and writes on a record do not take it.
std::mutex fileListLock; // the list is shared by every thread that opens files
// Doubly linked with the newest file first; the head is the record whose prev is null.
SYS_File_t* file_list = nullptr;

// The mode text of an open kind: "r" or "w", then "t", "a" or "b", then "+" for writing.
void modeText(int type, char mode[4]) {
    // At most three characters and the terminator, which fills the four bytes. Write plus text
    // gives "wt+" and no flags give "rb". The 'w' empties an existing file, and the text flag wins
    // over append.
    int i = 0;
    mode[i++] = (type & SYS_FILE_WRITE) ? 'w' : 'r';
    if (type & SYS_FILE_TEXT)
        mode[i++] = 't';
    else if (type & SYS_FILE_APPEND)
        mode[i++] = 'a';
    else
        mode[i++] = 'b';
    if (type & SYS_FILE_WRITE) mode[i++] = '+';
    mode[i] = '\0';
}

bool isOpen(const SYS_File_t* f) {
    return f && f->hnd;
}

} // namespace

// The record joins the list only after fopen succeeds, so the failure paths can free it without
// unlinking. The caller owns the result until SYS_FileClose.
SYS_File_t* SYS_FileOpen(const char* name, int type) {
    errClear();
    if (!name) return fail(SYS_ERR_ARGUMENT, nullptr);
    char info[96];
    snprintf(info, sizeof info, "file: %s\n", name);
    auto* f = static_cast<SYS_File_t*>(SYS_MemGet(sizeof(SYS_File_t), info));
    if (!f) return fail(SYS_ERR_NO_MEMORY, nullptr);
    f->type = type;
    f->next = f->prev = nullptr;
    f->hnd = nullptr;
    f->name = SYS_StrDup(name);
    if (!f->name) {
        SYS_MemFree(&f);
        return fail(SYS_ERR_NO_MEMORY, nullptr);
    }
    SYS_StrSwap(f->name, '/', '\\');
    char mode[4];
    modeText(type, mode);
    f->hnd = fopen(glider::toOsPath(f->name).c_str(), mode);
    if (!f->hnd) {
        // Saved at once, because later calls may change errno before it is printed.
        int e = errno;
        SYS_DbgPrintf("[file] file open error: %s (%s) -> %s (%d)\n", f->name, mode, strerror(e), e);
        SYS_MemFree(&f->name);
        SYS_MemFree(&f);
        return fail(SYS_ERR_FILE, nullptr);
    }
    std::lock_guard<std::mutex> guard(fileListLock);
    f->next = file_list;
    if (file_list) file_list->prev = f;
    file_list = f;
    return f;
}

// Frees the record itself, so the caller's pointer must not be used afterwards.
void SYS_FileClose(SYS_File_t* f) {
    errClear();
    if (!isOpen(f)) return fail(SYS_ERR_FILE);
    fclose(f->hnd);
    f->hnd = nullptr;
    {
        std::lock_guard<std::mutex> guard(fileListLock);
        // A record without a predecessor moves the head only if it really is the head.
        if (f->prev)
            f->prev->next = f->next;
        else if (file_list == f)
            file_list = f->next;
        if (f->next) f->next->prev = f->prev;
    }
    SYS_MemFree(&f->name);
    SYS_MemFree(&f);
}

// The offset counts from the start of the file. The result is that of fseek: 0 on success.
int SYS_FileSeek(SYS_File_t* f, int offset) {
    errClear();
    if (!isOpen(f)) return fail(SYS_ERR_FILE, -1);
    return fseek(f->hnd, offset, SEEK_SET);
}

// Returns 0 on success, not a byte count. Fewer bytes than asked for count as a failure, though
// the buffer may already hold those that were read.
int SYS_FileRead(SYS_File_t* f, void* buffer, int len) {
    errClear();
    if (!isOpen(f)) return fail(SYS_ERR_FILE, -1);
    if (len < 0 || (!buffer && len > 0)) return fail(SYS_ERR_ARGUMENT, -1);
    if (len == 0) return 0;
    if (fread(buffer, 1, static_cast<size_t>(len), f->hnd) != static_cast<size_t>(len)) {
        return fail(SYS_ERR_SHORT_READ, -1);
    }
    return 0;
}

int SYS_FileWrite(SYS_File_t* f, const void* data, int len) {
    errClear();
    if (!isOpen(f)) return fail(SYS_ERR_FILE, -1);
    if (len < 0 || (!data && len > 0)) return fail(SYS_ERR_ARGUMENT, -1);
    if (len == 0) return 0;
    // A short write returns 4, which sets it apart from the -1 of a closed file or a bad argument.
    return fwrite(data, 1, static_cast<size_t>(len), f->hnd) == static_cast<size_t>(len) ? 0 : 4;
}

char* SYS_FileGetStr(SYS_File_t* f, char* buffer, int size) {
    errClear();
    if (!f || !buffer || size <= 0) return fail(SYS_ERR_ARGUMENT, nullptr);
    if (!f->hnd) return fail(SYS_ERR_FILE, nullptr);
    // At the end of the file the last error stays clear, which distinguishes it from the failures
    // above. A line longer than size - 1 characters arrives in pieces over several calls.
    if (!fgets(buffer, size, f->hnd)) return nullptr;
    // A line end ("\n", "\r\n" or "\r") in the last two places is removed.
    size_t n = strlen(buffer);
    // Both tests use the original length: "a\r\n" has n = 3 and loses places 2 and 1, while "ab\n"
    // loses only place 2. A blank line comes back as an empty text, not null.
    if (n >= 1 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r')) buffer[n - 1] = '\0';
    if (n >= 2 && (buffer[n - 2] == '\n' || buffer[n - 2] == '\r')) buffer[n - 2] = '\0';
    return buffer;
}

int SYS_FilePutStr(SYS_File_t* f, const char* format, ...) {
    errClear();
    if (!f || !format) return fail(SYS_ERR_ARGUMENT, -1);
    if (!f->hnd) return fail(SYS_ERR_FILE, -1);
    // Formatted text is cut at 2047 characters.
    char buf[2048];
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    fputs(buf, f->hnd);
    return 0;
}

// Directories count as existing too. The last error is left untouched.
int SYS_FileExist(const char* name) {
    if (!name) return 0;
    struct stat st;
    return stat(glider::toOsPath(name).c_str(), &st) == 0 ? 1 : 0;
}

int SYS_FileSize(const char* name) {
    errClear();
    struct stat st;
    if (!name || stat(glider::toOsPath(name).c_str(), &st) != 0) return fail(SYS_ERR_FILE, -1);
    // Larger files are reported as INT_MAX, since the size would not fit the int result.
    return st.st_size > INT_MAX ? INT_MAX : static_cast<int>(st.st_size);
}

void SYS_FileDone(void) {
    SYS_DbgPrintf("[file] (%s:%d) close all files...\n", "file.cpp", __LINE__);
    for (;;) {
        SYS_File_t* f;
        {
            // The lock is released before SYS_FileClose, which takes the same non-recursive mutex
            // and would otherwise deadlock. Each close removes the head, so the loop ends with an
            // empty list.
            std::lock_guard<std::mutex> guard(fileListLock);
            f = file_list;
        }
        if (!f) break;
        SYS_FileClose(f);
    }
}
