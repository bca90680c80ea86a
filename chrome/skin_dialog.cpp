/*
 * Builds the dialog's widgets from its resource template on the first show, makes hover buttons of
 * the three chrome ids with their clicks routed to OnChromeCommand, and through ApplyShape lays
 * those buttons out and sets the window's shape whenever the size changes: after initialisation,
 * on maximise and restore, and during a grip drag. A left press either starts a grip resize,
 * followed through move and release events by resizing_, or hands the window to the system move.
 * The skin layout is read again at each use, from the project settings when there are any.
 */
#include "chrome/skin_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include "chrome/hover_button.h"
#include "chrome/picture_drawing.h"
#include "chrome/skin_painting.h"
#include "images/picture.h"
#include "project/project_settings.h"
#include "resources/template_builder.h"
#include "util/file_tests.h"
#include "util/path_text.h"

namespace {

constexpr int kGripSize = 40;
// The resizeEdge_ value a grip press stores and ResizeToPoint tests; only this edge resizes by the
// pointer.
constexpr int kBottomRightEdge = 3;
// The first grip request of the process resizes and reshapes even at an unchanged size.
bool firstResizeRequest = true;

// Where one button goes for a window W x H: anchor 1 keeps the distance to the left
// (top) edge, anchor 2 the distance to the right (bottom) edge; any other anchor keeps
// that coordinate.
QRect PlaceButton(const QRect& current, const SkinButton& entry, const SkinSize& design, int w, int h) {
    int left = current.left();
    int top = current.top();
    if (entry.horizontalAnchor == static_cast<int>(SkinAnchor::Near)) left = entry.left;
    if (entry.horizontalAnchor == static_cast<int>(SkinAnchor::Far)) left = w - design.width + entry.left;
    if (entry.verticalAnchor == static_cast<int>(SkinAnchor::Near)) top = entry.top;
    if (entry.verticalAnchor == static_cast<int>(SkinAnchor::Far)) top = h - design.height + entry.top;
    // The button keeps its design size; with a design width of 300, entry.left 260 and a window
    // 500 wide, a far anchor gives left 460, still 40 from the right edge as in the design.
    return QRect(left, top, entry.right - entry.left, entry.bottom - entry.top);
}

const SkinDescription& Skin() {
    // Without project settings every caller gets this one default-constructed layout.
    static const SkinDescription defaults;
    return Settings() ? Settings()->SkinLayout() : defaults;
}

}  // namespace

CSkinDialog::CSkinDialog(int templateId, QWidget* parent, std::uint32_t staticBackgroundColour)
    : QDialog(parent), templateId_(templateId), staticBackgroundColour_(staticBackgroundColour) {
    setCursor(Qt::ArrowCursor);
    setMouseTracking(true);
}

CSkinDialog::~CSkinDialog() = default;

void CSkinDialog::setVisible(bool visible) {
    if (visible && !created_) {
        // Marked before building, so a show from within OnInitDialog does not build the widgets
        // again.
        created_ = true;
        CreateFromTemplate();
        OnInitDialog();
    }
    // While initialisation reports the dialog ended, each show is dropped; hiding still goes
    // through.
    if (visible && EndedDuringInit()) return;
    QDialog::setVisible(visible);
}

// The widget is hidden past the dialog's own hiding, which would also end the loop.
void CSkinDialog::HideKeepingLoop() { QWidget::setVisible(false); }

// Skips both the dialog's showing and the template building above, so it suits only a dialog
// already shown once.
void CSkinDialog::ShowFromTray() { QWidget::setVisible(true); }

void CSkinDialog::CreateFromTemplate() {
    const resources::DialogTemplate* dialogTemplate = resources::FindDialogTemplate(templateId_);
    // Without a template the dialog gets no widgets and no error.
    if (!dialogTemplate) return;
    resources::BuildFromTemplate(
        this, *dialogTemplate,
        [this](const resources::ControlTemplate& c, QWidget*) { return CreateControl(c); });
}

