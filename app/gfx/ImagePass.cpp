/*
 * Draws an offscreen texture over the viewport with one of two programs, built from the same
 * shaders and told apart by the CUT_OUT define. Init must succeed before Stretch or Overlay, which
 * both go through Draw. Draw leaves blending, depth test and face culling off and its program in
 * use, so whatever is drawn next must set the state it needs.
 */
#include "app/gfx/ImagePass.hpp"

#include "app/gfx/OffscreenTarget.hpp"
#include "app/gfx/Shaders.hpp"

namespace fr {

ImagePass::~ImagePass() {
    if (vertices_) glDeleteBuffers(1, &vertices_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool ImagePass::Init(std::string& error) {
    // The define goes in front of the fragment source, and Build puts the version line ahead of
    // both, as GLSL requires.
    if (!stretch_.Build("stretch", shaders::kImageVertex, shaders::kImageFragment, error) ||
        !overlay_.Build("overlay", shaders::kImageVertex,
                        std::string("#define CUT_OUT 1\n") + shaders::kImageFragment, error))
        return false;
    // Two triangles rather than one large one: the rasteriser's rectangle path takes a quad whose
    // halves share a diagonal.
    const float quad[] = {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, -1.0f};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertices_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array records this layout together with the buffer bound now, so Draw only has to
    // bind the vertex array.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return true;
}

void ImagePass::Stretch(const OffscreenTarget& target, int width, int height) const {
    Draw(stretch_, target, width, height);
}

void ImagePass::Overlay(const OffscreenTarget& target, int width, int height) const {
    Draw(overlay_, target, width, height);
}

void ImagePass::Draw(const GlProgram& program, const OffscreenTarget& target, int width, int height) const {
    // An empty target has no picture, and its size is the divisor below.
    if (target.width() <= 0 || target.height() <= 0) return;
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    program.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target.colour());
    glUniform1i(program.Uniform("uImage"), 0);
    // The share of the texture in use: 800 pixels of a target 1000 wide give 0.8, so texels beyond
    // that part are not stretched into view.
    glUniform2f(program.Uniform("uUvScale"), static_cast<float>(width) / static_cast<float>(target.width()),
                static_cast<float>(height) / static_cast<float>(target.height()));
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace fr
