#pragma once
// A static text drawn as a link: underlined blue text, one line, centred. A press on
// the text itself (the hot area: the text's extent from the top-left corner, whatever
// the alignment) opens the target with the shell, and every press is reported to the
// owner, as a static control that notifies its parent.
#include <QWidget>

#include <functional>
#include <string>

class CLinkLabel : public QWidget {
public:
    explicit CLinkLabel(QWidget* parent = nullptr);

    void SetText(const std::string& text);
    void SetTarget(const std::string& target) { target_ = target; }
    const std::string& Text() const { return text_; }
    const std::string& Target() const { return target_; }

    // The owner's handler of a press anywhere on the label. While one is set, the owner
    // opens what the press asks for and the label does not open its target itself, so
    // that one press opens one thing.
    void SetClickHandler(std::function<void()> handler) { clickHandler_ = std::move(handler); }

    bool InHotArea(const QPoint& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont LinkFont() const;

    std::string text_;
    std::string target_;
    std::function<void()> clickHandler_;
};
