#pragma once
// DataCheck: validates every data file the game reads (--check-data), printing one line per
// file and every fault with its file and JSON path. The game runs the same check before it
// starts and refuses to start on a fault, printing the same lines.

#include <ostream>

namespace ape {

class DataRule;

// Returns 0 when every file is sound, 1 otherwise. With `faultsOnly` only the faults and
// their count are written (the check the game runs before it starts).
int checkData(std::ostream& out, bool faultsOnly = false);

// The rules of data/ads.json as a whole: its two sections and nothing else.
const DataRule& adsFileRules();

}  // namespace ape
