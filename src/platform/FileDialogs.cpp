#include "platform/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace platform {

namespace {

// Qt's panel asks before replacing the name as accepted; a name the check then completes (an extension
// added) would be written unasked. So the check runs here, and its question, or a No, comes while the
// user can still choose another name.
class SavePanel : public QFileDialog
{
public:
    SavePanel(QWidget *parent, const QString &title, const QString &folder, const QString &filter,
              SaveNameCheck check)
        : QFileDialog(parent, title, folder, filter), m_check(std::move(check))
    {
    }

    QString answer() const { return m_settled.isEmpty() ? selectedFiles().value(0) : m_settled; }

    void accept() override
    {
        m_settled.clear();
        const QString accepted = selectedFiles().value(0);
        if (!m_check || accepted.isEmpty() || QFileInfo(accepted).isDir())
            return QFileDialog::accept(); // a folder is opened, not chosen
        const std::optional<QString> settled = m_check(accepted, this);
        if (!settled)
            return;
        if (*settled == accepted)
            return QFileDialog::accept();
        m_settled = *settled;
        QDialog::accept();
    }

private:
    SaveNameCheck m_check;
    QString m_settled;
};

} // namespace

QString saveFileName(QWidget *parent, const QString &title, const QString &prompt, const QString &folder,
                     const QString &suggestedName, const QString &filter, const SaveNameCheck &check)
{
    SavePanel dialog(parent, title, folder, filter, check);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::FileName, prompt);
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.answer();
}

} // namespace platform
