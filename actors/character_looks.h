#pragma once
// CharacterLooks: the kinds of character on foot (civilian, soldier, ape: build and gait)
// and their looks (colours), read from data/characters.json. A missing or bad file falls
// back to built-in kinds and one look each, with a warning naming the file and value.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ape {

struct CharacterKind {
  float height = 1.75f;  // m, feet to crown
  float shoulderWidth = 0.42f;
  float armLength = 0.68f;
  float legLength = 0.85f;
  float hunch = 0;  // forward lean of the torso, degrees
  float headSize = 0.24f;
  float walkSwing = 28;  // leg swing either way, degrees
  float runSwing = 50;
  float walkPeriod = 1.0f;  // seconds per stride pair
  float runPeriod = 0.62f;
};

struct CharacterLook {
  std::string name;
  std::string kind;
  Color skin{0.85f, 0.67f, 0.5f, 1}, top{0.5f, 0.5f, 0.5f, 1}, legs{0.2f, 0.2f, 0.3f, 1};
  Color shoes{0.1f, 0.1f, 0.1f, 1};
  std::optional<Color> hair, helmet, pack;
};

class CharacterLooks {
 public:
  // Reads the file; faults are logged and built-in values used in their place.
  static CharacterLooks load(const std::filesystem::path& file);
  static CharacterLooks builtIn();

  const CharacterLook* find(const std::string& name) const;
  const CharacterKind& kind(const std::string& name) const;
  const std::vector<CharacterLook>& looks() const { return looks_; }
  // The looks of one kind, in file order.
  std::vector<const CharacterLook*> looksOf(const std::string& kind) const;

 private:
  std::map<std::string, CharacterKind> kinds_;
  std::vector<CharacterLook> looks_;
};

}  // namespace ape
