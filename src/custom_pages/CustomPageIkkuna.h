#pragma once

#include <QWidget>

// The custom-page library window: one instance at a time. It opens where it was last left
// (the application keeps its position) and remembers every move.
class CustomPageIkkuna : public QWidget
{
    Q_OBJECT
public:
    explicit CustomPageIkkuna(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    bool m_placed = false;
};
