#pragma once

#include "engine/platform/GlApi.h"

#include <string>
#include <string_view>

namespace engine::render::gl {

// Compiles a vertex and a fragment shader body, each after `header` (the version line of the
// GL in use unless told), and links them into a program. On failure: 0, and `error` says
// which step failed with the driver's log, after `what` ("2D shader did not link: ...").
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string_view what,
                   std::string& error, std::string_view header = platform::kGlslHeader);

} // namespace engine::render::gl
