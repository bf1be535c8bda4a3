#pragma once
// HouseAdBanner: a house advert strip along the top or bottom edge of the screen,
// built from engine UI objects that survive scene loads.

#include <string>

#include "platform/core/behaviour.h"

namespace ape {

class HouseAdBanner : public Behaviour {
 public:
  enum class Edge { Top, Bottom };
  // House adverts draw over the game's own interface.
  static constexpr int kSortingOrder = 1000;

  // Creates "HouseAd.Banner" with its strip image and label.
  static HouseAdBanner& create(Edge edge, std::string label);

  Edge edge = Edge::Bottom;
};

}  // namespace ape
