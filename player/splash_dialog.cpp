/*
 * Shows a splash file for a fixed number of seconds in a frameless dialog that stays on top of
 * other windows. Setup happens only on the first show. SplashSize measures the file and CentredOn
 * centres that size on the primary screen. The view the file does not need is hidden, and a 300 ms
 * timer later accepts the dialog once the steady-clock time has run out.
 */
#include "player/splash_dialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimerEvent>

#include "images/picture.h"
#include "player/picture_wnd.h"
#include "player/shockwave_flash.h"
#include "util/flash_movie_file.h"
#include "util/path_text.h"
#include "util/text_case.h"
#include "util/work_folders.h"

namespace {
constexpr std::uint32_t kSplashBackground = 0xFFFFFF;
constexpr int kTickMs = 300;
// A splash whose file gives no size still gets a window of the template's size.
constexpr QSize kFallbackSize(320, 240);
}  // namespace

CSplashDialog::CSplashDialog(QWidget* parent, const std::string& path, int seconds)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      path_(path),
      seconds_(seconds) {
    // Both views are children of the dialog, so Qt deletes them with it; OnInitDialog later hides
    // the one the file does not need.
    picture_ = new CPictureWnd(true, kSplashBackground, this);
    flash_ = new CShockwaveFlash(this);
}

CSplashDialog::~CSplashDialog() = default;

QSize CSplashDialog::SplashSize(const std::string& path) {
    int w = 0, h = 0;
    if (EqualsIgnoringAsciiCase(ExtensionOf(path), "swf")) {
        double frameRate = 0;
        int frameCount = 0;
        // The frame rate and count are not used here, only the stage size; a failed read zeroes
        // the size so that the fallback applies.
        if (!ReadFlashMovieHeader(path, ScratchFolder(), frameRate, frameCount, w, h)) w = h = 0;
    } else if (!CPicture::QueryImageSize(path, w, h)) {
        w = h = 0;
    }
    if (w <= 0 || h <= 0) return kFallbackSize;
    return QSize(w, h);
}

// Each half is a signed division truncating toward zero, taken on its own.
QPoint CSplashDialog::CentredOn(const QRect& d, QSize size) {
    const int left = d.left(), top = d.top(), right = d.left() + d.width(), bottom = d.top() + d.height();
    // For a 1920 x 1080 desktop and a 320 x 240 splash: 1920 / 2 - 160 = 800 and 1080 / 2 - 120 =
    // 420.
    return QPoint((left + right) / 2 - size.width() / 2, (top + bottom) / 2 - size.height() / 2);
}

void CSplashDialog::showEvent(QShowEvent* event) {
    // showEvent runs on every show; the flag keeps the sizing, loading and timer from being set up
    // twice.
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CSplashDialog::OnInitDialog() {
    const QSize size = SplashSize(path_);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? QRect(QPoint(0, 0), screen->geometry().size()) : QRect(0, 0, 1024, 768);
    setGeometry(QRect(CentredOn(desktop, size), size));
    picture_->setGeometry(0, 0, size.width(), size.height());
    flash_->setGeometry(0, 0, size.width(), size.height());
    if (EqualsIgnoringAsciiCase(ExtensionOf(path_), "swf")) {
        picture_->hide();
        flash_->SetMovie(path_);
    } else {
        flash_->hide();
        picture_->LoadPicture(path_, kSplashBackground);
    }
    start_ = std::chrono::steady_clock::now();
    timer_ = startTimer(kTickMs);
}

// The splash ends at the first tick after its duration, as if confirmed.
void CSplashDialog::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_) {
        QDialog::timerEvent(event);
        return;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // This is checked only on ticks, so the splash closes up to one tick late; with 0 seconds it
    // closes on the first tick, about 300 ms after showing.
    if (elapsed > seconds_) {
        killTimer(timer_);
        timer_ = 0;
        accept();
    }
}
