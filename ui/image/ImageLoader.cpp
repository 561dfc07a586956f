/*
 * Turns a job into a result that carries the job's source name, by which the cache finds the entry
 * again. Run() picks one of three ways to get the bytes, and all three end in Decoded(), so every
 * picture passes the same decoder checks. A bad cached copy counts as a miss rather than a
 * failure, which sends the cache on to a download.
 */
#include "ui/image/ImageLoader.hpp"

#include <system_error>

#include "ui/image/ImageFiles.hpp"
#include "ui/image/PngDecoder.hpp"

namespace fr {
namespace {

ImageResult Failed(const ImageJob& job, std::string error) {
    ImageResult result;
    result.source = job.source;
    result.outcome = ImageOutcome::failed;
    result.error = std::move(error);
    return result;
}

ImageResult Decoded(const ImageJob& job, std::string_view bytes) {
    ImageResult result;
    result.source = job.source;
    // Failed() builds a new result, so nothing the decoder may have left in the image is passed
    // on.
    if (!PngDecoder::Decode(bytes, result.image, result.error)) return Failed(job, result.error);
    result.outcome = ImageOutcome::ready;
    return result;
}

ImageResult FromFile(const ImageJob& job) {
    std::filesystem::path full;
    std::string bytes, error;
    if (!ImageFiles::Resolve(job.root, job.path, full, error)) return Failed(job, error);
    if (!ImageFiles::ReadRegularFile(full, PngDecoder::kMaxBytes, bytes, error)) return Failed(job, error);
    return Decoded(job, bytes);
}

ImageResult FromCache(const ImageJob& job) {
    const std::filesystem::path path = job.cacheFolder / job.cacheName;
    std::error_code ec;
    ImageResult miss;
    miss.source = job.source;
    miss.outcome = ImageOutcome::notCached;
    // An error while looking also counts as absent, and an ordinary miss carries no warning, so it
    // logs nothing.
    if (!std::filesystem::exists(path, ec)) return miss;
    std::string bytes, error;
    if (ImageFiles::ReadRegularFile(path, PngDecoder::kMaxBytes, bytes, error)) {
        ImageResult result = Decoded(job, bytes);
        if (result.outcome == ImageOutcome::ready) return result;
        error = result.error;
    }
    // A damaged copy is dropped and the picture downloaded again.
    std::filesystem::remove(path, ec);
    // The error comes from the read or from the decoder, whichever refused the copy.
    miss.warning = "cached copy dropped (" + error + ")";
    return miss;
}

ImageResult FromDownload(const ImageJob& job) {
    ImageResult result = Decoded(job, job.bytes);
    // Bytes that do not decode are never written to the cache folder. A failed write only adds a
    // warning, since the picture itself can still be shown.
    if (result.outcome != ImageOutcome::ready) return result;
    std::string error;
    if (!ImageFiles::WriteAtomically(job.cacheFolder, job.cacheName, job.bytes, error))
        result.warning = "not cached on disk (" + error + ")";
    return result;
}

}  // namespace

ImageResult ImageLoader::Run(const ImageJob& job) {
    switch (job.kind) {
        case ImageJobKind::file:
            return FromFile(job);
        case ImageJobKind::cached:
            return FromCache(job);
        case ImageJobKind::downloaded:
            return FromDownload(job);
    }
    // Reached only if kind holds a value outside the enum.
    return Failed(job, "unknown job");
}

}  // namespace fr
