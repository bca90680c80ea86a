#pragma once
// The hidden music window: plays one media file once, without repetition, through
// the platform's media framework. Never shown.
#include <QWidget>

#include <memory>
#include <string>

class QAudioOutput;
class QMediaPlayer;

class CMediaWnd : public QWidget {
public:
    explicit CMediaWnd(QWidget* parent = nullptr);
    ~CMediaWnd() override;

    // Opens the file for playing; always reports true (a file that cannot be played
    // plays nothing).
    bool OpenMedia(const std::string& path);
    void PlayMedia();
    // Stops and goes back to the beginning.
    void StopMedia();
    // Releases the open file.
    void CloseMedia();
    bool IsMediaPlaying() const { return playing_ == 1; }

    // The framework's own state, for tests: whether sound is actually being played.
    bool IsFrameworkPlaying() const;

private:
    void EnsurePlayer();

    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QAudioOutput> audio_;
    int playing_ = 0;
};
