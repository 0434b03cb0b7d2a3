// Operating-system description. (Being completed.)
#include "internal.h"

int SYS_DetectSystem(void) { errClear(); return 0; }
void SYS_RemoveDatas(void) {}
char* SYS_GetString(int) { errClear(); return nullptr; }
