#pragma once
// A push button drawn from a strip of four frames side by side (normal, hover,
// disabled, pressed), showing its hover frame while the pointer rests on it. Without
// a strip it is drawn as a plain push button.
#include <QImage>
#include <QPushButton>

#include <string>

class CHoverButton : public QPushButton {
public:
    enum class Frame : int { Normal = 0, Hover = 1, Disabled = 2, Pressed = 3 };

    explicit CHoverButton(const QString& text, QWidget* parent = nullptr);

    // Loads the strip; on success the button takes the size of one frame (strip width
    // / 4 x strip height) where it stands. False leaves the previous strip and size.
    bool LoadStripFromFile(const std::string& path);

    bool HasStrip() const { return !strip_.isNull(); }
    int FrameWidth() const { return frameWidth_; }
    int FrameHeight() const { return frameHeight_; }
    bool IsHover() const { return hover_; }
    // The frame the button draws in its current state: disabled before pressed before
    // hover.
    Frame CurrentFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage strip_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    bool hover_ = false;
};
