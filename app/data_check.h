#pragma once
// DataCheck: validates every data file the game reads (--check-data), printing one line per
// file and every fault with its file and JSON path.

#include <ostream>

namespace ape {

// Returns 0 when every file is sound, 1 otherwise.
int checkData(std::ostream& out);

}  // namespace ape
