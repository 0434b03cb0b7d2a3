// Doubly linked lists of untyped items. A list is named by its first node; an empty list is an
// empty pointer. Nodes are tracked blocks; the items themselves belong to the caller and are never
// released here. On a failure the caller's list stays as it was (the result is then empty and must
// not replace the list).
#include "internal.h"

namespace {

SYS_List_t* newNode(void* data, const char* info) {
    auto* n = static_cast<SYS_List_t*>(SYS_MemGet(sizeof(SYS_List_t), info));
    if (!n) return fail(SYS_ERR_NO_MEMORY, nullptr);
    n->data = data;
    n->prev = n->next = nullptr;
    return n;
}

} // namespace

SYS_List_t* SYS_ListAddFirst(SYS_List_t* list, void* data) {
    errClear();
    if (!data) return fail(SYS_ERR_ARGUMENT, nullptr);
    SYS_List_t* n = newNode(data, "SYS_ListAddFirst");
    if (!n) return nullptr;
    n->next = list;
    if (list) list->prev = n;
    return n;
}

SYS_List_t* SYS_ListAddLast(SYS_List_t* list, void* data) {
    errClear();
    if (!data) return fail(SYS_ERR_ARGUMENT, nullptr);
    SYS_List_t* n = newNode(data, "SYS_ListAddLast");
    if (!n) return nullptr;
    if (!list) return n;
    SYS_List_t* last = list;
    while (last->next)
        last = last->next;
    last->next = n;
    n->prev = last;
    return list;
}

SYS_List_t* SYS_ListDelItem(SYS_List_t* list, void* data) {
    errClear();
    if (!list || !data) return fail(SYS_ERR_ARGUMENT, nullptr);
    for (SYS_List_t* n = list; n; n = n->next) {
        if (n->data != data) continue;
        if (n->prev)
            n->prev->next = n->next;
        else
            list = n->next;
        if (n->next) n->next->prev = n->prev;
        SYS_MemFree(&n);
        return list;
    }
    return list;
}

int SYS_ListRemove(SYS_List_t* list) {
    errClear();
    if (!list) return fail(SYS_ERR_ARGUMENT, -1);
    while (list) {
        SYS_List_t* next = list->next;
        SYS_MemFree(&list);
        list = next;
    }
    return 0;
}
