// The web program's entry: the page calls main once the packed files are in place (at once for a
// still, after the viewer's click for play, so that the browser lets the music sound).
#include <emscripten.h>

#include "web/web_show.h"

int main() {
    const WebQuery query = WebQueryOfPage();
    if (!WebShowStart(query)) return 1;
    if (query.still)
        WebShowStill(query.startMs);
    else
        WebShowPlay(query.startMs);
    // The page takes any other end of the program for a failure.
    EM_ASM({ Module.gliderMainReturned = true; });
    return 0;
}
