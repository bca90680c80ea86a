/*
 * Carries out the commands a playing movie sends out, on behalf of the dialog. DispatchFSCommand
 * hands each command with `*this` to `player::DispatchFSCommand`, which calls back into the
 * methods here. Those methods reach plug-ins, support files, shell programs, window states, input
 * rules and background music. Plug-ins get the chance to answer through AskPlugins, and their
 * result text comes back as variables set on the movie.
 */
#include <filesystem>

#include "player/fscommand_program.h"
#include "player/media_wnd.h"
#include "player/player_dialog.h"
#include "player/result_string.h"
#include "player/shockwave_flash.h"
#include "player/support_file_opener.h"
#include "project/project_settings.h"
#include "util/file_tests.h"
#include "util/opened_file_folder.h"
#include "util/path_text.h"
#include "util/shell_open.h"
#include "util/text_case.h"
#include "util/work_folders.h"

void CPlayerDialog::DispatchFSCommand(const std::string& command, const std::string& arguments) {
    player::DispatchFSCommand(command, arguments, *this);
}

void CPlayerDialog::SetVariable(const std::string& name, const std::string& value) {
    // Without a movie control the variable is silently dropped.
    if (flash_) flash_->SetVariable(name, value);
}

std::optional<int> CPlayerDialog::AskPlugins(const std::string& command, const std::string& arguments) {
    // An empty answer means no plug-in took the command, and the caller gets nullopt. Otherwise
    // each name/value pair parsed from the result text is set on the movie before the plug-in's
    // code is returned.
    std::optional<player::CPluginHost::Answer> answer = plugins_.Offer(command, arguments);
    if (!answer) return std::nullopt;
    player::ApplyResultString(answer->resultText, [this](const std::string& name, const std::string& value) {
        SetVariable(name, value);
    });
    return answer->code;
}

// Every library of the plug-in folder, "dll" files first, then "so" files; each
// search ends at the first entry that is not a file.
void CPlayerDialog::LoadPlugins() {
    const std::string folder = PluginFolder();
    std::vector<std::string> paths;
    for (const char* extension : {"dll", "so"}) {
        bool finished = false;
        for (std::string path = FindFirstByExtension(folder, extension); !path.empty();
             path = finished ? std::string() : FindNextByExtension(finished)) {
            if (FileExists(path)) paths.push_back(path);
        }
    }
    // The plug-ins receive the workspace folder and this window's id as an unsigned long.
    plugins_.LoadPlugins(paths, WorkspaceFolder(), static_cast<unsigned long>(winId()));
}

void CPlayerDialog::UnloadPlugins() { plugins_.UnloadPlugins(); }

// Both callers share one lookup; only this one reports whether a support file of that name was
// found.
bool CPlayerDialog::ExecuteSupportFile(const std::string& name) { return OpenSupportFileByName(name); }

void CPlayerDialog::OpenSupportFile(const std::string& name) { OpenSupportFileByName(name); }

bool CPlayerDialog::OpenSupportFileByName(const std::string& name) {
    // Names are compared ignoring case, and the first match wins, so a later duplicate name is
    // never opened.
    for (CSupportFile* file = settings_.FirstSupportFile(); file; file = settings_.NextSupportFile()) {
        if (!EqualsIgnoringCase(file->Name(), name)) continue;
        player::OpenSupportFileSafely(file->FilePath(), WorkspaceFolder());
        return true;
    }
    return false;
}

void CPlayerDialog::OpenFile(const std::string& file, const std::string& arguments) {
    ShellOpen(file, arguments);
}

void CPlayerDialog::Exit() { Quit(); }
void CPlayerDialog::MinimizeWindow() { showMinimized(); }
void CPlayerDialog::MaximizeWindow() { showMaximized(); }
void CPlayerDialog::RestoreWindow() { showNormal(); }

void CPlayerDialog::SetFullScreen(bool on) {
    if (on)
        showFullScreen();
    else
        showNormal();
}

void CPlayerDialog::SetAllowScale(bool on) {
    // On means the movie shows all of itself scaled to the control, off means no scaling.
    if (flash_) flash_->SetScaleMode(on ? flash::ScaleMode::ShowAll : flash::ScaleMode::NoScale);
}

void CPlayerDialog::SetShowMenu(bool on) { showMenu_ = on; }

void CPlayerDialog::SetTrapAllKeys(bool on) {
    // Reading the current rules first keeps every other rule as it was.
    player::InputRules rules = input_.Rules();
    rules.trapAllKeys = on;
    input_.SetRules(rules);
}

// The folder "fscommand" beside the movie now playing: beside the file named on the
// command line when that is what plays, else beside the item's file.
void CPlayerDialog::StartFSCommandProgram(const std::string& name) {
    if (!OpenedFileFolder().empty())
        player::StartFSCommandProgram(OpenedFileFolder(), name);
    else if (currentItem_)
        player::StartFSCommandProgram(FolderOf(currentItem_->FilePath()), name);
}

void CPlayerDialog::PlayMusic() {
    // Stopping first means a second call restarts the music from `musicPath_` instead of opening
    // it over a playing one.
    StopMusic();
    // Without a music player both methods do nothing.
    if (!music_) return;
    music_->OpenMedia(musicPath_);
    music_->PlayMedia();
}

void CPlayerDialog::StopMusic() {
    if (!music_ || !music_->IsMediaPlaying()) return;
    music_->StopMedia();
    music_->CloseMedia();
}
