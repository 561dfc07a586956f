#pragma once
// What the pages at a race's end share: the race, the profile, the settlement rules, videos,
// analytics, and the counters the credited icons fly to.
namespace fr {

class FEventSDK;
class FlyingIcons;
class GameConfig;
class GameData;
class Random;
class RaceScene;
class RewardedVideos;
class Settlement;
class TopBarPage;

struct RaceEndServices {
    RaceScene& race;
    GameData& data;
    GameConfig& config;
    Random& random;
    FEventSDK& analytics;
    Settlement& settlement;
    RewardedVideos& videos;
    FlyingIcons& icons;
    TopBarPage& counters;
};

}  // namespace fr
