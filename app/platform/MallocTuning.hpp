#pragma once
// The C library's allocator set for a game that keeps a steady working set and now and then
// handles a large short-lived buffer (a picture file, a decoded image, a frame read back).
//
// - Large blocks are always mapped on their own and handed back to the system when freed. By
//   default the allocator raises that threshold after every such free, so later pictures' buffers
//   land in the heap and stay resident after use.
// - Freed memory at the top of the heap is kept up to a few megabytes. With the default the heap
//   shrank and grew again about ten times a frame (the driver's per-frame buffers), and every
//   regrowth faulted its pages in afresh.
// - At most two heaps: by default every thread that allocates (the driver's raster threads, the
//   picture and sound workers, the loader) may get its own heap, whose freed memory no other
//   thread reuses.
//
// Called first thing in main, before any thread starts.
namespace fr {

class MallocTuning {
  public:
    static constexpr int kMmapThresholdBytes = 256 * 1024;
    static constexpr int kTrimThresholdBytes = 8 * 1024 * 1024;
    static constexpr int kArenaCount = 2;
    // True when the allocator took every setting (glibc); elsewhere nothing changes.
    static bool Apply();
};

}  // namespace fr
