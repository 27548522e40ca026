#pragma once

// What the game reads of "items.info" for the draws of a turn. The match's
// draw and the load rules read through this reader, so that what the rules
// accept is what the match plays.

#include "game/level/data_findings.h"

namespace vo {

// Most item draws a turn makes. Each item drawn is placed on the level clear
// of every other body, and the level has room for only so many: with
// "frequency" 1, on the first turn of a match of two slobs and two mines,
// the placement found no free spot from the 54th to the 74th draw on (level
// seeds 0 to 47), and each item after that lies on top of another body. The
// time a turn takes is no bound below that: 150 draws of items take under
// 10 ms, a draw that gives nothing a few microseconds; 1000 items take 75 ms
// and every later step about 95 ms.
constexpr int kMaxItemDraws = 50;

// The number of draws of a turn: "maxInitialThrows" at the first turn of a
// match, "maxThrowsPerRound" at every later one (default 1, at most
// kMaxItemDraws); none at all while "frequency" is not above 0, since no
// draw can then give an item. 0 or less draws nothing.
int ReadItemDraws(DescReader const& items, bool first_turn);

}  // namespace vo
