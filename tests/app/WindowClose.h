#pragma once

#include <string>

// What a window manager sends when the player clicks the close button: WM_DELETE_WINDOW to
// `window` on the X server `display`. False when the server cannot be reached.
bool SendWindowClose(const std::string& display, unsigned long window);
