#pragma once
// The built-in FSCommands and the order in which a command is matched: the table
// first (names compared without regard to case), then the plug-ins; the return code
// always ends in the movie variable "_root.QvzRetVal". A command that neither answers
// may still be one of the standalone player's own ("quit", "fullscreen", "allowscale", "showmenu",
// "trapallkeys" with "true" or "false", "exec" with a program name), applied after the
// return code -1 is set.
#include <optional>
#include <string>

namespace player {

// The window's side of the commands.
class FSCommandTarget {
public:
    virtual ~FSCommandTarget() = default;
    virtual void PlayNext() = 0;
    virtual void PlayPrevious() = 0;
    virtual void PlayFirst() = 0;
    virtual bool PlayByName(const std::string& name) = 0;
    virtual void StopMusic() = 0;
    virtual void PlayMusic() = 0;
    virtual void Exit() = 0;
    virtual void MinimizeWindow() = 0;
    virtual void MaximizeWindow() = 0;
    virtual void RestoreWindow() = 0;
    // Opens the first support file of that name; false when no support file has it.
    virtual bool ExecuteSupportFile(const std::string& name) = 0;
    // Offers the command to the plug-ins; their code when one handled it, after its
    // result text was applied.
    virtual std::optional<int> AskPlugins(const std::string& command, const std::string& arguments) = 0;
    virtual void SetVariable(const std::string& name, const std::string& value) = 0;

    // The standalone player's own commands.
    virtual void SetFullScreen(bool on) = 0;
    // Whether the movie scales with the window (true) or keeps its own size, centred.
    virtual void SetAllowScale(bool on) = 0;
    // Whether the context menu shows the movie's entries.
    virtual void SetShowMenu(bool on) = 0;
    // Whether keys go to the movie instead of ending the program as exit keys.
    virtual void SetTrapAllKeys(bool on) = 0;
    // Starts a program of the "fscommand" folder beside the movie.
    virtual void StartFSCommandProgram(const std::string& name) = 0;
};

extern const char* const kReturnVariable;  // "_root.QvzRetVal"

void DispatchFSCommand(const std::string& command, const std::string& arguments, FSCommandTarget& target);

// Sets the return variable to the decimal text of the code.
void SetReturnCode(FSCommandTarget& target, int code);

}  // namespace player
