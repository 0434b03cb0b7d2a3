// IM's module state and start-up: the exported settings, txInit, and the built-in file access
// through Base's file functions (one file at a time) that every load reads through unless the
// caller installed callbacks of its own.
#include "internal.h"

#include <climits>

GLIDER_EXPORT int32_t txLevel = 0;
GLIDER_EXPORT int32_t txQuality = 0;
GLIDER_EXPORT int32_t txByteOrder = 0;
GLIDER_EXPORT int32_t txFlip = 0;
GLIDER_EXPORT int32_t txDecompression = 1;
GLIDER_EXPORT int32_t txCMDParam = 0;
GLIDER_EXPORT const char* txFileName = nullptr;

// The active callbacks start as the built-in ones, so that a load before txInit still has a
// reader instead of calling through empty pointers.
GLIDER_EXPORT tx_open_t txOpen = txIOpen;
GLIDER_EXPORT tx_read_t txRead = txIRead;
GLIDER_EXPORT tx_fsize_t txFSize = txIFSize;
GLIDER_EXPORT tx_close_t txClose = txIClose;
GLIDER_EXPORT tx_fexist_t txFExist = txIFExist;

namespace {
// The built-in reader's one open file.
char* ioName = nullptr;
SYS_File_t* ioFile = nullptr;
int ioSize = 0;
} // namespace

int txInit(txFunctions* st) {
    errClear();
    if (st) {
        txOpen = st->Open;
        txRead = st->Read;
        txFSize = st->FSize;
        txClose = st->Close;
        txFExist = st->FExist;
    } else {
        txOpen = txIOpen;
        txRead = txIRead;
        txFSize = txIFSize;
        txClose = txIClose;
        txFExist = txIFExist;
    }
    txLevel = static_cast<int32_t>(SYS_CfgGet("debug-im", SYS_CFG_FLAG));
    txCMDParam = 0;
    if (SYS_CfgGet("disable-dxt1", SYS_CFG_FLAG)) txCMDParam |= 1;
    if (SYS_CfgGet("disable-dxt3", SYS_CFG_FLAG)) txCMDParam |= 2;
    if (SYS_CfgGet("disable-dxt5", SYS_CFG_FLAG)) txCMDParam |= 4;
    errClear();
    return 0;
}

int txIOpen(const char* name) {
    errClear();
    if (ioFile || ioName) txIClose(); // a file left open by an earlier load
    if (!name || !*name) return fail(SYS_ERR_FILE, -1);
    int size = SYS_FileSize(name);
    if (size < 0) return fail(SYS_ERR_FILE, -1);
    ioFile = SYS_FileOpen(name, SYS_FILE_READ);
    if (!ioFile) return fail(SYS_ERR_FILE, -1);
    ioName = SYS_StrDup(name);
    if (!ioName) {
        txIClose();
        return fail(SYS_ERR_NO_MEMORY, -1);
    }
    ioSize = size;
    return 0;
}

// The block is twice the file size with the bytes in its first half, as callers of this reader
// have always received it. An empty file still gets a (one-byte) block so that the load can go on
// to report the file as too short for any format.
void* txIRead(void) {
    errClear();
    if (!ioFile) return fail(SYS_ERR_FILE, nullptr);
    if (ioSize > INT_MAX / 2) return fail(SYS_ERR_NO_MEMORY, nullptr);
    int blockSize = ioSize > 0 ? ioSize * 2 : 1;
    void* block = SYS_MemGet(blockSize, "txIRead");
    if (!block) return fail(SYS_ERR_NO_MEMORY, nullptr);
    if (ioSize > 0 && SYS_FileRead(ioFile, block, ioSize) != 0) {
        SYS_MemFree(&block);
        return fail(SYS_ERR_SHORT_READ, nullptr);
    }
    return block;
}

int txIFSize(void) {
    errClear();
    return ioSize;
}

int txIClose(void) {
    errClear();
    if (ioName) SYS_MemFree(&ioName);
    if (ioFile) SYS_FileClose(ioFile);
    ioFile = nullptr;
    ioSize = 0;
    errClear();
    return 0;
}

int txIFExist(const char* name) {
    errClear();
    int size = name && *name ? SYS_FileSize(name) : -1;
    if (size < 0) return fail(SYS_ERR_FILE, -1);
    return size;
}
