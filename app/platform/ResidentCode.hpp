#pragma once
// Lets go of code pages the process has mapped but no longer runs.
//
// A software rasteriser's shader compiler is a library of about a hundred megabytes. Opening it
// runs constructors spread all through it, and each compile runs another large part; the kernel
// maps every page it touches plus the neighbours already in the page cache, so half of it stays
// counted in this process's resident memory for good, though after the shaders are built it does
// not run again. Release() drops this process's mappings of unmodified code and read-only data
// pages of files (the program's and its libraries'): they stay in the system's page cache, and a page that
// runs again is mapped again on its first use, at the cost of a minor fault. Only segments the loader never
// writes are dropped: no object with text relocations, nothing writable or made read-only after
// relocation. (A debugger's breakpoints in a dropped page are lost with it.)
#include <cstddef>

namespace fr {

class ResidentCode {
  public:
    // The bytes of mappings let go (resident or not); 0 where the system has no such call.
    static std::size_t Release();
};

}  // namespace fr
