#pragma once
// The About box of the projector: a picture, a title line, a notice line, a web link
// and a mail link, all from the project settings. A plain dialog (not skinned), run
// modally with the player window as parent.
#include <QDialog>

#include <string>

class CLinkLabel;
class CPictureWnd;
class QLabel;
class QPushButton;

// Control ids of the About box's template.
enum class AboutControlId : int {
    Close = 1,
    Title = 1405,
    Notice = 1408,
    WebLink = 1492,
    Picture = 1918,
    MailLink = 1236,
};

class CAboutDialog : public QDialog {
public:
    // Needs the settings object (Settings()).
    explicit CAboutDialog(QWidget* parent);

    // Clicks the links report: the mail link opens "mailto:" and the address, the web
    // link the web address.
    void OnMailLink();
    void OnWebLink();

    QWidget* Control(AboutControlId id) const;

private:
    void OnInitDialog();

    CLinkLabel* webLink_ = nullptr;
    CPictureWnd* picture_ = nullptr;
    CLinkLabel* mailLink_ = nullptr;
    std::string titleText_;
    std::string noticeText_;
};