QWidget* CSkinDialog::CreateControl(const resources::ControlTemplate& control) {
    switch (static_cast<ChromeButtonId>(control.id)) {
    case ChromeButtonId::Minimize:
    case ChromeButtonId::Maximize:
    case ChromeButtonId::Close: {
        auto* button = new CHoverButton(QString::fromStdString(control.text), this);
        // With no focus policy a click on a chrome button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        const int id = control.id;
        connect(button, &QPushButton::clicked, this, [this, id] { OnChromeCommand(id); });
        return button;
    }
    }
    return nullptr;
}

QPushButton* CSkinDialog::ChromeButton(int id) const {
    return qobject_cast<QPushButton*>(resources::FindControl(this, id));
}

CHoverButton* CSkinDialog::HoverButton(int id) const { return dynamic_cast<CHoverButton*>(ChromeButton(id)); }

bool CSkinDialog::OnInitDialog() {
    const CProjectSettings* settings = Settings();
    struct ButtonRule {
        ChromeButtonId id;
        bool wanted;
        const char* strip;
    };
    const ButtonRule rules[] = {
        {ChromeButtonId::Minimize, !settings || settings->Options().minimizeBox != 0, "_Min.bmp"},
        {ChromeButtonId::Maximize, !settings || settings->Options().maximizeBox != 0, "_Max.bmp"},
        {ChromeButtonId::Close, !settings || settings->Options().closeBox != 0, "_Exit.bmp"},
    };
    // Strip names join the skin name, passed through WithoutExtension, to the suffixes above; an
    // empty base loads no strip.
    const std::string skinBase = settings ? WithoutExtension(settings->Options().skinName) : std::string();
    for (const ButtonRule& rule : rules) {
        QPushButton* button = ChromeButton(static_cast<int>(rule.id));
        if (!button) continue;
        if (chromeEnabled) {
            // An absent or unreadable strip leaves the button as the template made it.
            if (CHoverButton* hover = HoverButton(static_cast<int>(rule.id)); hover && !skinBase.empty())
                hover->LoadStripFromFile(skinBase + rule.strip);
            if (!rule.wanted) button->setEnabled(false);
        } else if (rule.id != ChromeButtonId::Close) {
            // Without chrome only the close button stays shown; unwanted buttons under chrome stay
            // visible but disabled.
            button->hide();
        }
    }
    if (colourStatics) PaintStaticsBackground();
    ApplyShape(rect());
    return true;
}

// Static controls show the dialog's static background colour behind their text.
void CSkinDialog::PaintStaticsBackground() {
    const QColor colour(staticBackgroundColour_ & 0xFF, (staticBackgroundColour_ >> 8) & 0xFF,
                        (staticBackgroundColour_ >> 16) & 0xFF);
    // Only labels that are direct children are coloured; labels inside other containers keep their
    // palette.
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, colour);
        label->setPalette(palette);
        // Without auto-fill the label would not paint its Window colour behind the text.
        label->setAutoFillBackground(true);
    }
}

void CSkinDialog::OnChromeCommand(int id) {
    switch (static_cast<ChromeButtonId>(id)) {
    case ChromeButtonId::Minimize: showMinimized(); break;
    case ChromeButtonId::Maximize:
        // maximised_ decides the toggle, so it has to stay in step with Maximize and Restore.
        if (maximised_)
            Restore();
        else
            Maximize();
        break;
    case ChromeButtonId::Close:
        // With chrome the window goes through close(), which sends a close event; without it the
        // dialog ends with the Rejected result.
        if (chromeEnabled)
            close();
        else
            reject();
        break;
    }
}

void CSkinDialog::SetAspectLock(bool lock, int viewWidth, int viewHeight) {
    aspectLock_ = lock;
    // GripSize reads these as the movie area's size when the lock was set; a width of 0 turns the
    // lock off there.
    initialViewWidth_ = viewWidth;
    initialViewHeight_ = viewHeight;
}

