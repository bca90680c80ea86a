#pragma once
// The popup of the transparent window mode: a frameless window without a title that
// lies over its owner's movie area and shows the size-all cursor. It has two looks:
// black, a popup that paints itself black; and see-through, a window with an alpha
// channel that carries a content widget (the movie) and lets the desktop show through
// wherever the content leaves its pixels transparent. The see-through look needs a
// compositing manager; the owner decides which look the desktop allows.
#include <QRect>
#include <QWidget>

enum class LayeredLook { Black, SeeThrough };

class CLayeredView : public QWidget {
public:
    CLayeredView();

    // Places the popup at the screen rectangle, owned by the owner's window when one is
    // given, in the look asked for, and shows it. Always succeeds.
    bool CreateLayered(const QRect& screenRect, QWidget* owner, LayeredLook look = LayeredLook::Black);

    LayeredLook Look() const { return look_; }
    // Makes the widget the content of a see-through view, filling it from now on; a
    // black view carries nothing and leaves the widget where it is.
    void Carry(QWidget* content);
    QWidget* Content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    LayeredLook look_ = LayeredLook::Black;
    QWidget* content_ = nullptr;
};
