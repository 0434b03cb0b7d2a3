// Text helpers on zero-terminated byte strings: in-place trimming and case changes, field cutting
// by a separator character (how every line-based format of the system is parsed), replacing, and
// percent encoding. They are meant for short lines, not bulk data.
#include "internal.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int base_atoi(const char* s) {
    if (!s) return 0;
    errno = 0;
    long v = strtol(s, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

bool base_strnieq(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb) return false;
        if (!ca) return true;
    }
    return true;
}

namespace {

// Field n of `str` split at `sep`, by the cutting rule of SYS_Cut. Kept exactly as the system has
// always cut: the walk counts separators, copies non-separators once the count reached n, and
// stops before the next separator; so a text that starts with the separator gives its second
// field as field 0, which callers parsing space-indented lines rely on.
std::string cutField(const char* str, char sep, int n) {
    std::string out;
    int count = 0;
    for (size_t i = 0; str[i]; ++i) {
        if (str[i] == sep) ++count;
        if (count >= n) {
            if (str[i] != sep) out.push_back(str[i]);
            if (str[i + 1] == sep) break;
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

char* SYS_StrDup(const char* str) {
    if (!str) return nullptr;
    char info[80];
    snprintf(info, sizeof info, "Str: '%s'", str);
    size_t len = strlen(str);
    if (len >= INT_MAX) return fail(SYS_ERR_NO_MEMORY, nullptr);
    auto* copy = static_cast<char*>(SYS_MemGet(static_cast<int>(len + 1), info));
    if (!copy) return fail(SYS_ERR_NO_MEMORY, nullptr);
    memcpy(copy, str, len + 1);
    return copy;
}

char* SYS_TrimLeft(char* str) {
    if (!str) return str;
    size_t skip = 0;
    while (str[skip] == ' ')
        ++skip;
    if (skip) memmove(str, str + skip, strlen(str + skip) + 1);
    return str;
}

char* SYS_Trim(char* str) {
    if (!str) return str;
    bool quoted = false;
    char* o = str;
    for (char* i = str; *i; ++i) {
        if (*i == '"') quoted = !quoted;
        if (*i == ' ' && !quoted) continue;
        *o++ = *i;
    }
    *o = '\0';
    return str;
}

char* SYS_StrSwap(char* str, char what, char with) {
    if (!str) return str;
    for (char* c = str; *c; ++c) {
        if (*c != what) continue;
        *c = with;
        if (!with) break; // the text now ends here
    }
    return str;
}

char* SYS_StrLwr(char* str) {
    if (!str) return str;
    for (char* c = str; *c; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c + 32);
    return str;
}

char* SYS_StrUpr(char* str) {
    if (!str) return str;
    for (char* c = str; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 32);
    return str;
}

int SYS_Items(const char* str, char sep) {
    if (!str) return 0;
    int n = 0;
    for (const char* c = str; *c; ++c)
        if (*c == sep) ++n;
    return n;
}

char* SYS_Cut(const char* str, char* out, char sep, int n) {
    if (!str || !out || !sep) return nullptr;
    std::string field = cutField(str, sep, n);
    memcpy(out, field.c_str(), field.size() + 1);
    return out;
}

int SYS_Cuti(const char* str, char sep, int n) {
    if (!str || !*str) return 0;
    return base_atoi(sep ? cutField(str, sep, n).c_str() : str);
}

float SYS_Cutf(const char* str, char sep, int n) {
    if (!str || !*str) return 0.0f;
    return static_cast<float>(strtod(sep ? cutField(str, sep, n).c_str() : str, nullptr));
}

char* SYS_StrRep(const char* str, const char* what, const char* with) {
    errClear();
    // An empty `what` would match everywhere without moving on: refused like a missing one.
    if (!str || !what || !with || !*what) return fail(SYS_ERR_ARGUMENT, nullptr);
    size_t count = 0;
    for (const char* hit = strstr(str, what); hit; hit = strstr(hit + 1, what))
        ++count;
    size_t len = strlen(str), wlen = strlen(what), rlen = strlen(with);
    size_t size = len + count * rlen + 1;
    if (rlen && (size - len - 1) / rlen != count) size = SIZE_MAX; // overflow
    if (size > INT_MAX) return fail(SYS_ERR_NO_MEMORY, nullptr);
    auto* out = static_cast<char*>(SYS_MemGet(static_cast<int>(size), "SYS_StrRep: new buffer"));
    if (!out) return fail(SYS_ERR_NO_MEMORY, nullptr);
    char* o = out;
    for (const char* i = str; *i;) {
        if (strncmp(i, what, wlen) == 0) {
            memcpy(o, with, rlen);
            o += rlen;
            i += wlen;
        } else {
            *o++ = *i++;
        }
    }
    *o = '\0';
    return out;
}

char* SYS_Str2Uri(const char* str, char* out) {
    if (!str || !*str || !out) return const_cast<char*>(str);
    static const char digits[] = "0123456789ABCDEF";
    char* o = out;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(str); *c; ++c) {
        if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '.') {
            *o++ = static_cast<char>(*c);
        } else {
            *o++ = '%';
            *o++ = digits[*c >> 4];
            *o++ = digits[*c & 15];
        }
    }
    *o = '\0';
    return out;
}

char* SYS_Uri2Str(const char* str, char* out) {
    if (!str || !*str || !out) return const_cast<char*>(str);
    char* o = out;
    for (const char* c = str; *c;) {
        // An escape is '%' and two hexadecimal digits (either case); a '%' without them, at the end
        // of the text included, is copied as it stands.
        if (*c == '%') {
            int hi = hexValue(c[1]);
            int lo = hi >= 0 ? hexValue(c[2]) : -1;
            if (hi >= 0 && lo >= 0) {
                *o++ = static_cast<char>(hi * 16 + lo);
                c += 3;
                continue;
            }
        }
        *o++ = *c++;
    }
    *o = '\0';
    return out;
}
