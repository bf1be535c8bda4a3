/*
 * Builds square grey-scale maps from integer hashing, so a name gives the same texels on each
 * call. makeProceduralTexture() picks a shading function by name and fill() runs it once per
 * texel. The shading functions mix hash(), for grain that changes from texel to texel, with
 * noise(), for softer patches.
 */
#include "platform/render/procedural_texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ape {
namespace {

constexpr int kSize = 128;

// A repeatable hash of a lattice point to [0, 1), wrapping every `period` cells so the
// texture tiles.
float hash(int x, int y, int period) {
  // The remainder keeps the sign of x, so the period is added and reduced again: with period 8, -1
  // becomes 7.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65536.0f;
}

// Smooth value noise with `cells` cells across the texture, tiling.
float noise(float u, float v, int cells) {
  float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // Smoothstep flattens the blend at cell borders, which would otherwise show as creases.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = hash(x0, y0, cells), b = hash(x0 + 1, y0, cells);
  float c = hash(x0, y0 + 1, cells), d = hash(x0 + 1, y0 + 1, cells);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

template <class F>
ProceduralTexture fill(float metres, F shade) {
  ProceduralTexture t;
  t.size = kSize;
  t.metres = metres;
  t.texels.resize(static_cast<std::size_t>(kSize) * kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      float u = (static_cast<float>(x) + 0.5f) / kSize, v = (static_cast<float>(y) + 0.5f) / kSize;
      // Clamping keeps the value inside a byte; a shade of 0.5 gives 127.5, which rounds to the
      // neutral 128.
      float value = std::clamp(shade(x, y, u, v), 0.0f, 1.0f);
      t.texels[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(std::lround(value * 255.0f));
    }
  }
  return t;
}

}  // namespace

ProceduralTexture makeProceduralTexture(std::string_view name) {
  if (name == "asphalt") {
    return fill(2.0f, [](int x, int y, float u, float v) {
      float grain = hash(x, y, kSize) - 0.5f;
      // The scaled, shifted coordinates pick another cell than the grain's, so stones do not
      // follow the grain.
      float stone = hash(x * 7 + 3, y * 5 + 1, kSize) > 0.97f ? 0.12f : 0.0f;
      return 0.5f + 0.14f * grain + 0.06f * (noise(u, v, 8) - 0.5f) + stone;
    });
  }
  if (name == "grass") {
    return fill(4.0f, [](int x, int y, float u, float v) {
      float patches = noise(u, v, 4) * 0.6f + noise(u, v, 16) * 0.4f - 0.5f;
      // Integer division gives up to three rows of a column the same hash, which stretches the
      // dark marks upwards.
      float blade = hash(x, y / 3, kSize) > 0.8f ? -0.08f : 0.0f;
      return 0.5f + 0.22f * patches + blade + 0.05f * (hash(x, y, kSize) - 0.5f);
    });
  }
  if (name == "concrete") {
    return fill(3.0f, [](int x, int y, float u, float v) {
      return 0.5f + 0.08f * (noise(u, v, 8) - 0.5f) + 0.05f * (hash(x, y, kSize) - 0.5f);
    });
  }
  return {};
}

}  // namespace ape
