#pragma once
// How one object pool grows, caps and shrinks.

namespace fr {

struct PoolSettings {
    int preloadAmount = 0;        // instances made when the pool is created
    bool limitInstances = false;  // cap the total number of instances at limitAmount
    int limitAmount = 100;
    bool limitFIFO = false;      // at the cap, recycle the oldest spawned instance instead of failing
    bool cullDespawned = false;  // destroy surplus despawned instances over time
    int cullAbove = 50;          // keep at least this many instances in total
    float cullDelay = 60.0f;     // seconds a surplus must last before a cull pass
    int cullMaxPerPass = 5;      // instances destroyed per pass (0: no limit)
};

}  // namespace fr
