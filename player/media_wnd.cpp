#include "player/media_wnd.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

#include "player/multimedia_backend.h"

CMediaWnd::CMediaWnd(QWidget* parent) : QWidget(parent) { hide(); }

CMediaWnd::~CMediaWnd() { CloseMedia(); }

// The framework is started on the first open: a project without music never starts it,
// and where it cannot start the music stays silent.
void CMediaWnd::EnsurePlayer() {
    if (player_ || !MultimediaBackendAvailable()) return;
    player_ = std::make_unique<QMediaPlayer>();
    audio_ = std::make_unique<QAudioOutput>();
    player_->setAudioOutput(audio_.get());
    player_->setLoops(1);
}

bool CMediaWnd::OpenMedia(const std::string& path) {
    EnsurePlayer();
    if (!player_) return true;
    player_->setSource(path.empty() ? QUrl() : QUrl::fromLocalFile(QString::fromStdString(path)));
    return true;
}

void CMediaWnd::PlayMedia() {
    if (player_) player_->play();
    playing_ = 1;
}

void CMediaWnd::StopMedia() {
    if (player_) {
        player_->stop();
        player_->setPosition(0);
    }
    playing_ = 0;
}

void CMediaWnd::CloseMedia() {
    if (player_) {
        player_->stop();
        player_->setSource(QUrl());
    }
    playing_ = 0;
}

bool CMediaWnd::IsFrameworkPlaying() const {
    return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}
