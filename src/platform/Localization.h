#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace platform {

// The text for `key` in the user's language from the installed translations, if one has it.
// Translations are Qt .qm files beside the program, context "Palstora", source text = key.
std::optional<QString> localizedString(const char *key);

// Loads the translation for the system locale ("palstora_<language>.qm") from the program's folder
// or its "translations" subfolder, if one is there. Keys a translation lacks keep their defaults.
void installTranslations();

// Loads "palstora_<language>.qm" for `locale` from `folder`; returns whether one was installed.
bool installTranslations(const QString &folder, const QLocale &locale);

// Names (designs, font families) compared as the user's language orders words, letter case aside, ties
// broken by the exact text: -1, 0 or 1. A locale without an order of its own (C, which orders by code
// point) compares in a language-neutral order, so accented letters stand beside their base letters.
int compareNames(const QString &a, const QString &b, const QLocale &locale = QLocale());

} // namespace platform
