#pragma once
// The splash screen: a picture or a Flash movie in a borderless window centred on the
// screen, on top of all windows, for a fixed number of seconds. The player window runs
// it modally before it shows itself.
#include <QDialog>

#include <chrono>
#include <string>

class CPictureWnd;
class CShockwaveFlash;

// Control ids of the splash template.
enum class SplashControlId : int { Picture = 1926, Flash = 1927 };

class CSplashDialog : public QDialog {
public:
    CSplashDialog(QWidget* parent, const std::string& path, int seconds);
    ~CSplashDialog() override;

    // The splash's size: the movie's stage for a ".swf" file, the picture's pixel size
    // otherwise; 320 x 240 when neither can be read.
    static QSize SplashSize(const std::string& path);
    // The top-left corner that centres a W x H window on the desktop rectangle.
    static QPoint CentredOn(const QRect& desktop, QSize size);

    CPictureWnd* PictureWindow() const { return picture_; }
    CShockwaveFlash* FlashWindow() const { return flash_; }

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void OnInitDialog();

    CPictureWnd* picture_ = nullptr;
    CShockwaveFlash* flash_ = nullptr;
    std::string path_;
    int seconds_;
    std::chrono::steady_clock::time_point start_;
    int timer_ = 0;
    bool initialised_ = false;
};
