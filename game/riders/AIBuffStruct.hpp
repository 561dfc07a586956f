#pragma once
// A timed speed bonus handed to a computer rider. Collected, never applied: kept for the record.
namespace fr {

struct AIBuffStruct {
    float speed = 0;
    float avalidTime = 0;
};

}  // namespace fr
