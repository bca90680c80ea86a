#pragma once
// The player window: the one modal dialog that shows the project's movies and
// pictures. It owns one collaborator per duty (the play order, the plug-in host, the
// timer table, the geometry and the command dispatch) and its own operations are
// short calls into them:
//   player_dialog.cpp           construction, initialisation, layout, timers, destruction
//   player_dialog_geometry.cpp  the window's size and place from the settings
//   player_dialog_playback.cpp  the playlist: load, watch, next, previous, first, by name
//   player_dialog_commands.cpp  FSCommands, plug-ins, support files, music
//   player_dialog_input.cpp     the input filter, the context menu and its commands
//   player_dialog_setup.cpp     the set-up steps around the window: single instance,
//                               screen saver, system menu, splash, overlay, tray
#include <QIcon>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chrome/apply_update_dialog.h"
#include "payload/run_type.h"
#include "player/end_action.h"
#include "player/context_menu.h"
#include "player/fscommand_dispatcher.h"
#include "player/input_filter.h"
#include "player/item_watch.h"
#include "player/play_order.h"
#include "player/plugin_host.h"
#include "player/timer_table.h"
#include "player/window_geometry.h"

class CLayeredView;
class CMediaWnd;
class CTextLabel;
class QSystemTrayIcon;
class CScreenSaverSuspension;
class QMenu;
class CMovieItem;
class CPictureWnd;
class CProjectSettings;
class CShockwaveFlash;

// System-menu commands of the player window.
enum class SysCommand : int { About = 16 };

// True on an X display whose compositing manager runs: windows there can be see-through.
bool DesktopCompositesWindows();

// Control ids of the player templates.
enum class PlayerControlId : int {
    Flash = 1006,
    PictureItem = 1934,
    OverlayPicture = 1929,
    Caption = 1930,
    Music = 1928,
};

