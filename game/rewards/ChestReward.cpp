/*
 * Gives each reward kind its fixed report name; a value outside the enum falls back to "gold".
 */
#include "game/rewards/ChestReward.hpp"

namespace fr {

std::string_view ChestRewardKindText(ChestRewardKind kind) {
    switch (kind) {
        case ChestRewardKind::gold:
            return "gold";
        case ChestRewardKind::diamond:
            return "diamond";
        case ChestRewardKind::skin_id:
            return "skin_id";
    }
    return "gold";
}

}  // namespace fr
