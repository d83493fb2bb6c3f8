#pragma once

namespace engine::platform {

// SDL and the libraries it loads write their complaints straight to standard error: on a
// machine without a sound card ALSA prints eight lines of configuration errors before the
// game can say that it plays silent, and the Wayland client one about XDG_RUNTIME_DIR when
// there is no display. The game says in its own words what it does about each, so these go
// to the development log instead (SDL's log, ALSA's and the Wayland client's error
// handlers). The libraries are looked up at run time; one that is not installed has nothing
// to say. Called before SDL starts a subsystem; once is enough, later calls do nothing.
void RouteLibraryNoiseToLog();

} // namespace engine::platform
