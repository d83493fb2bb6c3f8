/*
 * Builds a GL program from two shader sources. LinkProgram runs Compile for each stage, and each
 * failing step writes the driver's log to `error`, deletes what was created so far and returns 0;
 * on success `error` stays untouched.
 */
#include "engine/render/gl/GlProgram.h"

namespace engine::render::gl {
namespace {

GLuint Compile(GLenum type, std::string_view header, const char* source, std::string_view what,
               std::string& error) {
    const GLuint s = glCreateShader(type);
    const GLchar* parts[] = {header.data(), source};
    // The header is a string_view and need not end in a zero, so its length is passed; -1 tells GL
    // that the source does.
    const GLint lengths[] = {GLint(header.size()), -1};
    glShaderSource(s, 2, parts, lengths);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to 1023 characters and the closing zero.
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(what) + " did not compile: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string_view what,
                   std::string& error, std::string_view header) {
    const GLuint v = Compile(GL_VERTEX_SHADER, header, vertexSource, what, error);
    if (!v)
        return 0;
    const GLuint f = Compile(GL_FRAGMENT_SHADER, header, fragmentSource, what, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL keeps an attached shader until its program is deleted, so from here on the program is all
    // the caller has to free.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string(what) + " did not link: " + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

} // namespace engine::render::gl
