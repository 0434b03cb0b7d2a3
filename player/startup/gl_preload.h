// The GL driver's libraries loaded ahead, on a helper thread, while Base starts: Base measures the
// processor for a quarter of a second, asleep, and on a machine without a GPU, Mesa's software
// driver (with LLVM) takes about a tenth of a second to load when the window opens. Only that
// driver is loaded ahead, and only where the machine has no GPU render node or asks for software
// rendering; elsewhere nothing is done. A failure only means the window loads it as before.
#pragma once

// Starts the helper thread (once).
void GLPreloadDriverStart();
// Waits for it; called before the window opens, and safe to call when nothing was started.
void GLPreloadDriverJoin();
