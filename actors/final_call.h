#pragma once
// The arrival call of the player's vehicle (level complete after 7 s, fades, the vehicle
// frozen, the arrow hidden), made by a soldier standing in the final destination. The
// vehicle's gameplay class provides Final_Call(); until a build has it, the call is logged
// instead of made, so the soldiers build against the class as it is.

#include "platform/core/log.h"

namespace ape::actors {

template <class Player>
void finalCall(Player& player) {
  if constexpr (requires { player.Final_Call(); }) {
    player.Final_Call();
  } else {
    static bool warned = false;
    if (!warned)
      Log::warn("the player's vehicle has no arrival call yet; the soldier's is dropped");
    warned = true;
  }
}

}  // namespace ape::actors
