#pragma once
// Icons on the interface: one of the white icons of data/ui/icons.json tinted by a theme
// colour, alone or on a rounded tile of a panel style (an icon draws no corners or shadow
// of its own), and a button's caption made room for an icon at its left.
//
//   icon(name, parent, iconName, size, anchor, offset, color)       an "icon:NAME" image
//   iconTile(name, parent, iconName, size, anchor, offset, tileStyle, color)
//                                       a tile in a panel style with its "Icon" child
//   buttonIcon(button, iconName, color, place)
//                                       an "Icon" at the left of a button's caption (or
//                                       above it), the caption moved aside; a button
//                                       without a caption gets it in its middle
//
// Colours are theme colour names. Call inside a build scope.

#include <string>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace ape {

class Image;

namespace kit {

// The sprite name that draws the icon `iconName`.
std::string iconSprite(std::string_view iconName);

Image& icon(const std::string& name, GameObject* parent, std::string_view iconName, Vec2 size,
            Vec2 anchor, Vec2 offset, std::string_view color = "white");
// The tile's icon fills `inset` of the tile's shorter side.
GameObject* iconTile(const std::string& name, GameObject* parent, std::string_view iconName,
                     Vec2 size, Vec2 anchor, Vec2 offset, std::string_view tileStyle,
                     std::string_view color = "white", float inset = 0.7f);
// Where a button's icon sits: left of the caption at 60% of the button's height, the two
// centred as one group (the caption left-aligned after the icon); or above it in the upper
// half, the caption in the lower part (a tab-bar look for narrow buttons with a long caption).
enum class IconPlace { Left, Above };
Image& buttonIcon(GameObject* button, std::string_view iconName, std::string_view color = "white",
                  IconPlace place = IconPlace::Left);

}  // namespace kit
}  // namespace ape
