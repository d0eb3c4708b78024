#include "platform/FileDialogs.h"

#include <QFileDialog>

namespace platform {

QString saveFileName(QWidget *parent, const QString &title, const QString &prompt, const QString &folder,
                     const QString &suggestedName, const QString &filter, const QString &suffix)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::FileName, prompt);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace platform
