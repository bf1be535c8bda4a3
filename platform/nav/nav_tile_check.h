#pragma once
// checkNavTile: whether bytes read from a file are a Detour tile of the kind the game builds,
// before Detour sees them. Detour trusts its input: it lays its arrays over the data by the
// counts in the tile's header and follows every index inside without a check, so one changed
// count or index in a file is a write outside the data. Every count is checked against the
// data's size and against limits the game's own build never exceeds (one tile, no off-mesh
// connections), and every index against the array it points into.

#include <cstddef>
#include <optional>
#include <string>

namespace ape {

// Nothing when `data` is a sound tile, else what is wrong with it.
std::optional<std::string> checkNavTile(const unsigned char* data, std::size_t size);

}  // namespace ape
