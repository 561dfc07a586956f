#pragma once
// Puts an offscreen image on the bound framebuffer with one quad over the current viewport:
// stretched (the scene, drawn smaller than the window on low-end settings) or cut out over the
// widgets below it (a widget's 3D preview).
#include <string>

#include <epoxy/gl.h>

#include "app/gfx/GlProgram.hpp"

namespace fr {

class OffscreenTarget;

class ImagePass {
  public:
    ImagePass() = default;
    ~ImagePass();
    ImagePass(const ImagePass&) = delete;
    ImagePass& operator=(const ImagePass&) = delete;

    bool Init(std::string& error);
    // The bottom-left `width` x `height` of `target`'s image, filtered, over the whole viewport.
    void Stretch(const OffscreenTarget& target, int width, int height) const;
    // The same part at its own size: opaque where something was drawn, see-through where the image
    // was cleared to alpha 0.
    void Overlay(const OffscreenTarget& target, int width, int height) const;

  private:
    void Draw(const GlProgram& program, const OffscreenTarget& target, int width, int height) const;

    GlProgram stretch_, overlay_;
    GLuint vao_ = 0, vertices_ = 0;
};

}  // namespace fr
