#pragma once
// The ActionScript 1/2 machine as the timeline uses it. The timeline calls these at
// the moments the player runs scripts (frame actions after a frame is built, init
// actions before, button and clip events when they happen); the machine calls back
// through DisplayHandle and VmHost (display_handle.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "flash/avm1/display_handle.h"

namespace flash::avm1 {

class Machine;  // the interpreter's state (objects, globals, budget)

class Vm {
public:
    explicit Vm(VmHost& host);
    ~Vm();
    Vm(const Vm&) = delete;
    Vm& operator=(const Vm&) = delete;

    // SWF version of the movie (string conversion and case rules depend on it).
    void SetSwfVersion(int version);
    // System.security.sandboxType: "localWithNetwork" for a movie that asks for the
    // network, else "localWithFile".
    void SetNetworkSandbox(bool network);
    // TextField.prototype gains its properties now (a movie that defines text fields has
    // them from the start; others when the first field is made).
    void PrepareTextFields();

    // Runs one block of actions (DoAction, DoInitAction, a button's or a clip event's
    // actions) with `clip` as this and as the current target. The work of one call and
    // of one frame is bounded; a script over the limit is abandoned and play goes on.
    void RunActions(std::span<const uint8_t> code, DisplayHandle& clip);

    // Calls the handler a script assigned to the clip's object, e.g. "onEnterFrame",
    // "onPress", "onRelease", "onRollOver", "onLoad"; nothing when there is none.
    void CallClipEvent(DisplayHandle& clip, const std::string& handlerName);

    // Tells the listeners of Key, Mouse or Stage of an event ("onKeyDown", "onMouseMove",
    // "onResize", ...); the arguments are numbers (onMouseWheel's delta).
    enum class Listeners { Key, Mouse, Stage };
    void Broadcast(Listeners to, const std::string& message, std::vector<double> args = {});

    // Moves the keyboard focus (null: nowhere), telling the objects and the Selection
    // listeners as Selection.setFocus does. anyObject: the target takes the focus even
    // when Selection.setFocus would refuse it (the Tab order chose it).
    void SetFocus(DisplayHandle* target, bool anyObject = false);
    // What an object's script properties say of its place in the Tab order; unset when
    // the script never gave the property a value.
    struct TabSettings {
        std::optional<bool> enabled;   // tabEnabled
        std::optional<int32_t> index;  // tabIndex; -1 counts as unset
        bool children = true;          // tabChildren (false only when set false)
    };
    TabSettings ReadTabSettings(DisplayHandle& object);
    // Whether focused objects get a rectangle unless they say otherwise (a level's
    // _focusrect).
    bool FocusRectShown() const;
    // Sends a message ("onChanged", "onScroller", ...) to the listeners of a text
    // field's object, the field itself among them, with the field as argument.
    void BroadcastFieldEvent(DisplayHandle& field, const std::string& message);

    // The clip is leaving the display list (its parents are still in place): scripts'
    // references to it no longer reach it but the clip placed at the same path since, if
    // any, and the clip forgets its script object.
    void ClipRemoved(DisplayHandle& clip);

    // Variables by path, relative to `root` ("a", "_root.a", "/clip:a", "clip.a").
    void SetVariable(DisplayHandle& root, const std::string& path, const std::string& value);
    std::string GetVariable(DisplayHandle& root, const std::string& path);

    // What a MovieClipLoader hears of a load it asked for (VmHost::LoadClip). Init and
    // Error end the request.
    enum class LoadEvent { Start, Progress, Complete, Init, Error };
    struct LoadReport {
        double bytesLoaded = 0, bytesTotal = 0;
        std::string error;  // "URLNotFound", "LoadNeverCompleted"
    };
    void ReportLoad(int request, LoadEvent event, DisplayHandle* target, const LoadReport& report);

    // Called by the engine once per frame tick: resets the per-frame work budget and
    // may collect unreachable objects.
    void BeginFrame();
    // Called by the engine at the end of a frame tick: the data loads scripts asked for
    // (XML.load, LoadVars.load, loadVariables) are done and their handlers called.
    void FinishDataLoads();

private:
    std::unique_ptr<Machine> machine_;
};

}  // namespace flash::avm1
