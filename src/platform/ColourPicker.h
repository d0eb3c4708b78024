#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace platform {

// The modal colour picker: given a prompt and a starting colour, it replaces the colour when the
// user confirms and leaves it when the user cancels; returns whether the user confirmed.
class ColourPicker
{
public:
    virtual ~ColourPicker() = default;
    virtual bool pick(QColor &colour, const QString &prompt, QWidget *parent = nullptr);
};

// The current picker; never null. setColourPicker(nullptr) restores the real dialog.
ColourPicker &colourPicker();
void setColourPicker(ColourPicker *picker);

} // namespace platform