void CSkinDialog::ApplyShape(const QRect& rect) {
    const SkinDescription& skin = Skin();
    const int w = rect.width();
    // Only the rectangle's size matters; its position is ignored.
    const int h = rect.height();
    const std::pair<ChromeButtonId, const SkinButton*> buttons[] = {
        {ChromeButtonId::Minimize, &skin.minButton},
        {ChromeButtonId::Maximize, &skin.maxButton},
        {ChromeButtonId::Close, &skin.exitButton},
    };
    for (auto [id, entry] : buttons) {
        QPushButton* button = ChromeButton(static_cast<int>(id));
        if (!button) continue;
        button->setGeometry(PlaceButton(button->geometry(), *entry, skin.size, w, h));
        button->update();
    }
    // A shape replaces the mask; with none, an existing mask is cleared so the whole rectangle
    // shows again.
    if (std::optional<QRegion> region = ShapeFor(w, h))
        setMask(*region);
    else if (!mask().isEmpty())
        clearMask();
}

std::optional<QRegion> CSkinDialog::ShapeFor(int w, int h) const {
    switch (static_cast<WindowShape>(shapeKind)) {
    case WindowShape::Stored: return storedShape_;
    case WindowShape::SkinCorners:
        // Corners not yet measured give the plain rectangle.
        if (!skinCorners_) return std::nullopt;
        return SkinCornerRegion(*skinCorners_, Skin().border, w, h);
    default: return OutlineRegion(shapeKind, w, h);
    }
}

bool CSkinDialog::LoadSkinImage(const std::string& path) {
    CPicture picture;
    if (!picture.Load(path) || picture.IsEmpty()) return false;
    QImage image = PictureToImage(picture);
    if (image.isNull()) return false;
    skinImage_ = std::move(image);
    return true;
}

// A shape picture that makes no usable shape (unreadable, too large, all key colour)
// leaves the window a plain rectangle rather than a window nobody can see.
void CSkinDialog::SetShapeFromImage(const std::string& path, std::uint32_t keyColor, int tolerance) {
    storedShape_ = RegionFromShapeImage(path, keyColor, tolerance);
}

void CSkinDialog::LoadSkinCorners(const std::string& skinName) {
    const std::string path = WithoutExtension(skinName) + "_Alpha.bmp";
    // A missing or unreadable picture keeps the earlier measurement.
    if (!FileExists(path)) return;
    CPicture alpha;
    if (!alpha.Load(path) || alpha.IsEmpty()) return;
    skinCorners_ = MeasureSkinCorners(alpha, Skin().border);
}

// The skinned window paints its own background; any other keeps the dialog's.
void CSkinDialog::paintEvent(QPaintEvent* event) {
    const CProjectSettings* settings = Settings();
    if (!settings || static_cast<WindowMode>(settings->Options().windowMode) != WindowMode::Skinned) {
        QDialog::paintEvent(event);
        return;
    }
    const SkinDescription& skin = Skin();
    // Measured corner sizes win over those derived from the layout's border and the skin image's
    // size.
    const SkinBorderSizes sizes = skinCorners_
                                      ? SkinBorderSizes{skinCorners_->leftWidth, skinCorners_->topHeight,
                                                        skinCorners_->rightWidth, skinCorners_->bottomHeight}
                                      : BorderSizesFor(skin.border, skinImage_.size());
    QPainter painter(this);
    PaintSkin(painter, skinImage_, sizes, skin, size(), titleText);
}

void CSkinDialog::Maximize() {
    maximised_ = true;
    // Taken before the geometry changes, for Restore to return to; without any screen the window
    // keeps its own size.
    savedWindowRect_ = geometry();
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, width(), height());
    // The window takes the available area's size, placed at the origin (0, 0).
    setGeometry(QRect(QPoint(0, 0), area.size()));
    ApplyShape(QRect(QPoint(0, 0), area.size()));
    update();
}

