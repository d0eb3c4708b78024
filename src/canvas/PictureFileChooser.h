#pragma once

#include <QString>

class QWidget;

namespace canvas {

class FlatplanModel;

// The open-file dialog for a picture; replaceable so tests choose or cancel without a modal dialog.
class PictureFileChooser
{
public:
    virtual ~PictureFileChooser() = default;
    // The chosen file, or the empty text when the user cancels.
    virtual QString choosePictureFile(const QString &title, const QString &folder, const QString &filter,
                                      QWidget *parent);
};

PictureFileChooser &pictureFileChooser();
// nullptr restores the real dialog.
void setPictureFileChooser(PictureFileChooser *chooser);

// Add Picture: the picture file chosen in the dialog (starting in the folder last used) goes onto the
// model's selected pages. The folder is remembered once a file was chosen, readable or not.
void AvaaKuvatiedosto(FlatplanModel &model);

} // namespace canvas
