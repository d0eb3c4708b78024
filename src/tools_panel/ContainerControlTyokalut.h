#pragma once

#include "document/DocumentStore.h"

#include <QWidget>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// What the tools panel asks of the document window that embeds it.
class ToolsPanelHost
{
public:
    virtual ~ToolsPanelHost() = default;
    // The area the window lays its controls out in, and the two controls the panel moves.
    virtual QWidget *panelHostArea() = 0;
    virtual QWidget *panelHostCanvas() = 0;
    virtual QWidget *panelHostScrollBar() = 0;
    // True once the window has been activated; field changes before that are the load's own.
    virtual bool panelHostOpenedFully() const = 0;
};

// The publication tools panel at the right edge of a document window. This form shows the
// publication's data and colour list and expands; editing comes with the full panel.
class ContainerControlTyokalut : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 247;
    static constexpr int kHeight = 660;

    explicit ContainerControlTyokalut(QWidget *parent = nullptr);

    ToolsPanelHost *IsantaIkkuna = nullptr;
    bool CConPoisNakyvista = false;

    // Value 0 shows the publication's data, 1 the colour list.
    QTabWidget *TabPanel1() const { return m_tabs; }
    QPushButton *toggleButton() const { return m_toggle; }

    // Expands the panel: the canvas, scroll bar and panel take their places for an open panel.
    void CCnakyviin();

    // Shows what the window read of the publication row and the colours.
    void naytaJulkaisu(const document::PublicationLoad &load);
    QString publicationText() const;
    int colourCount() const;

private:
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_toggle = nullptr;
    QPlainTextEdit *m_publication = nullptr;
    QListWidget *m_colours = nullptr;
};