void CSkinDialog::Restore() {
    maximised_ = false;
    setGeometry(savedWindowRect_);
    ApplyShape(QRect(QPoint(0, 0), savedWindowRect_.size()));
    update();
}

QRect CSkinDialog::GripRect(int clientWidth, int clientHeight) {
    // For a 300 x 200 client the grip covers x 260..299 and y 160..199.
    return QRect(clientWidth - kGripSize, clientHeight - kGripSize, kGripSize, kGripSize);
}

QSize CSkinDialog::GripSize(int x, int y) const {
    const SkinDescription& skin = Skin();
    int right = x;
    int bottom = y;
    if (aspectLock_ && initialViewWidth_ != 0) {
        // With the lock, y is ignored and the height keeps the view's ratio. Design 400 x 400,
        // view (20, 30)-(380, 330), locked view 320 x 240, x 500: movie width 500 - 400 + 360 =
        // 460, bottom 240 * 460 / 320 - 330 + 400 + 30 = 445, so the movie is 345 high. The
        // division truncates, and both sides are then held at least at the minimum.
        int movieWidth = x - skin.size.width + skin.view.right - skin.view.left;
        bottom = initialViewHeight_ * movieWidth / initialViewWidth_ - skin.view.bottom + skin.size.height +
                 skin.view.top;
    }
    right = std::max(right, minimumWidth_);
    bottom = std::max(bottom, minimumHeight_);
    return QSize(right, bottom);
}

void CSkinDialog::ResizeToPoint(int x, int y) {
    // Called on every request, even one that changes nothing.
    OnBeforeResize();
    QSize size = resizeEdge_ == kBottomRightEdge ? GripSize(x, y) : this->size();
    if (size != this->size() || firstResizeRequest) {
        resize(size);
        ApplyShape(QRect(QPoint(0, 0), size));
        update();
    }
    // Cleared for every dialog in the process, whether or not this request resized.
    firstResizeRequest = false;
}

void CSkinDialog::ChooseCursor(const QPoint& point) {
    if (maximised_) return;
    Qt::CursorShape shape = currentCursor_;
    // With neither a drag in progress nor dragging enabled, the shape stays as it was;
    // currentCursor_ keeps setCursor from running on each tracked move.
    if (resizing_)
        shape = Qt::SizeFDiagCursor;
    else if (dragEnabled)
        shape = chromeEnabled && GripRect(width(), height()).contains(point) ? Qt::SizeFDiagCursor
                                                                             : Qt::ArrowCursor;
    if (shape == currentCursor_) return;
    currentCursor_ = shape;
    setCursor(shape);
}

void CSkinDialog::mousePressEvent(QMouseEvent* event) {
    QDialog::mousePressEvent(event);
    if (!dragEnabled || event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    if (!maximised_ && resizable_ && chromeEnabled && GripRect(width(), height()).contains(point)) {
        pressPoint_ = point;
        resizing_ = true;
        resizeEdge_ = kBottomRightEdge;
        return;
    }
    // Each other left press that reaches the dialog lets the window manager move the window,
    // maximised or not.
    if (QWindow* window = windowHandle()) window->startSystemMove();
}

void CSkinDialog::mouseMoveEvent(QMouseEvent* event) {
    if (resizable_) {
        const QPoint point = event->position().toPoint();
        ChooseCursor(point);
        if (resizing_) ResizeToPoint(point.x(), point.y());
    }
    QDialog::mouseMoveEvent(event);
}

void CSkinDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (resizable_ && event->button() == Qt::LeftButton && resizing_) {
        const QPoint point = event->position().toPoint();
        // The release point gives the final size; resizing_ is cleared before OnAfterResize runs.
        ResizeToPoint(point.x(), point.y());
        resizing_ = false;
        OnAfterResize();
    }
    QDialog::mouseReleaseEvent(event);
}
