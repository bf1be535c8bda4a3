#pragma once
// DrivingHud: the on-screen driving controls and read-outs on their own canvas ("HUD"),
// bound to the driving camera's handlers: the forward and reverse pedals, the steering
// buttons, hand brake, nitro, view and reset buttons, the speed and gear texts, the
// tachometer needle and the nitro bar.

#include "platform/core/game_object.h"
#include "vehicle/vehicle_camera.h"

namespace ape {

// Creates the canvas and wires it to `camera`. Call inside a build scope.
GameObject* buildDrivingHud(VehicleCamera& camera);

// Height of the house banner's strip plus a margin, in canvas units: HUD elements on the
// banner's edge keep this far from it.
inline constexpr float kHudBannerClearance = 150.0f;
// The driving controls are dark and see-through, so their white captions read over the
// bright ground of the desert and the white fog as well as over the road.
inline constexpr Color kHudControl{0.08f, 0.08f, 0.1f, 0.4f};
// Whether data/ads.json puts the banner at the top edge (else it is at the bottom).
bool hudBannerAtTop();

}  // namespace ape
