#pragma once
// The popup of the transparent window mode: a frameless window without a title that
// lies over its owner's movie area, paints itself black and shows the size-all cursor.
#include <QRect>
#include <QWidget>

class CLayeredView : public QWidget {
public:
    CLayeredView();

    // Places the popup at the screen rectangle, owned by the owner's window when one is
    // given, and shows it. Always succeeds.
    bool CreateLayered(const QRect& screenRect, QWidget* owner);

protected:
    void paintEvent(QPaintEvent* event) override;
};
