// Reading and checking project files: the whole file into memory, then one pass of the byte cursor
// that checks every count against the bytes that remain before it takes anything. Shared by the
// project loader, the file printer, the text form and the fuzz entry; nothing here logs or touches
// OpenGL.
#include "kap/kap_format.h"

#include <glider/bytes.h>
#include <glider/checked.h>
#include <glider/ospath.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

void copyShortString(char (&dst)[KAP_SHORTSTRING], const std::string& s) {
    size_t n = s.size() < KAP_SHORTSTRING - 1 ? s.size() : KAP_SHORTSTRING - 1;
    std::memcpy(dst, s.data(), n);
    dst[n] = '\0';
}

// A 256-byte short string whose room the caller has checked: its text, and the bytes after the
// text up to the last one that is not zero (the rest of the field is zero).
void readShortField(glider::ByteReader& r, std::string* text, std::vector<uint8_t>* after) {
    const uint8_t* field = nullptr;
    if (!r.view(&field, KAP_SHORTSTRING)) return;
    const size_t len = field[0];
    text->assign(reinterpret_cast<const char*>(field + 1), len);
    size_t end = KAP_SHORTSTRING;
    while (end > 1 + len && field[end - 1] == 0)
        --end;
    after->assign(field + 1 + len, field + end);
}

// Fails the parse: names the part that ran short and where.
int shortData(std::string* why, const char* what, size_t offset, size_t need, size_t left) {
    *why = std::string("the file ends inside ") + what + " (at offset " + std::to_string(offset) + ": " +
           std::to_string(need) + " bytes needed, " + std::to_string(left) + " left)";
    return KAP_IO_READ_PAST_END;
}

// A count from the header: not negative, and its records must fit in what is left.
int checkCount(std::string* why, const char* what, int32_t count, size_t recordSize,
               const glider::ByteReader& r) {
    if (count < 0) {
        *why = std::string("negative ") + what + " count " + std::to_string(count);
        return KAP_IO_READ_PAST_END;
    }
    size_t need = 0;
    if (!glider::mulSize(count, recordSize, &need) || need > r.remaining()) {
        *why = std::string("the ") + what + " count " + std::to_string(count) + " needs " +
               std::to_string(static_cast<unsigned long long>(count) * recordSize) + " bytes at offset " +
               std::to_string(r.offset()) + ", but only " + std::to_string(r.remaining()) + " are left";
        return KAP_IO_READ_PAST_END;
    }
    return 0;
}

} // namespace

std::string FileNamePart(std::string_view path) {
    size_t cut = path.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

const KapOperatorBytes* KapOperatorBytesOf(const KapFile& file, size_t i) {
    if (i >= file.operators.size() || i >= file.operatorBytes.size()) return nullptr;
    const KapOperatorBytes& own = file.operatorBytes[i];
    const char* opname = file.operators[i].opname;
    const std::string_view name(opname, strnlen(opname, KAP_SHORTSTRING));
    const std::string_view kept(own.opname.data(), strnlen(own.opname.c_str(), own.opname.size()));
    return kept == name ? &own : nullptr;
}

int KapParse(const uint8_t* data, size_t size, KapFile* out, std::string* why) {
    glider::ByteReader r(data, size);
    *out = KapFile{};
    if (size < KAP_HEADER_SIZE) return shortData(why, "the header", 0, KAP_HEADER_SIZE, size);

    int32_t scenecount = 0, interfacecount = 0, operatorcount = 0;
    readShortField(r, &out->name, &out->nameAfter);
    r.readI32LE(&out->starttime);
    r.readI32LE(&out->endtime);
    r.readI32LE(&out->reserved1);
    r.readI32LE(&out->reserved2);
    r.readI32LE(&scenecount);
    r.readI32LE(&interfacecount);
    r.readI32LE(&operatorcount);

    // Each list is checked against the bytes that remain before it is read or allocated.
    if (int e = checkCount(why, "scene", scenecount, KAP_PATH_SIZE, r)) return e;
    out->scenePaths.resize(static_cast<size_t>(scenecount));
    out->scenePathsAfter.resize(out->scenePaths.size());
    for (size_t i = 0; i < out->scenePaths.size(); ++i)
        readShortField(r, &out->scenePaths[i], &out->scenePathsAfter[i]);

    if (int e = checkCount(why, "interface", interfacecount, KAP_PATH_SIZE, r)) return e;
    out->interfacePaths.resize(static_cast<size_t>(interfacecount));
    out->interfacePathsAfter.resize(out->interfacePaths.size());
    for (size_t i = 0; i < out->interfacePaths.size(); ++i)
        readShortField(r, &out->interfacePaths[i], &out->interfacePathsAfter[i]);

    if (int e = checkCount(why, "operator", operatorcount, KAP_OPERATOR_SIZE, r)) return e;
    out->operators.resize(static_cast<size_t>(operatorcount));
    out->operatorBytes.resize(out->operators.size());
    for (size_t i = 0; i < out->operators.size(); ++i) {
        KAP_Operator& op = out->operators[i];
        KapOperatorBytes& own = out->operatorBytes[i];
        op = KAP_Operator{};
        r.readI32LE(&op.optype);
        r.readI32LE(&op.target);
        r.readBytes(op.params, sizeof op.params);
        r.readBytes(own.keyPointer, sizeof own.keyPointer); // meaningless outside the authoring program
        r.readI32LE(&op.keycount);
        readShortField(r, &own.opname, &own.opnameAfter);
        copyShortString(op.opname, own.opname);
    }

    out->keys.resize(out->operators.size());
    for (size_t i = 0; i < out->operators.size(); ++i) {
        const KAP_Operator& op = out->operators[i];
        std::string what = "operator " + std::to_string(i) + " key";
        if (int e = checkCount(why, what.c_str(), op.keycount, KAP_KEY_SIZE, r)) return e;
        std::vector<KAP_Key>& keys = out->keys[i];
        keys.resize(static_cast<size_t>(op.keycount));
        for (KAP_Key& k : keys) {
            k = KAP_Key{};
            r.readI32LE(&k.keystart);
            r.readI32LE(&k.keyend);
            r.readU8(&k.curve);
            r.readBytes(k.padding, sizeof k.padding);
            r.readI32LE(&k.value1);
            r.readI32LE(&k.value2);
            r.readI32LE(&k.value3);
        }
    }
    // Bytes after the last key mean nothing to the player; they are kept for writing back.
    out->afterKeys.assign(r.pos, r.end);
    return 0;
}
