// A small complete show for the player's tests and benchmarks: the three blur interfaces, three
// projects that clear the picture to their own colours over 0..124000 ms, and one second of music.
#pragma once

#include <string>

// Writes the show's data folder below `dir`. False with a reason in *why when a file cannot be
// written (or when the build has no Ogg Vorbis writer for the music).
bool writeSmallShow(const std::string& dir, std::string* why);
// The small show started in this process as the player starts it: a new runtime folder named by
// `tag` with the built Base, GX and IM, Base bound from it, the GL and image units, a hidden window
// of width x height and the show loaded. False with a reason in *why.
bool startSmallShowHidden(const char* tag, int width, int height, std::string* why);
