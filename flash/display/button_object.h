#pragma once
// A button on the display list: shows the characters of its current state (up,
// over, down) and is hit where its hit-state characters are. From version 6 scripts
// reach it by its instance name as a Button object.
#include <map>
#include <memory>
#include <string>

#include "flash/avm1/display_handle.h"
#include "flash/characters/button.h"
#include "flash/display/display_object.h"

namespace flash {

class ButtonObject : public DisplayObject, public avm1::DisplayHandle {
public:
    ButtonObject(DisplayContext& context, const ButtonDefinition& definition);
    ~ButtonObject() override;

    const ButtonDefinition& Definition() const { return definition_; }
    uint8_t State() const { return state_; }
    // Shows the characters of kButtonUp, kButtonOver or kButtonDown.
    void SetState(uint8_t state);
    // The characters of the shown state, by their depth in the button.
    const std::map<int, std::shared_ptr<DisplayObject>>& StateObjects() const { return objects_; }

    swf::Rect LocalBounds() const override;
    bool HitTestLocal(double x, double y) const override;
    void OnRemoved() override;

    // --- avm1::DisplayHandle ---
    std::string Name() const override { return name; }
    void SetName(const std::string& newName) override { name = newName; }
    std::string DotPath() const override;
    std::string TargetPath() const override;
    avm1::DisplayHandle* Parent() override;
    // The clips of the shown state, by instance name (from version 6).
    avm1::DisplayHandle* ChildByName(const std::string& childName, bool caseSensitive) override;
    bool IsMovieClip() const override { return false; }
    bool IsButton() const override { return true; }
    std::string Url() const override { return MovieUrl(); }
    avm1::Object* ScriptObject() const override { return scriptObject_; }
    void SetScriptObject(avm1::Object* object) override { scriptObject_ = object; }
    double GetProperty(avm1::PropertyIndex index) const override;
    void SetProperty(avm1::PropertyIndex index, double value) override;
    int CurrentFrame() const override { return 0; }
    int TotalFrames() const override { return 0; }
    void GotoFrame(int, bool) override {}
    bool GotoLabel(const std::string&, bool) override { return false; }
    void Play() override {}
    void Stop() override {}
    void NextFrame() override {}
    void PrevFrame() override {}
    int GetDepth() const override { return depth - kScriptDepthOffset; }
    int SwfVersion() const override;

private:
    // Tells the clips of the shown state that this button no longer holds them.
    void ReleaseObjects();

    const ButtonDefinition& definition_;
    uint8_t state_ = 0;
    std::map<int, std::shared_ptr<DisplayObject>> objects_;
    avm1::Object* scriptObject_ = nullptr;
};

}  // namespace flash
