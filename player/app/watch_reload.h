// Live reload of the show's files while it plays: a project, a scene, an interface, a texture or
// the music loaded again from its file. Each first loads the new version aside; only when that
// succeeds does it replace the old one, so a file that no longer loads leaves the last good
// version in place, and nothing the file does not feed is touched. Main thread, current GL context.
#pragma once

#include <cstdint>
#include <string>

#include "kap/kap_format.h"

enum class ReloadResult {
    Reloaded,
    NotUsed, // the show does not use the file: nothing to do
    Failed,  // the new version does not load: *message holds the loader's reason
};

// Project k (0..2) from its file, with the scenes and interfaces it names (new scenes loaded,
// known ones shared from the scene cache).
ReloadResult ReloadProject(int k, std::string* message);
// The same from the project's text twin (data\partN.kap.toml, kap/kap_text.h), read as the text
// tools read it; a text that does not read fails with the reader's file, line and column.
ReloadResult ReloadProjectText(int k, std::string* message);
// Project k from a document already read and checked (`source` names it in messages), with the
// scenes and interfaces it names; the same checks first, so that a document that would not load
// leaves the project as it was.
ReloadResult ReloadProjectFrom(int k, const KapFile& parsed, const std::string& source, std::string* message);
// The scene file data\<name>: the scene cache's record and every project's copy of it.
ReloadResult ReloadScene(const std::string& name, std::string* message);
// The interface file data\<name> in every project that lists it, and the blur interfaces.
ReloadResult ReloadInterface(const std::string& name, std::string* message);
// Every cached texture whose file name is `name`.
ReloadResult ReloadTexture(const std::string& name, std::string* message);
// The music data/music.ogg, played on from `showTime`.
ReloadResult ReloadMusic(uint32_t showTime, std::string* message);
