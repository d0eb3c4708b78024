#pragma once

#include <QWidget>

class CustomPageValintakangas;

// The custom-page library window: one instance at a time. It opens where it was last left
// (the application keeps its position) and remembers every move.
class CustomPageIkkuna : public QWidget
{
    Q_OBJECT
public:
    explicit CustomPageIkkuna(QWidget *parent = nullptr);

    // Commits an area text still being typed into the design (a press on any design canvas calls it).
    void commitAreaText();
    // Opens the area-text field over the area of `canvas` under the canvas point (x, y).
    void AvaaSyottokenttaEditoitavaksi(CustomPageValintakangas *canvas, qint64 x, qint64 y);

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    bool m_placed = false;
};
