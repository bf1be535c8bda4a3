#pragma once
// The state of a run as one JSON object, for looking into a run from outside (the
// --dump-state flag and the script line "dump FILE"): the scene, mode and level, tasks
// done and total, the active task, health, time left, whether the level is won, lost or
// running, which panels show, the run state, the saved cash, score, unlock counts and
// stars, and the truck's position and speed. docs/level-format.md lists the fields.

#include <filesystem>
#include <string>

namespace ape {

// The state of the current runtime as JSON text.
std::string stateDump();
// Writes stateDump() to `file`; false (after logging why) when it cannot be written.
bool writeStateDump(const std::filesystem::path& file);

}  // namespace ape
