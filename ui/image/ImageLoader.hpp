#pragma once
// Runs one image job to its result. Blocks on the disk and the decoder: the worker thread's side.
#include "ui/image/ImageJob.hpp"

namespace fr {

class ImageLoader {
  public:
    static ImageResult Run(const ImageJob& job);
};

}  // namespace fr
