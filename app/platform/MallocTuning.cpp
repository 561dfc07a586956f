#include "app/platform/MallocTuning.hpp"

#include <cstdlib>  // defines __GLIBC__ on the C library that has these settings

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fr {

bool MallocTuning::Apply() {
#if defined(__GLIBC__)
    const bool mapped = mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes) == 1;
    const bool trimmed = mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes) == 1;
    const bool arenas = mallopt(M_ARENA_MAX, kArenaCount) == 1;
    return mapped && trimmed && arenas;
#else
    return false;
#endif
}

}  // namespace fr
