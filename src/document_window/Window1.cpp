#include "document_window/Window1.h"

#include <QFileInfo>

Window1::Window1(QWidget *parent) : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 700);
}

Window1::~Window1() = default;

void Window1::latr_tietokantaTiedosto(const QString &path) { m_documentPath = path; }

void Window1::haeJulkaisunID() {}

void Window1::nimeaIkkuna() { setWindowTitle(QFileInfo(m_documentPath).fileName()); }

void Window1::HaeJulkaisunPerustiedot() {}
