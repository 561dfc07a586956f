/*
 * Turns a vertex and a fragment source into a linked program. Build compiles each stage through
 * Compile, links them and deletes the stage objects, so that only the program's id is kept, owned
 * by the object and deleted with it. Driver messages travel back through `error`, prefixed with
 * the stage and the program's name. A current GL context is needed throughout, for the destructor
 * too.
 */
#include "app/gfx/GlProgram.hpp"

#include <vector>

namespace fr {
namespace {

#ifdef __EMSCRIPTEN__
// WebGL 2: the same shaders in GLSL ES 3.00, which has no default float precision in fragments.
constexpr const char* kVersion =
    "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
#else
// GLSL wants the version directive ahead of all other code, so the sources passed to Build must
// not carry their own.
constexpr const char* kVersion = "#version 330 core\n";
#endif

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the closing zero and is 0 when there is no log; one zero byte
    // is kept regardless, so the result is then an empty string.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

// Returns a shader object the caller must delete, or 0 with the log in `error`.
GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const std::string full = kVersion + source;
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    // glCompileShader returns nothing, so success has to be asked for.
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const std::string& name, const std::string& vertex, const std::string& fragment,
                      std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) {
        error = name + ": " + error;
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        // The vertex shader did compile and would leak on this early return.
        glDeleteShader(vs);
        error = name + ": " + error;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Shaders still attached to a program live on with it: detached, deleting them frees their
    // compiled code now.
    glDetachShader(id_, vs);
    glDetachShader(id_, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = name + ": link: " + InfoLog(id_, true);
        glDeleteProgram(id_);
        // Back to 0, or the destructor would delete the same id again.
        id_ = 0;
        return false;
    }
    return true;
}

}  // namespace fr
