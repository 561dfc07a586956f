#include "app/gfx/OffscreenTarget.hpp"

#include <algorithm>

namespace fr {

namespace {

#ifdef __EMSCRIPTEN__
constexpr GLenum kLayout = GL_RGBA;
#else
// Blue first, like the window, so putting the image on the window needs no reordering of its bytes;
// the unsized format lets the driver keep the layout it is given.
constexpr GLenum kLayout = GL_BGRA;
#endif

// Far beyond any window this game opens; a larger ask is a fault, not a size to allocate.
constexpr int kMaxSide = 8192;
constexpr int kGrowStep = 64;

int RoundUp(int value) {
    return (value + kGrowStep - 1) / kGrowStep * kGrowStep;
}

}  // namespace

OffscreenTarget::~OffscreenTarget() {
    Release();
}

void OffscreenTarget::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);  // only ever its own
    fbo_ = colour_ = depth_ = 0;
    width_ = height_ = depthWidth_ = depthHeight_ = 0;
}

bool OffscreenTarget::Begin(int width, int height, bool exact) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    if (exact && (width != width_ || height != height_)) {
        Allocate(width, height);
    } else if (!exact && (width > width_ || height > height_)) {
        Allocate(std::min(kMaxSide, std::max(width_, RoundUp(width))),
                 std::min(kMaxSide, std::max(height_, RoundUp(height))));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width, height);
    return true;
}

GLuint OffscreenTarget::FitDepth(int width, int height) {
    if (!depth_) glGenRenderbuffers(1, &depth_);
    if (width != depthWidth_ || height != depthHeight_) {
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        depthWidth_ = width;
        depthHeight_ = height;
    }
    return depth_;
}

void OffscreenTarget::Allocate(int width, int height) {
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &colour_);
    }
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, kLayout, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    const GLuint depth = depthFrom_ ? depthFrom_->FitDepth(width, height) : FitDepth(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    width_ = width;
    height_ = height;
}

}  // namespace fr
