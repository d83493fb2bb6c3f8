#pragma once

#include <string>

namespace engine {

// A sound asset: a name the designers give it and the file it is loaded from. Back ends
// load the file lazily (the recording back end never does).
struct AudioClip {
    std::string name;
    std::string path;
};

} // namespace engine
