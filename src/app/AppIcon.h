#pragma once

#include <QImage>

// The application icon, drawn: a small flatplan of page cells on a sheet. The resource generator
// writes it as "palstoraicon_64.png"; the program draws it itself when the file is not installed.
namespace appicon {
QImage draw(int size);
}
