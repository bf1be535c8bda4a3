#pragma once
// The built-in theme: the look of every screen without a theme file, written as the text of
// one (data/theme.json ships the same values). It also names every style the screens use,
// which is what a theme file may set.

#include <string_view>

namespace ape {

std::string_view themeBuiltInText();

}  // namespace ape