class CPlayerDialog : public CApplyUpdateDialog,
                      public player::FSCommandTarget,
                      public player::EndActionTarget {
public:
    // Needs the settings object (Settings()) for its whole life.
    CPlayerDialog(QWidget* parent, int templateId, RunType runType);
    ~CPlayerDialog() override;

    // A screen-saver run plays inside this window of another program (xscreensaver's)
    // and fills it, instead of covering the screen. Called before the window is shown.
    void PlayInto(unsigned long hostWindow) { hostWindow_ = hostWindow; }

    // Places the child windows for the current client size.
    void Layout();
    // Closing the window: ends the modal loop with the plain cancel.
    void reject() override;

    // --- playback ---------------------------------------------------------------
    // Shows the item at the play position and moves the position on.
    void LoadCurrentItem();
    void PlayNext() override;
    void PlayPrevious() override;
    void PlayFirst() override;
    bool PlayByName(const std::string& name) override;
    void WatchTick();

    // --- FSCommands ---------------------------------------------------------------
    void DispatchFSCommand(const std::string& command, const std::string& arguments);

    // --- music -------------------------------------------------------------------
    // Stops the music and plays it again from the beginning.
    void PlayMusic() override;
    void StopMusic() override;
    CMediaWnd* MusicWindow() const { return music_; }

    // --- input and menus --------------------------------------------------------------
    // Looks at every key and mouse message of the application before it is dispatched;
    // true swallows it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The context menu for the current settings and state, as it would open now.
    std::unique_ptr<QMenu> CreateContextMenu();
    void RunMenuCommand(player::MenuCommand command);
    // The window's own system menu ("&About..."); null for templates without one.
    QMenu* SystemMenu() const { return systemMenu_; }
    void OnSysCommand(int id);
    const player::CInputFilter& InputFilter() const { return input_; }

    // --- state, for the menus and tests -----------------------------------------
    CShockwaveFlash* Flash() const { return flash_; }
    CPictureWnd* PictureItemWindow() const { return pictureItem_; }
    CPictureWnd* OverlayPictureWindow() const { return overlayPicture_; }
    CTextLabel* CaptionWindow() const { return caption_; }
    QSystemTrayIcon* TrayIcon() const { return trayIcon_; }
    CLayeredView* LayeredView() const { return layeredView_.get(); }
    // How the window learns whether the desktop composites windows (asked once, in the
    // transparent window mode); set before the window is first shown.
    void SetDesktopCompositesProbe(std::function<bool()> probe) { desktopComposites_ = std::move(probe); }
    bool IsShown() const { return shown_; }
    const CMovieItem* CurrentItem() const { return currentItem_; }
    const player::CPlayOrder& PlayOrder() const { return playOrder_; }
    bool IsTopmost() const { return topmost_; }
    bool IsWatchTimerRunning() const { return timers_.IsRunning(player::TimerId::Watch); }
    bool IsTimerRunning(player::TimerId id) const { return timers_.IsRunning(id); }
    bool EndedDuringInit() const override { return endedDuringInit_; }
    int PluginCount() const { return plugins_.PluginCount(); }

protected:
    QWidget* CreateControl(const resources::ControlTemplate& control) override;
    bool OnInitDialog() override;
    // The chrome's three buttons act on the window, not on the data.
    bool OnControlNotification(int id, ControlNotification notification) override;
    void OnBeforeResize() override;
    void OnAfterResize() override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // FSCommandTarget and EndActionTarget: what the commands and end actions do here.
    void Exit() override;
    void MinimizeWindow() override;
    void MaximizeWindow() override;
    void RestoreWindow() override;
    bool ExecuteSupportFile(const std::string& name) override;
    std::optional<int> AskPlugins(const std::string& command, const std::string& arguments) override;
    void SetVariable(const std::string& name, const std::string& value) override;
    void SetFullScreen(bool on) override;
    void SetAllowScale(bool on) override;
    void SetShowMenu(bool on) override;
    void SetTrapAllKeys(bool on) override;
    void StartFSCommandProgram(const std::string& name) override;
    void RestartPlayOrder() override;
    void StopWatchTimer() override;
    void OpenFile(const std::string& file, const std::string& arguments) override;
    void OpenSupportFile(const std::string& name) override;
    void Quit() override;

    void OnTimer(player::TimerId id);
    player::KeyVerdict FilterKey(QObject* window, QKeyEvent* event) const;
    bool FilterMouse(QMouseEvent* event);
    void ShowContextMenu();
    void SetTopmost(bool topmost);
    void RunHelp();
    void RunAboutBox();

    // Set-up steps (player_dialog_setup.cpp).
    void AddSystemMenu();
    bool AnotherInstanceRunning() const;
    void EndAsSecondInstance();
    void SuspendScreenSaver();
    void RestoreScreenSaver();
    void RunSplash();
    void ChooseSeeThrough();
    void CreateLayeredView();
    bool MovieInLayeredView() const;
    void SetUpOverlay();
    void ShowOverlay();
    void HideOverlay();
    void RequestViewObject();
    bool OverlayInEffect() const;
    bool OverlayPictureTakesPart() const;
    bool CaptionTakesPart() const;
    void StyleCaption();
    void ShowOverlayWindow(QWidget* window);
    void PlaceOverlay(const QRect& movieArea);
    const char* TrayTip() const;
    void UpdateTrayIcon();
    void SetShown(bool shown);
    void ToggleShown();
    void AddTrayIcon();
    void HideToTray();
    void ShowTrayMenu();
    void RemoveTrayIcon();

    void ChooseWindowShape();
    void ApplyGeometry();
    void EmbedInHostWindow();
    void MoveToPlacement();
    void ReplaceWithFrame();
    bool HasPlatformFrame() const;
    bool HasFixedFrame() const;
    player::Size MeasuredFrame() const;
    void BuildPlayOrder();
    void LoadPlugins();
    void UnloadPlugins();
    void OnDestroy();
    void ShowMovie(const CMovieItem& item);
    void ShowPicture(const CMovieItem& item);
    bool OpenSupportFileByName(const std::string& name);

    CProjectSettings& settings_;
    CPictureWnd* pictureItem_ = nullptr;
    CMediaWnd* music_ = nullptr;
    CPictureWnd* overlayPicture_ = nullptr;
    CTextLabel* caption_ = nullptr;
    int overlayWidth_ = 0;  // the overlay picture's own size, once measured
    int overlayHeight_ = 0;
    QSystemTrayIcon* trayIcon_ = nullptr;
    std::unique_ptr<CLayeredView> layeredView_;
    std::function<bool()> desktopComposites_ = DesktopCompositesWindows;
    bool seeThrough_ = false;
    std::string musicPath_;
    CShockwaveFlash* flash_ = nullptr;
    player::CPluginHost plugins_;
    QIcon icon_;
    RunType runType_;
    unsigned long hostWindow_ = 0;
    bool topmost_ = false;
    bool showMenu_ = true;        // the movie's entries in the context menu (the movie's "showmenu")
    player::CInputFilter input_;  // holds the saver-armed flag
    bool shown_ = true;
    player::CPlayOrder playOrder_;
    CMovieItem* currentItem_ = nullptr;
    player::WatchState watch_;
    QPoint menuPoint_;
    player::Placement placement_;
    player::GeometryInput geometryInput_;
    std::vector<player::Size> geometryItems_;
    QMenu* systemMenu_ = nullptr;
    std::unique_ptr<CScreenSaverSuspension> screenSaver_;
    bool endedDuringInit_ = false;
    bool flashHiddenForResize_ = false;
    player::CTimerTable timers_;
    bool destroyed_ = false;
};
