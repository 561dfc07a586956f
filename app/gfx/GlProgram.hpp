#pragma once
// One linked GLSL program. Compile and link errors come back as text naming the stage, so a
// broken shader is reported instead of drawing nothing.
#include <string>

#include <epoxy/gl.h>

namespace fr {

class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // `vertex` and `fragment` are joined after the version line; false with `error` filled on failure.
    bool Build(const std::string& name, const std::string& vertex, const std::string& fragment,
               std::string& error);
    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    GLuint id() const { return id_; }

  private:
    GLuint id_ = 0;
};

}  // namespace fr
