// Loading the image module through Base, as the player does.
#include "im_api.h"

#include <unistd.h>

bool imStart(ImApi* api, const std::vector<std::string>& options, std::string* why) {
    if (!baseStart(&api->base, options, why)) return false;
    api->im = api->base.SYS_DlOpen("IM");
    if (!api->im) {
        *why = "SYS_DlOpen(\"IM\") failed";
        return false;
    }
    // Binding happens in two passes because functions and variables lie in separate records; this
    // lookup serves both.
    auto fromIM = [api](const char* name) { return api->base.SYS_DlGetProc(api->im, name); };
    glider::BindResult functions = glider::bind(static_cast<tx_api_t*>(api), fromIM);
    glider::BindResult data = glider::bind(static_cast<tx_data_t*>(api), fromIM);
    // Both passes have run by now, so when each lacks a name the message gives the missing
    // function.
    if (!functions || !data) {
        *why = std::string("IM does not export ") + (functions ? data.firstMissing : functions.firstMissing);
        return false;
    }
    if (api->txInit(nullptr) != 0) {
        *why = "txInit failed";
        return false;
    }
    return true;
}

std::string enterModulesFolder(const char* tag) {
    std::string dir = makeTempDir(tag, true);
    // The link name is relative, so it lands in the folder makeTempDir has just made current.
    if (dir.empty() || symlink((std::string(GLIDER_SHOW_DIR) + "/Modules").c_str(), "Modules") != 0)
        return {};
    return dir;
}
