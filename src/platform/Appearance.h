#pragma once

class QPalette;

namespace platform {

// True when the desktop uses a dark appearance. Qt 6.4 has no colour-scheme query, so this is
// inferred from the palette's window colour; this is the one place that decides it.
bool isDarkAppearance();
bool isDarkPalette(const QPalette &palette);

// Tests force an appearance; -1 follows the palette again.
void setDarkAppearanceOverride(int dark);

} // namespace platform
