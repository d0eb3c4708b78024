#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace platform {

// What the save panel makes of a name the user accepts, before it closes: the path to answer; the
// name unchanged, when the panel's own check decides (it asks before replacing an existing file); or
// nullopt to stay open for another name. `panel` is the parent for a question.
using SaveNameCheck = std::function<std::optional<QString>(const QString &accepted, QWidget *panel)>;

// The save panel (Qt's own, never the desktop's, so that `check` runs while it is open): its name row
// labelled `prompt` and filled with `suggestedName`. Empty when the user cancels.
QString saveFileName(QWidget *parent, const QString &title, const QString &prompt, const QString &folder,
                     const QString &suggestedName, const QString &filter, const SaveNameCheck &check);

} // namespace platform
