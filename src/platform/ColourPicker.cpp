/*
 * Shows Qt's colour dialog behind a replaceable object, held by bare pointer, so a replacement
 * must outlive its registration.
 */
#include "platform/ColourPicker.h"

#include <QColorDialog>

namespace platform {

bool ColourPicker::pick(QColor &colour, const QString &prompt, QWidget *parent)
{
    const QColor chosen = QColorDialog::getColor(colour, parent, prompt);
    // Cancelling yields an invalid colour, so the caller's value stays untouched.
    if (!chosen.isValid())
        return false;
    colour = chosen;
    return true;
}

namespace {
ColourPicker g_realPicker;
ColourPicker *g_picker = nullptr;
} // namespace

ColourPicker &colourPicker()
{
    return g_picker ? *g_picker : g_realPicker;
}

void setColourPicker(ColourPicker *picker)
{
    g_picker = picker;
}

} // namespace platform
