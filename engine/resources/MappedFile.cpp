/*
 * Opens a regular file as one read-only block of bytes. Where the system has mmap it maps the
 * file; if that is absent or fails, it reads the bytes into copy_ instead. Either way data_ and
 * size_ describe the block, and mapped_ tells the destructor which kind it is.
 */
#include "engine/resources/MappedFile.hpp"

#include <cstdint>
#include <fstream>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define FR_HAS_MMAP 1
#endif

namespace fr {

std::unique_ptr<MappedFile> MappedFile::Open(const std::filesystem::path& file) {
    // A folder opens as a stream too, and reports a nonsense size.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    std::unique_ptr<MappedFile> result(new MappedFile());
#if defined(FR_HAS_MMAP)
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat info {};
        void* mapping = MAP_FAILED;
        // Checked again on the open descriptor, whose size is the one to map. An empty file is
        // left out because mmap refuses a length of zero.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
            mapping = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);  // the mapping keeps the file
        if (mapping != MAP_FAILED) {
            result->data_ = static_cast<const unsigned char*>(mapping);
            result->size_ = static_cast<size_t>(info.st_size);
            result->mapped_ = true;
            return result;
        }
    }
#endif
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1, so this test covers both errors and empty files.
    if (size <= 0 || static_cast<std::uintmax_t>(size) != std::filesystem::file_size(file, ec))
        return nullptr;
    result->copy_.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(result->copy_.data()), size)) return nullptr;
    result->data_ = result->copy_.data();
    result->size_ = result->copy_.size();
    return result;
}

MappedFile::~MappedFile() {
#if defined(FR_HAS_MMAP)
    // Only a mapping needs releasing by hand; copy_ frees itself.
    if (mapped_) ::munmap(const_cast<unsigned char*>(data_), size_);
#endif
}

}  // namespace fr
