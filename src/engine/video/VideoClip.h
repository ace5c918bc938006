#pragma once
// A video clip: a name to show in logs and the dump, and the Ogg Theora file that holds it. The
// file is opened only when a player plays the clip, so a list of clips costs nothing until then.

#include <string>

namespace engine::video {

struct VideoClip {
    std::string name;  ///< for log lines and the state dump
    std::string path;  ///< the .ogv file
};

}  // namespace engine::video
