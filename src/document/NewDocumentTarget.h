#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace document {

// The file a name chosen for a new document becomes: the name with the document extension added
// (withDocumentExtension), exactly as chosen when it has one. When adding it names a file that exists,
// the user is asked whether to replace that one ("Cancel" first and the default; Escape and the close
// button cancel): nullopt unless the user chose to. The save panel runs this on the name the user
// accepts, while it is open; its own question covers a name returned unchanged.
std::optional<QString> settleDocumentName(const QString &chosen, QWidget *parent);

// What File > New and Save As New do around the creation of the file, given by the window that runs it.
struct NewDocumentSteps
{
    std::function<QString()> ask;                // the save panel: the path it answered, empty on cancel
    std::function<void(const QString &)> chosen; // the final path, before anything is made
    std::function<bool(const QString &)> isOpen; // whether a window holds the file
    QString openMessage;                         // said when one does; %1: the file name
    std::function<bool(const QString &)> create; // makes the file, telling the user when it fails
    QWidget *parent = nullptr;
};

// File > New and Save As New: ask for the name, settle it (settleDocumentName), refuse a file that a
// window holds, create. Returns the absolute path of the file made; empty when none was.
QString createNewDocument(const NewDocumentSteps &steps);

struct NewDocumentTexts
{
    static QString kReplaceQuestion(); // %1: the file name
    static QString kCancel();
    static QString kReplace();
};

} // namespace document
