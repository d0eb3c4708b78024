#pragma once

#include <QString>

class QWidget;

namespace platform {

// The save panel: its name row labelled `prompt` and filled with `suggestedName`; a name typed without
// an extension gets `suffix`. Empty when the user cancels.
QString saveFileName(QWidget *parent, const QString &title, const QString &prompt, const QString &folder,
                     const QString &suggestedName, const QString &filter, const QString &suffix);

} // namespace platform
