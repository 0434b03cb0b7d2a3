// The one module binding: a record of function pointers declared from a module's X-macro list
// (X(return type, name, (parameters))), and one function that fills every pointer of it by name.
// Where the names come from is the caller's lookup: dlsym on a library it opened itself, Base's
// SYS_DlGetProc on a module Base loaded, a GL context's own lookup. The module headers declare
// their records with GLIDER_BINDING, so that no module signature is typed twice.
//
//   GLIDER_BINDING(gx_api_t, GX_FUNCTIONS)      // struct gx_api_t { int (*gxInit)(void); ... };
//   gx_api_t gx;
//   glider::BindResult r = glider::bind(&gx, [&](const char* n) { return SYS_DlGetProc(lib, n); });
//   if (!r) ... r.firstMissing names the first name the module does not export
#pragma once

#include <cstddef>
#include <type_traits>

namespace glider {

// What one binding found: how many names the module does not export, and the first of them.
// A missing name leaves its pointer empty; the caller decides whether that is an error.
struct BindResult {
    int missing = 0;
    const char* firstMissing = nullptr;
    explicit operator bool() const { return missing == 0; }
};

// One pointer of a record: the lookup's address for `name` (empty when there is none).
template <typename Fn, typename Lookup>
void bindOne(Fn** slot, const char* name, Lookup& lookup, BindResult* r) {
    void* address = lookup(name);
    *slot = reinterpret_cast<Fn*>(address);
    if (!address && r->missing++ == 0) r->firstMissing = name;
}

// Exported data is looked up the same way; the record holds the address of the variable.
template <typename T, typename Lookup>
void bindData(T** slot, const char* name, Lookup& lookup, BindResult* r) {
    void* address = lookup(name);
    *slot = static_cast<T*>(address);
    if (!address && r->missing++ == 0) r->firstMissing = name;
}

} // namespace glider

#define GLIDER_BINDING_FIELD(ret, name, params) ret(*name) params = nullptr;
#define GLIDER_BINDING_BIND(ret, name, params) glider::bindOne(&record->name, #name, lookup, &result);
#define GLIDER_BINDING_BIND_MISSING(ret, name, params)                                                       \
    if (!record->name) glider::bindOne(&record->name, #name, lookup, &result);
#define GLIDER_BINDING_DATA_FIELD(type, name, suffix) std::add_pointer_t<type suffix> name = nullptr;
#define GLIDER_BINDING_DATA_BIND(type, name, suffix) glider::bindData(&record->name, #name, lookup, &result);

// Declares `Record` with one pointer per function of LIST, glider::bind(Record*, lookup), which
// fills them in the list's order through lookup(name) -> void*, and glider::bindMissing(Record*,
// lookup), which looks up only the pointers that are still empty.
#define GLIDER_BINDING(Record, LIST)                                                                         \
    struct Record {                                                                                          \
        LIST(GLIDER_BINDING_FIELD)                                                                           \
    };                                                                                                       \
    namespace glider {                                                                                       \
    template <typename Lookup> BindResult bind(Record* record, Lookup&& lookup) {                            \
        BindResult result;                                                                                   \
        LIST(GLIDER_BINDING_BIND)                                                                            \
        return result;                                                                                       \
    }                                                                                                        \
    template <typename Lookup> BindResult bindMissing(Record* record, Lookup&& lookup) {                     \
        BindResult result;                                                                                   \
        LIST(GLIDER_BINDING_BIND_MISSING)                                                                    \
        return result;                                                                                       \
    }                                                                                                        \
    }

// The same for a list of exported variables, X(type, name, array suffix): the record holds the
// address of each (a pointer to the array for an array).
#define GLIDER_DATA_BINDING(Record, LIST)                                                                    \
    struct Record {                                                                                          \
        LIST(GLIDER_BINDING_DATA_FIELD)                                                                      \
    };                                                                                                       \
    namespace glider {                                                                                       \
    template <typename Lookup> BindResult bind(Record* record, Lookup&& lookup) {                            \
        BindResult result;                                                                                   \
        LIST(GLIDER_BINDING_DATA_BIND)                                                                       \
        return result;                                                                                       \
    }                                                                                                        \
    }
