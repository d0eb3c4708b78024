#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace document {

// The colour ID a page's colour column refers to, read exactly as pages are drawn; std::nullopt for
// a text that names no colour.
std::optional<qint64> colourReference(const QString &text);

// Something outside the file that can still write colour IDs into pages: the saved rows of an undo
// step. While a hold lives, no new colour takes an ID its source gives, so writing those IDs back
// never paints a page a colour it never had.
class ColourIdHold
{
public:
    using Source = std::function<void(QList<qint64> &ids)>;
    explicit ColourIdHold(Source source);
    ~ColourIdHold();
    ColourIdHold(const ColourIdHold &) = delete;
    ColourIdHold &operator=(const ColourIdHold &) = delete;

private:
    friend QList<qint64> heldColourIds();
    Source m_source;
};

// Every colour ID the program holds outside the files: each live hold's and the copied page
// composition's. They are kept from every document alike: the composition can be pasted into any
// of them, and an ID passed over costs nothing.
QList<qint64> heldColourIds();

// The ID for a new colour given every ID that is taken: one above the highest while there is one
// above it, else the lowest free positive ID; std::nullopt only when no ID is left.
std::optional<qint64> freeColourId(QList<qint64> taken);

} // namespace document
