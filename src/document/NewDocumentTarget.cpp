/*
 * Leads the user from a chosen name to a created document: ask, complete the extension, confirm a
 * replacement, refuse a file that is open, create. An empty result means that one of these steps
 * stopped it.
 */
#include "document/NewDocumentTarget.h"

#include "document/DocumentCopy.h"
#include "platform/Dialogs.h"
#include "ui_text/Text.h"

#include <QFileInfo>

namespace document {

std::optional<QString> settleDocumentName(const QString &chosen, QWidget *parent)
{
    const QString named = withDocumentExtension(chosen);
    if (named == chosen)
        return chosen;
    // Whatever stands under the completed name, a link to nowhere included, was not what the user confirmed.
    const QFileInfo info(named);
    // exists() follows links and is false for a dangling one, hence the second test.
    if (!info.exists() && !info.isSymLink())
        return named;
    const int answer =
        platform::dialogs().question(NewDocumentTexts::kReplaceQuestion().arg(info.fileName()),
                                     {NewDocumentTexts::kCancel(), NewDocumentTexts::kReplace()}, {}, parent);
    // 1 is the place of Replace in the button list, so reordering the buttons means changing this
    // test.
    if (answer != 1)
        return std::nullopt;
    return named;
}

QString createNewDocument(const NewDocumentSteps &steps)
{
    const QString answered = steps.ask();
    if (answered.isEmpty())
        return {};
    const std::optional<QString> settled = settleDocumentName(answered, steps.parent);
    if (!settled)
        return {};
    // Made absolute once, so the callbacks and the caller all get the same path.
    const QString path = QFileInfo(*settled).absoluteFilePath();
    // Called before the open check, so it also hears of a path that is then refused. `chosen` and
    // `isOpen` may be unset; `ask` and `create` must be set.
    if (steps.chosen)
        steps.chosen(path);
    // Replacing the file of an open window would pull the document from under it.
    if (steps.isOpen && steps.isOpen(path)) {
        platform::dialogs().caution(steps.openMessage.arg(QFileInfo(path).fileName()), {}, steps.parent);
        return {};
    }
    return steps.create(path) ? path : QString();
}

QString NewDocumentTexts::kReplaceQuestion()
{
    return ui_text::text("NewDocumentTarget.kReplaceQuestion",
                         "\"%1\" already exists. Replace it with the new document?");
}

QString NewDocumentTexts::kCancel()
{
    return ui_text::text("NewDocumentTarget.kCancel", "Cancel");
}

QString NewDocumentTexts::kReplace()
{
    return ui_text::text("NewDocumentTarget.kReplace", "Replace");
}

} // namespace document
