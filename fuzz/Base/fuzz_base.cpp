// libFuzzer entry point for Base's readers of outside bytes, chosen at build time by FUZZ_TARGET:
//   0  SYS_ZUncompress on a compressed block read from a file (the header checked against the
//      bytes first, as every caller handing it file data does)
//   1  SYS_CfgLoad on a key/value file, into a table of every entry type
//   2  SYS_LangSetFile on a language phrase file, then a lookup of every identifier it holds
// Base is loaded and started once, as a program does; every input must leave no tracked block.
#include "base_api.h"

#include "glider/bytes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#ifndef FUZZ_TARGET
#error "FUZZ_TARGET selects the reader"
#endif

namespace {
BaseApi base;
std::string cfgFile;
std::string langName, langFile; // a file of the program folder, where language files are read

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    fwrite(data, 1, size, f);
    fclose(f);
}

void compressedBlock(const uint8_t* data, size_t size) {
    glider::ByteReader r(data, size);
    int32_t src_size, dst_size;
    if (!r.readI32LE(&src_size) || !r.readI32LE(&dst_size)) return;
    if (size < 12 || dst_size < 0 || static_cast<size_t>(dst_size) > size - 12) return; // the caller's check
    void* out = nullptr;
    int n = 0;
    if (base.SYS_ZUncompress(data, &out, &n) == 0 && out && base.SYS_MemSize(out) < n) abort();
    base.SYS_MemFree(&out);
}

void configFile(const uint8_t* data, size_t size) {
    writeFile(cfgFile, data, size);
    int flag = 0, number = 0;
    char* text = nullptr;
    static int calls = 0;
    CFG_Func_t cb = [](const char*) { ++calls; };
    SYS_CFG_t table[] = {
        {"flag", &flag, SYS_CFG_FLAG, nullptr},
        {"number", &number, SYS_CFG_INT, nullptr},
        {"text", &text, SYS_CFG_TEXT, nullptr},
        {"cb", reinterpret_cast<void*>(cb), SYS_CFG_FUNC, nullptr},
        {"odd", &flag, 3, nullptr}, // a type no entry may have
        {nullptr, nullptr, 0, nullptr},
    };
    base.SYS_CfgLoad("fuzz.cfg", table);
    base.SYS_MemFree(&text);
}
void phraseFile(const uint8_t* data, size_t size) {
    writeFile(langFile, data, size);
    SYS_List_t* list = base.SYS_LangSetFile(langName.c_str());
    for (SYS_List_t* n = list; n; n = n->next) {
        auto* item = static_cast<SYS_Lang_t*>(n->data);
        if (!item || !item->id || !item->value) abort();
        base.SYS_LangGetPhrase(list, item->id);
    }
    base.SYS_LangDestroy(list);
}

void removeLangFile() {
    unlink(langFile.c_str());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string why;
    std::string dir = makeTempDir("fuzz-base", true);
    if (dir.empty() || !baseStart(&base, {}, &why)) {
        fprintf(stderr, "cannot start Base: %s\n", why.c_str());
        abort();
    }
    cfgFile = dir + "/fuzz.cfg";
    langName = "fuzz-" + std::to_string(getpid()) + ".lang";
    langFile = std::string(GLIDER_SHOW_DIR) + "/" + langName;
    atexit(removeLangFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    if (FUZZ_TARGET == 0)
        compressedBlock(data, size);
    else if (FUZZ_TARGET == 1)
        configFile(data, size);
    else
        phraseFile(data, size);
    return 0;
}
