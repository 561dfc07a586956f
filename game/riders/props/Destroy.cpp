/*
 * Update starts the timer itself if Start has not run, and deactivates the node a single time
 * after the wait.
 */
#include "game/riders/props/Destroy.hpp"

#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"

namespace fr {

void Destroy::Start() {
    if (started_) return;
    started_ = true;
    startTime_ = clock_.time();
}

void Destroy::Update() {
    if (!started_) Start();
    if (done_ || clock_.time() - startTime_ < WaitTime) return;
    done_ = true;
    self_.SetActive(false);
}

}  // namespace fr
