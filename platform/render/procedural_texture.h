#pragma once
// Procedural textures: small tiling grey-scale detail maps made in code, named by a
// material's `texture` field. The mesh pass multiplies the material colour by the map,
// laid on the surface in world metres, so no mesh needs texture coordinates.
//
//   "asphalt"   fine grain with a few lighter stones, about 2 m a tile
//   "grass"     soft patches with short darker blades, about 4 m a tile
//   "concrete"  faint mottling, about 3 m a tile

#include <cstdint>
#include <string_view>
#include <vector>

namespace ape {

struct ProceduralTexture {
  int size = 0;                      // width and height in texels (a power of two)
  float metres = 1.0f;               // world size of one tile
  std::vector<std::uint8_t> texels;  // size * size, row by row; 128 means "as the colour"
};

// The named texture; empty `texels` for a name that is not one of the above.
ProceduralTexture makeProceduralTexture(std::string_view name);

}  // namespace ape
