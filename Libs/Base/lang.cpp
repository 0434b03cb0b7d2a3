// Language phrases. (Being completed.)
#include "internal.h"

SYS_List_t* SYS_LangSetFile(const char*) { errClear(); return nullptr; }
const char* SYS_LangGetPhrase(SYS_List_t*, const char* name) { errClear(); return name; }
int SYS_LangDestroy(SYS_List_t*) { errClear(); return 0; }
