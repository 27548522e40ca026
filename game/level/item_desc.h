#pragma once

// What the game reads of "items.info" for the draws of a turn. The match's
// draw and the load rules read through this reader, so that what the rules
// accept is what the match plays.

#include "game/level/data_findings.h"

namespace vo {

// Most item draws a turn makes: each drawn item is placed and announced on
// its own, so more would hold up every turn.
constexpr int kMaxItemDraws = 20;

// The number of draws of a turn: "maxInitialThrows" at the first turn of a
// match, "maxThrowsPerRound" at every later one (default 1, at most
// kMaxItemDraws); none at all while "frequency" is not above 0, since no
// draw can then give an item. 0 or less draws nothing.
int ReadItemDraws(DescReader const& items, bool first_turn);

}  // namespace vo
