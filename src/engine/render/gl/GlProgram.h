#pragma once

#include <epoxy/gl.h>
#include <string>
#include <string_view>

namespace engine::render::gl {

// Compiles a vertex and a fragment shader and links them into a program. On failure: 0, and
// `error` says which step failed with the driver's log, after `what` ("2D shader did not link: ...").
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string_view what,
                   std::string& error);

} // namespace engine::render::gl
