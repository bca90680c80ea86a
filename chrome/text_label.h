#pragma once
// A line (or lines) of text in a white box with a one-pixel black frame, in its own
// font, colour and alignment: the player's caption.
#include <QWidget>

#include <cstdint>
#include <string>

class CTextLabel : public QWidget {
public:
    enum class Alignment : int { Left = 0, Centre = 1, Right = 2 };

    explicit CTextLabel(QWidget* parent = nullptr);

    // Stores the style; the font is made from it once, at the first paint or
    // measurement, and kept afterwards. size is the font height less 2; colour is
    // 0x00BBGGRR.
    void SetStyle(bool underline, bool bold, bool italic, std::uint32_t colour, int alignment, int size,
                  const std::string& faceName);
    void SetText(const std::string& text);
    const std::string& Text() const { return text_; }

    // The size of the text without automatic wrapping (only its line breaks start new
    // lines; a line wider than the limit widens the result), plus 10 pixels each way.
    // width is the limit going in.
    void MeasureText(int& width, int& height);

    QFont LabelFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int AlignmentFlags() const;

    std::string faceName_;
    bool underline_ = false;
    bool bold_ = false;
    bool italic_ = false;
    int alignment_ = 0;
    int size_ = 0;
    std::uint32_t colour_ = 0;
    std::string text_;
    QFont font_;
    bool fontReady_ = false;
};
