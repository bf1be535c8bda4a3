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

// The controls' look is the theme's "hudControl" and "hudPedal" buttons: dark and
// see-through, so their white captions read over the bright ground of the desert and the
// white fog as well as over the road. HUD elements on the house banner's edge keep the
// theme's "bannerClearance" from it (the strip's height plus a margin).
// Whether data/ads.json puts the banner at the top edge (else it is at the bottom).
bool hudBannerAtTop();

}  // namespace ape
