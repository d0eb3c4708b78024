#pragma once

#include "custom_pages/CustomPageDesign.h"

#include <QWidget>

class QMenu;
class QAction;

Q_DECLARE_METATYPE(custompages::DesignMenuItem)

// The design canvas: one custom page on the 8 by 8 grid. It paints nothing by itself; its host paints
// it on the Paint signal (the library window draws the design, the page editor its page). The state
// and logic are the plain custompages::CustomPageDesign, reachable as design().
class CustomPageValintakangas : public QWidget
{
    Q_OBJECT
public:
    explicit CustomPageValintakangas(QWidget *parent = nullptr);

    custompages::CustomPageDesign &design() { return m_design; }
    const custompages::CustomPageDesign &design() const { return m_design; }

    // The Part's names, delegating to the design.
    void SaadaKankaanMitat(qint64 k) { m_design.SaadaKankaanMitat(k); }
    qint64 MikaSuorakaideAlue(qint64 x, qint64 y) const { return m_design.MikaSuorakaideAlue(x, y); }
    QList<qint64> SuorakaiteenMitat(qint64 i) const { return m_design.SuorakaiteenMitat(i); }
    QString HaeSuorakaiteenTeksti(qint64 i) const { return m_design.HaeSuorakaiteenTeksti(i); }
    bool SijoitaSuorakaiteenTeksti(qint64 i, const QString &text)
    {
        return m_design.SijoitaSuorakaiteenTeksti(i, text);
    }

    // Builds the own menu onto `base` for the canvas point (x, y): the colours of the document that was
    // active last, the area commands, Copy and (while the buffer holds one) Paste Page Composition. In
    // forwarding mode it raises ConstructContextualMenu instead and adds nothing.
    void buildContextMenu(QMenu *base, qint64 x, qint64 y);
    // Carries out a chosen item of the own menu, recognised by the action itself; in forwarding mode
    // raises ContextualMenuAction instead. Always answers false, as the canvas claims nothing.
    bool contextMenuChosen(QAction *chosen);

    // The colour rows of the document that was active last; nothing when no document window is open or
    // the query failed (a connection failure has been reported).
    static std::optional<QList<custompages::ColourRow>> lastActiveDocumentColours();

signals:
    void Paint(QPainter *g);
    void MouseUp(qint64 x, qint64 y);
    void DoubleClick(qint64 x, qint64 y);
    void ConstructContextualMenu(QMenu *base, qint64 x, qint64 y);
    void ContextualMenuAction(QAction *chosen);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Every open library window commits an area text still being typed.
    void commitLibraryAreaTexts();

    custompages::CustomPageDesign m_design;
    bool m_pressClaimed = false;
    Qt::MouseButton m_claimedButton = Qt::NoButton;
};
