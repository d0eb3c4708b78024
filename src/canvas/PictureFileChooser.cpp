/*
 * Runs the Add Picture command: it asks for a file through the current chooser and hands the path
 * to the model. A cancelled dialog leaves both the remembered folder and the model untouched.
 */
#include "canvas/PictureFileChooser.h"

#include "canvas/CanvasHost.h"
#include "canvas/FlatplanModel.h"
#include "canvas/PagePicture.h"
#include "ui_text/AppSettings.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace canvas {

namespace {

// Not owned: whoever installs a chooser keeps it alive until it is replaced or reset with nullptr.
PictureFileChooser *g_chooser = nullptr;

} // namespace

QString PictureFileChooser::choosePictureFile(const QString &title, const QString &folder,
                                              const QString &filter, QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

PictureFileChooser &pictureFileChooser()
{
    static PictureFileChooser real;
    return g_chooser ? *g_chooser : real;
}

void setPictureFileChooser(PictureFileChooser *chooser)
{
    g_chooser = chooser;
}

void AvaaKuvatiedosto(FlatplanModel &model)
{
    // A reference into the settings, so the assignment below changes the setting itself.
    QString &remembered = ui_text::appSettings().ViimeksiValittuKuvatiedostoKansio;
    const QString folder = !remembered.isEmpty()
                               ? remembered
                               : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a host window the dialog opens with no parent.
    QWidget *parent = model.Isantaikkuna ? model.Isantaikkuna->canvasDialogParent() : nullptr;
    const QString file =
        pictureFileChooser().choosePictureFile(pictureDialogTitle(), folder, pictureFileFilter(), parent);
    if (file.isEmpty())
        return;
    // Remembered before the file is read, so an unreadable file's folder is offered next time too.
    remembered = QFileInfo(file).absolutePath();
    model.TallennaSivunKuva(file);
}

} // namespace canvas
