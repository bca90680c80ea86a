#pragma once
// The dialog base that gives the player window its own chrome: its minimise,
// maximise and close buttons placed by the skin, dragging the window by any point of
// its client area, a resize grip in the bottom-right corner with an optional lock on
// the movie area's aspect ratio, and its own maximise and restore. The dialog's
// widgets are made from its template when it is first shown; OnInitDialog then runs
// before the window appears.
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <optional>
#include <string>

#include "chrome/chrome_ids.h"
#include "chrome/window_shape.h"
#include "resources/dialog_template.h"

class CHoverButton;
class QPushButton;

class CSkinDialog : public QDialog {
public:
    CSkinDialog(int templateId, QWidget* parent, std::uint32_t staticBackgroundColour);
    ~CSkinDialog() override;

    void SetResizable(int flag) { resizable_ = flag & 0xFF; }
    void SetAspectLock(bool lock, int viewWidth, int viewHeight);
    // Places the three buttons and sets the window's shape for a window of that
    // rectangle's size.
    void ApplyShape(const QRect& rect);

    // The skin and the shape (see window_shape.h). The shape kind takes effect at the
    // next ApplyShape.
    bool LoadSkinImage(const std::string& path);
    void SetWindowShape(int kind) { shapeKind = kind; }
    void SetShapeFromImage(const std::string& path, std::uint32_t keyColor, int tolerance);
    void LoadSkinCorners(const std::string& skinName);
    // The region ApplyShape gives a W x H window; nothing for the plain rectangle.
    std::optional<QRegion> ShapeFor(int width, int height) const;
    bool HasSkinImage() const { return !skinImage_.isNull(); }
    void Maximize();
    void Restore();

    bool IsResizing() const { return resizing_; }
    int TemplateId() const { return templateId_; }
    // The grip: the 40 x 40 square at the bottom-right of the client area.
    static QRect GripRect(int clientWidth, int clientHeight);
    // The client size a grip drag to (x, y) asks for.
    QSize GripSize(int x, int y) const;

    void setVisible(bool visible) override;
    // Hiding a dialog ends its modal run; a window hidden to the tray keeps running
    // and comes back with ShowFromTray.
    void HideKeepingLoop();
    void ShowFromTray();

    // Set directly by the derived dialog.
    int chromeEnabled = 0;
    std::string titleText;
    int colourStatics = 1;
    int dragEnabled = 0;
    int shapeKind = kStandardWindowShape;

protected:
    // Makes the widget for one control of the template; null leaves it to the
    // template's default widget. The base binds its three buttons.
    virtual QWidget* CreateControl(const resources::ControlTemplate& control);
    // Runs once, after the widgets exist and before the window is first shown.
    virtual bool OnInitDialog();
    // True when initialisation ended the dialog: it is then never shown.
    virtual bool EndedDuringInit() const { return false; }
    virtual void OnBeforeResize() {}
    virtual void OnAfterResize() {}

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    QPushButton* ChromeButton(int id) const;
    CHoverButton* HoverButton(int id) const;

private:
    void CreateFromTemplate();
    void OnChromeCommand(int id);
    void ResizeToPoint(int x, int y);
    void ChooseCursor(const QPoint& point);
    void PaintStaticsBackground();

    int templateId_;
    std::uint32_t staticBackgroundColour_;
    bool created_ = false;
    int initialViewWidth_ = 0;
    int initialViewHeight_ = 0;
    int resizable_ = 1;
    int minimumWidth_ = 40;
    int minimumHeight_ = 40;
    bool maximised_ = false;
    QRect savedWindowRect_;
    bool aspectLock_ = false;
    bool resizing_ = false;
    int resizeEdge_ = 0;
    QPoint pressPoint_;
    Qt::CursorShape currentCursor_ = Qt::ArrowCursor;
    std::optional<QRegion> storedShape_;
    std::optional<SkinCornerShape> skinCorners_;
    QImage skinImage_;
};
