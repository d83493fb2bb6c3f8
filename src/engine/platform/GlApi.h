#pragma once

// The GL the game draws with: OpenGL 3.3 core through libepoxy on the desktop, OpenGL ES 3.0
// (a browser's WebGL 2) through emscripten's headers on the web. The renderer uses only what
// both share; its shaders are written once and get the version header of the build's GL.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string_view>

namespace engine::platform {

struct GlFlavour {
    int major;
    int minor;
    bool es;
    const char* name; // for messages
};

// The first lines of every shader, before its body, for either language.
inline constexpr std::string_view kGlslCoreHeader = "#version 330 core\n";
inline constexpr std::string_view kGlslEsHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";

inline constexpr GlFlavour kGlCore33{3, 3, false, "OpenGL 3.3 core"};
inline constexpr GlFlavour kGlEs3{3, 0, true, "OpenGL ES 3.0"};

#if defined(__EMSCRIPTEN__)
inline constexpr GlFlavour kGl = kGlEs3;
inline constexpr std::string_view kGlslHeader = kGlslEsHeader;
// GLES has only the float form, which a 3.3 core driver need not have.
inline void ClearDepth(float depth) {
    glClearDepthf(depth);
}
#else
inline constexpr GlFlavour kGl = kGlCore33;
inline constexpr std::string_view kGlslHeader = kGlslCoreHeader;
inline void ClearDepth(float depth) {
    glClearDepth(depth);
}
#endif

} // namespace engine::platform
