#pragma once
// `flipride sim`: plays whole races headless with the bot and prints one line per race and a
// summary, so designers can see how a stage plays and tests can replay a seed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/CommonOptions.hpp"

namespace fr {

struct SimArgs {
    int races = 1;
    std::optional<unsigned long long> seed;  // default: the common --seed, else 1
    std::optional<int> stage;
    float skill = 1.0f;
    bool json = false;
    bool tutorial = false;
    std::string revive = "accept";  // accept | free | decline
    bool videoFails = false;        // rewarded videos for paid revives do not complete
    int days = 0;                   // game days to play; 0 keeps every race on one day
    int racesPerDay = 5;            // races in each game day
    std::vector<int> equip;         // item ids owned and worn before the first race
    bool stay = false;              // every race on the starting stage (its progress set back)
    // A player's headless race: today's date and a fresh seed instead of a replayable run.
    bool playerRun = false;
};

// Returns the exit code: 0 done, 1 a race could not end or the profile could not be saved,
// 2 unusable arguments.
int RunSimCommand(const SimArgs& args, const CommonOptions& common);

}  // namespace fr
