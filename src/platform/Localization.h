#pragma once

#include <QString>

#include <optional>

namespace platform {

// The text for `key` in the user's language from the installed translations, if one has it.
// Translations are Qt .qm files beside the program, context "Palstora", source text = key.
std::optional<QString> localizedString(const char *key);

// Loads the translation for the system locale from the program's folder, if one is installed.
void installTranslations();

} // namespace platform
