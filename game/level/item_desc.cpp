/*
 * Counts a turn's item draws; a "frequency" that is not above 0, NaN included, gives none.
 */
#include "game/level/item_desc.h"

namespace vo {

int ReadItemDraws(DescReader const& items, bool first_turn) {
    if (!(items.value<float>("frequency", 0.0f) > 0.0f)) return 0;
    const char* key = first_turn ? "maxInitialThrows" : "maxThrowsPerRound";
    return items.at_most(key, items.value<int>(key, 1), kMaxItemDraws);
}

}  // namespace vo
