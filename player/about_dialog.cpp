/*
 * Builds the About box from a fixed dialog template. The build callback creates link labels, a
 * picture window and centred plain-text labels for their ids, and returns null for Close. The
 * constructor then makes Close the default button and wires it to accept, hooks the link clicks,
 * and lastly runs OnInitDialog to fill every control from the project options. When the options
 * hide the picture, the other controls and the dialog itself move up by kPictureRoom so that no
 * empty band is left. The link handlers read the options again at click time.
 */
#include "player/about_dialog.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "chrome/link_label.h"
#include "player/picture_wnd.h"
#include "project/project_settings.h"
#include "resources/template_builder.h"
#include "util/shell_open.h"

namespace {

// Template 296, in dialog units.
const resources::DialogTemplate& AboutTemplate() {
    using resources::ControlKind;
    // Built once, on the first call, by an immediately invoked lambda; every later call returns
    // the same static template.
    static const resources::DialogTemplate about = [] {
        resources::DialogTemplate t;
        t.id = 296;
        t.style = resources::kCaption | resources::kSystemMenu | resources::kModalFrame;
        t.width = 294;
        t.height = 149;
        t.caption = "About";
        // Each entry gives the id, kind, text, x, y, width and height. Listed top to bottom by y,
        // they are the picture at 6 (49 high), the title at 65, the notice at 78, the web link at
        // 92, the mail link at 105 and Close at 123.
        t.controls = {
            {static_cast<int>(AboutControlId::Title), ControlKind::Static, "Title", 7, 65, 278, 8, true},
            {static_cast<int>(AboutControlId::Notice), ControlKind::Static, "Notice", 7, 78, 278, 8, true},
            {static_cast<int>(AboutControlId::Close), ControlKind::OwnerDrawButton, "Close", 115, 123, 58, 19,
             true},
            {static_cast<int>(AboutControlId::WebLink), ControlKind::Static, "Web", 7, 92, 278, 8, true},
            {static_cast<int>(AboutControlId::Picture), ControlKind::Static, "", 7, 6, 280, 49, true},
            {static_cast<int>(AboutControlId::MailLink), ControlKind::Static, "Mail", 7, 105, 278, 8, true},
        };
        return t;
    }();
    return about;
}

// The room the picture takes; without a picture the lines below it move up by it.
constexpr int kPictureRoom = 70;

// Packs the palette's button colour with red in the low byte, green in the next and blue in the
// third, leaving the top byte zero; red 0xF0, green 0xE0, blue 0xD0 give 0x00D0E0F0.
std::uint32_t ButtonFaceColour(const QWidget& widget) {
    const QColor face = widget.palette().color(QPalette::Button);
    return static_cast<std::uint32_t>(face.red()) | static_cast<std::uint32_t>(face.green()) << 8 |
           static_cast<std::uint32_t>(face.blue()) << 16;
}

}  // namespace

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
    resources::BuildFromTemplate(this, AboutTemplate(),
                                 [this](const resources::ControlTemplate& control, QWidget*) -> QWidget* {
                                     // Called for each template control; the widgets it creates
                                     // get the dialog as parent, and the links and picture are
                                     // kept in members for OnInitDialog.
                                     switch (static_cast<AboutControlId>(control.id)) {
                                     case AboutControlId::WebLink: return webLink_ = new CLinkLabel(this);
                                     case AboutControlId::MailLink: return mailLink_ = new CLinkLabel(this);
                                     case AboutControlId::Picture:
                                         return picture_ = new CPictureWnd(false, 0xFFFFFF, this);
                                     case AboutControlId::Title:
                                     case AboutControlId::Notice: {
                                         auto* label = new QLabel(QString::fromStdString(control.text), this);
                                         // Plain text makes markup in the option strings show
                                         // literally instead of being rendered.
                                         label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
                                         label->setTextFormat(Qt::PlainText);
                                         return label;
                                     }
                                     case AboutControlId::Close: break;
                                     }
                                     return nullptr;
                                 });
    // qobject_cast gives null when the Close control is missing or not a QPushButton; the button
    // is then neither default nor connected.
    if (auto* close = qobject_cast<QPushButton*>(Control(AboutControlId::Close))) {
        close->setDefault(true);
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
    }
    // Both link members are used without a check, so the template must contain both link ids for
    // the factory to have set them.
    webLink_->SetClickHandler([this] { OnWebLink(); });
    mailLink_->SetClickHandler([this] { OnMailLink(); });
    // Runs last because it needs every control the build created.
    OnInitDialog();
}

QWidget* CAboutDialog::Control(AboutControlId id) const {
    return resources::FindControl(this, static_cast<int>(id));
}

void CAboutDialog::OnInitDialog() {
    // Settings() must already be set up; the options supply every text, address and picture shown.
    const ProjectOptions& o = Settings()->Options();
    setWindowTitle(QString::fromStdString("About " + o.aboutTitle));
    webLink_->SetText(o.aboutWebText);
    webLink_->SetTarget(o.aboutWebAddress);
    mailLink_->SetText(o.aboutMailText);
    mailLink_->SetTarget(o.aboutMailAddress);
    titleText_ = o.aboutTitle;
    noticeText_ = o.aboutCopyright;
    // The casts rely on Title and Notice being the QLabels the factory made for those ids.
    static_cast<QLabel*>(Control(AboutControlId::Title))->setText(QString::fromStdString(titleText_));
    static_cast<QLabel*>(Control(AboutControlId::Notice))->setText(QString::fromStdString(noticeText_));
    // With the picture shown, the template layout stays as it is.
    if (o.showAboutPicture) {
        picture_->LoadPicture(o.aboutPicture, ButtonFaceColour(*this));
        picture_->update();
        return;
    }
    picture_->hide();
    // Every control except the hidden picture moves up by kPictureRoom; the web link at y 150 ends
    // at y 80.
    for (AboutControlId id : {AboutControlId::Close, AboutControlId::Title, AboutControlId::WebLink,
                              AboutControlId::Notice, AboutControlId::MailLink}) {
        QWidget* control = Control(id);
        control->move(control->x(), control->y() - kPictureRoom);
    }
    // The dialog shrinks by the same amount so the bottom margin below Close is kept.
    resize(width(), height() - kPictureRoom);
}

// The stored address gets the "mailto:" prefix here, so the option holds only the bare address.
void CAboutDialog::OnMailLink() { ShellOpen("mailto:" + Settings()->Options().aboutMailAddress, ""); }

void CAboutDialog::OnWebLink() { ShellOpen(Settings()->Options().aboutWebAddress, ""); }
