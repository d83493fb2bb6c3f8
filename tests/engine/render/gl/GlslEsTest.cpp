// Every shader body compiles and links after either version header: GLSL 3.30 core (the
// desktop) and GLSL ES 3.00 (a browser's WebGL 2), whose compiler is the stricter one. The
// ES programs are checked here on the desktop, in an ES 3.0 context of the offscreen driver.
#include "engine/platform/GlApi.h"
#include "engine/platform/Window.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlShaders.h"

#include <gtest/gtest.h>
#include <string>

namespace engine::render::gl {
namespace {

struct Dialect {
    WindowDef::Gl context;
    std::string_view header;
    bool es; // GL_VERSION starts "OpenGL ES 3" (a core context may be any version from 3.3)
};

TEST(GlslHeaders, EveryProgramLinksInBothDialects) {
    const Dialect dialects[] = {
        {WindowDef::Gl::Native, platform::kGlslHeader, platform::kGl.es},
        {WindowDef::Gl::Es3, platform::kGlslEsHeader, true},
    };
    for (const auto& d : dialects) {
        WindowDef def;
        def.mode = WindowDef::Mode::Offscreen;
        def.size = {16, 16};
        def.gl = d.context;
        std::string error;
        const auto window = Window::Open(def, error);
        ASSERT_TRUE(window) << error;
        const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        EXPECT_EQ(version.starts_with("OpenGL ES 3"), d.es) << version;
        for (const auto& p : shaders::kPrograms) {
            const GLuint program = LinkProgram(p.vertex, p.fragment, p.name, error, d.header);
            EXPECT_NE(program, 0u) << d.header << error;
            glDeleteProgram(program);
        }
    }
}

} // namespace
} // namespace engine::render::gl
