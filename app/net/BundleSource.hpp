#pragma once
// What the designers' bundle server hands out: a finished bundle file's bytes, or a bundle built
// from a folder of table files at every request so an edit shows in the game at once.
#include <filesystem>
#include <string>

namespace fr {

struct BundleBytes {
    bool ok = false;
    std::string bytes;
    std::string error;  // what went wrong and where, when !ok
};

class BundleSource {
  public:
    explicit BundleSource(std::filesystem::path source) : source_(std::move(source)) {}

    const std::filesystem::path& path() const { return source_; }
    // Reads the file, or builds the bundle from the folder, as it is right now.
    BundleBytes Load() const;

    // The folder's table files as one bundle: {"<file stem>": <file contents>, …} for every
    // *.json directly inside it. The single place to switch to the catalogue's own bundle writer.
    static BundleBytes BuildFromDirectory(const std::filesystem::path& dir);
    static BundleBytes ReadFile(const std::filesystem::path& file);

  private:
    std::filesystem::path source_;
};

}  // namespace fr
