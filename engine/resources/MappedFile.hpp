#pragma once
// A whole file's bytes, read-only: mapped into memory where the system can (only the pages that
// are read become resident, and they are shared with the file cache), read into memory where it
// cannot. Large files read in small scattered pieces, such as a font, cost far less this way.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

namespace fr {

class MappedFile {
  public:
    // Null when the file cannot be opened or is empty.
    static std::unique_ptr<MappedFile> Open(const std::filesystem::path& file);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // True when the bytes are a mapping of the file (false: a copy in memory).
    bool mapped() const { return mapped_; }

  private:
    MappedFile() = default;
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::vector<unsigned char> copy_;  // when the file could not be mapped
};

}  // namespace fr
