#pragma once
// What the player's landing looked like, handed to the landing event (the debug readout shows it).

namespace fr {

struct LandInfo {
    float LandAngel = 0;  // landing misalignment in degrees, 0-180
    float DashFuel = 0;   // dash fuel at the moment of landing
};

}  // namespace fr
