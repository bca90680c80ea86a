#include "tests/flash/avm1/fake_display.h"

#include <algorithm>

#include "util/text_case.h"

using flash::avm1::PropertyIndex;

FakeClip::FakeClip(std::string name, FakeClip* parent, int level)
    : name_(std::move(name)), parent_(parent), level_(level) {
    properties_[static_cast<int>(PropertyIndex::XScale)] = 100;
    properties_[static_cast<int>(PropertyIndex::YScale)] = 100;
    properties_[static_cast<int>(PropertyIndex::Alpha)] = 100;
    properties_[static_cast<int>(PropertyIndex::Visible)] = 1;
}

FakeClip& FakeClip::AddChild(const std::string& name) {
    children_.push_back(std::make_unique<FakeClip>(name, this, level_));
    return *children_.back();
}

std::string FakeClip::DotPath() const {
    if (!parent_) return "_level" + std::to_string(level_);
    return parent_->DotPath() + "." + name_;
}

std::string FakeClip::TargetPath() const {
    if (!parent_) return level_ == 0 ? "/" : "_level" + std::to_string(level_);
    std::string base = parent_->TargetPath();
    return (base == "/" ? "" : base) + "/" + name_;
}

flash::avm1::DisplayHandle* FakeClip::ChildByName(const std::string& name, bool caseSensitive) {
    for (auto& c : children_) {
        if (caseSensitive ? c->name_ == name : EqualsIgnoringCase(c->name_, name)) return c.get();
    }
    return nullptr;
}

double FakeClip::GetProperty(PropertyIndex index) const {
    auto it = properties_.find(static_cast<int>(index));
    return it == properties_.end() ? 0 : it->second;
}

void FakeClip::SetProperty(PropertyIndex index, double value) {
    properties_[static_cast<int>(index)] = value;
}

void FakeClip::GotoFrame(int frame, bool play) {
    currentFrame = std::clamp(frame, 1, totalFrames);
    playing = play;
}

bool FakeClip::GotoLabel(const std::string& label, bool play) {
    auto it = labels.find(label);
    if (it == labels.end()) return false;
    GotoFrame(it->second, play);
    return true;
}

bool FakeClip::DuplicateMovieClip(const std::string& newName, int newDepth) {
    if (!parent_) return false;
    FakeClip& copy = parent_->AddChild(newName);
    copy.depth = newDepth;
    copy.properties_ = properties_;
    return true;
}

bool FakeClip::RemoveMovieClip() {
    if (!parent_) return false;
    parent_->removed.push_back(name_);
    return true;
}

bool FakeClip::CreateEmptyMovieClip(const std::string& newName, int newDepth) {
    AddChild(newName).depth = newDepth;
    return true;
}

flash::avm1::DisplayHandle* FakeHost::Level(int number) {
    auto it = levels.find(number);
    return it == levels.end() ? nullptr : it->second;
}
