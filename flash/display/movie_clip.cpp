#include "flash/display/movie_clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "flash/characters/sprite.h"
#include "flash/display/button_object.h"
#include "flash/display/display_context.h"
#include "flash/display/display_factory.h"
#include "flash/display/text_field.h"
#include "flash/display/hit_test.h"
#include "flash/limits.h"
#include "flash/movie_definition.h"
#include "util/text_case.h"

namespace flash {
namespace {

bool SameName(const std::string& a, const std::string& b, bool caseSensitive) {
    return caseSensitive ? a == b : EqualsIgnoringCase(a, b);
}

}  // namespace

const Timeline& EmptyTimeline() {
    static const Timeline timeline{std::vector<Frame>(1), {}};
    return timeline;
}

// What the timeline says should be at one depth.
struct MovieClip::Placement {
    uint16_t characterId = 0;
    int placedFrame = 0;
    int placedOp = -1;  // the placing op's index in the frame entered; -1 for an earlier frame
    swf::Matrix matrix;
    swf::ColorTransform colorTransform;
    int ratio = 0;
    std::string name;
    int clipDepth = 0;
    std::optional<bool> visible;
    swf::BlendMode blendMode = swf::BlendMode::Normal;
    std::vector<swf::Filter> filters;
    std::optional<swf::Rgba> opaqueBackground;
    bool cacheAsBitmap = false;
    std::vector<swf::ClipActionRecord> clipActions;
    bool changed = false;    // differs from the object on stage
    bool displaced = false;  // took a depth that was taken: what stood there goes unannounced
};

MovieClip::MovieClip(DisplayContext& context, const Character* character, const Timeline& timeline)
    : DisplayObject(DisplayType::MovieClip, context, character),
      timeline_(timeline),
      createdTick_(context.Tick()) {
    static uint64_t made = 0;
    serial_ = ++made;
}

MovieClip::~MovieClip() {
    // A child that something else still holds must not keep a pointer to this clip.
    for (auto& [depth, child] : children_) {
        if (child->ParentClip() == this) child->SetParentClip(nullptr);
    }
}

// --- timeline -------------------------------------------------------------------

MovieClip::Placements MovieClip::Snapshot() const {
    Placements placements;
    for (const auto& [d, child] : children_) {
        if (child->placedFrame < 0) continue;
        Placement p;
        p.characterId = child->CharacterDef() ? child->CharacterDef()->Id() : 0;
        p.placedFrame = child->placedFrame;
        p.matrix = child->matrix;
        p.colorTransform = child->colorTransform;
        p.ratio = child->ratio;
        p.name = child->name;
        p.clipDepth = child->clipDepth;
        p.blendMode = child->blendMode;
        p.filters = child->filters;
        p.opaqueBackground = child->opaqueBackground;
        p.cacheAsBitmap = child->cacheAsBitmap;
        placements[d] = std::move(p);
    }
    return placements;
}

// A move that names another character swaps it only between shapes, morph shapes and
// static text;
// a clip, button or text field keeps its character (and its state).
bool MovieClip::SwapsCharacter(uint16_t from, uint16_t to) const {
    auto graphic = [this](uint16_t id) {
        const Character* c = Movie().Find(id);
        return !c || c->Kind() == CharacterKind::Shape || c->Kind() == CharacterKind::MorphShape ||
               c->Kind() == CharacterKind::Text;
    };
    return graphic(from) && graphic(to);
}

void MovieClip::ApplyOp(Placements& placements, const FrameOp& op, int frame, int opIndex) const {
    const auto& r = op.place;
    if (op.kind == FrameOp::Kind::Remove) {
        placements.erase(r.depth);
        return;
    }
    auto it = placements.find(r.depth);
    Placement* p = nullptr;
    if (!r.move || it == placements.end()) {
        // A move on an empty depth is ignored, and so is a placement on a taken depth
        // from version 6 on; before, the new object takes the depth.
        bool displaces = it != placements.end() && Movie().Version() <= 5;
        if (!r.characterId || r.move || (it != placements.end() && !displaces)) return;
        Placement fresh;
        fresh.displaced = displaces;
        fresh.characterId = *r.characterId;
        fresh.placedFrame = frame;
        fresh.placedOp = opIndex;
        p = &(placements[r.depth] = std::move(fresh));
    } else {
        p = &it->second;
        if (r.characterId && *r.characterId != p->characterId &&
            SwapsCharacter(p->characterId, *r.characterId)) {
            p->characterId = *r.characterId;
            p->placedFrame = frame;
            p->placedOp = opIndex;
        }
    }
    if (r.matrix) p->matrix = *r.matrix;
    if (r.colorTransform) p->colorTransform = *r.colorTransform;
    if (r.ratio) p->ratio = *r.ratio;
    if (r.name) p->name = *r.name;
    if (r.clipDepth) p->clipDepth = *r.clipDepth;
    if (r.visible) p->visible = *r.visible;
    if (r.blendMode) p->blendMode = *r.blendMode;
    if (r.filters) p->filters = *r.filters;
    if (r.opaqueBackground) p->opaqueBackground = *r.opaqueBackground;
    if (r.cacheAsBitmap) p->cacheAsBitmap = *r.cacheAsBitmap;
    if (!r.clipActions.empty()) p->clipActions = r.clipActions;
    p->changed = true;
}

void MovieClip::Reconcile(const Placements& wanted, int frame) {
    std::vector<int> stale, displaced;
    for (auto& [d, child] : children_) {
        if (child->placedFrame < 0) continue;
        auto it = wanted.find(d);
        uint16_t id = child->CharacterDef() ? child->CharacterDef()->Id() : 0;
        if (it == wanted.end() || it->second.characterId != id ||
            it->second.placedFrame != child->placedFrame) {
            (it != wanted.end() && it->second.displaced ? displaced : stale).push_back(d);
            continue;
        }
        const Placement& p = it->second;
        if (!p.changed) continue;
        if (!child->scriptTransformed) {
            child->matrix = p.matrix;
            child->colorTransform = p.colorTransform;
        }
        child->ratio = p.ratio;
        child->clipDepth = p.clipDepth;
        if (p.visible) child->visible = *p.visible;
        child->blendMode = p.blendMode;
        child->filters = p.filters;
        child->opaqueBackground = p.opaqueBackground;
        child->cacheAsBitmap = p.cacheAsBitmap;
    }
    for (int d : stale) RemoveChild(d);
    for (int d : displaced) RemoveChild(d, false);

    std::vector<std::pair<int, std::shared_ptr<MovieClip>>> newClips;  // with their placing op
    for (const auto& [d, p] : wanted) {
        if (children_.count(d)) continue;
        auto [character, movie] = Movie().Resolve(p.characterId);
        if (!character || !DefinedYet(p.characterId, p.placedFrame, p.placedOp)) continue;
        auto object = CreateDisplayObject(Context(), *movie, *character, this);
        if (!object) continue;
        object->depth = d;
        object->placedFrame = p.placedFrame;
        object->matrix = p.matrix;
        object->colorTransform = p.colorTransform;
        object->ratio = p.ratio;
        object->name = p.name;
        object->clipDepth = p.clipDepth;
        if (p.visible) object->visible = *p.visible;
        object->blendMode = p.blendMode;
        object->filters = p.filters;
        object->opaqueBackground = p.opaqueBackground;
        object->cacheAsBitmap = p.cacheAsBitmap;
        children_[d] = object;
        if (object->Type() == DisplayType::Button) {
            // Named before the characters of its first state, which may be clips.
            if (object->name.empty())
                object->name = "instance" + std::to_string(Context().NextInstanceNumber());
            static_cast<ButtonObject&>(*object).SetState(kButtonUp);
        }
        if (object->Type() == DisplayType::MovieClip) {
            auto clip = std::static_pointer_cast<MovieClip>(object);
            clip->clipActions = p.clipActions;
            if (clip->name.empty()) clip->name = "instance" + std::to_string(Context().NextInstanceNumber());
            newClips.emplace_back(p.placedOp, clip);
        }
    }
    // The frame's scripts and the new clips' events queue in the order of the tags:
    // a clip placed before a DoAction loads, and queues its own first frame, before it.
    std::stable_sort(newClips.begin(), newClips.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const Frame& entered = timeline_.frames[frame];
    std::size_t nextAction = 0;
    auto queueActionsBefore = [&](std::size_t opCount) {
        for (; nextAction < entered.actions.size(); ++nextAction) {
            std::size_t before =
                nextAction < entered.actionOpCounts.size() ? entered.actionOpCounts[nextAction] : 0;
            if (before > opCount) break;
            Context().QueueActions(*this, entered.actions[nextAction]);
        }
    };
    for (auto& [placedOp, clip] : newClips) {
        if (placedOp >= 0) queueActionsBefore(std::size_t(placedOp));
        if (clip->removed) continue;
        // initialize and construct run before the scripts already queued; load comes
        // before the clip's own first frame.
        Context().QueueClipEvent(*clip, swf::kClipInitialize);
        Context().QueueClipEvent(*clip, swf::kClipConstruct);
        Context().QueueClipEvent(*clip, swf::kClipLoad);
        clip->EnterFirstFrame();
    }
    queueActionsBefore(entered.ops.size());
}

bool MovieClip::DefinedYet(uint16_t id, int placedFrame, int placedOp) const {
    std::optional<MovieDefinition::DefinitionPoint> point = Movie().DefinedAt(id);
    if (!point) return true;
    const MovieClip* root = this;  // the clip playing the root timeline of this movie
    while (&root->timeline_ != &Movie().Root()) {
        root = root->ParentClip();
        if (!root || &root->Movie() != &Movie()) return true;
    }
    if (point->frame <= root->reachedFrame_) return true;
    // The root is entering frames it has not played yet; their tags define characters
    // before the clips below run, but the root's own placements see only what tags
    // before them defined.
    if (point->frame > root->currentFrame_) return false;
    if (root != this || point->frame < currentFrame_) return true;
    return placedFrame == point->frame && placedOp >= point->opsBefore;
}

void MovieClip::QueueInitScripts(int from, int to) {
    for (int f = from; f <= to; ++f)
        for (const auto& init : timeline_.frames[f].initActions)
            Context().QueueInitActions(*this, init.spriteId, init.code);
}

void MovieClip::EnterFirstFrame() {
    if (firstFrameDone_ || timeline_.frames.empty()) return;
    firstFrameDone_ = true;
    currentFrame_ = 0;
    reachedFrame_ = -1;
    Placements wanted;
    const auto& ops = timeline_.frames[0].ops;
    for (std::size_t i = 0; i < ops.size(); ++i) ApplyOp(wanted, ops[i], 0, int(i));
    QueueInitScripts(0, 0);
    Reconcile(wanted, 0);
    reachedFrame_ = 0;
    Context().FrameEntered(*this, 0, true);
}

void MovieClip::GotoIndex(int target) {
    if (timeline_.frames.empty()) return;
    target = std::clamp(target, 0, timeline_.FrameCount() - 1);
    if (target == currentFrame_ || !Context().AllowGoto()) return;
    Placements wanted;
    int from = 0;
    bool jumped = target != currentFrame_ + 1;
    if (target > currentFrame_) {
        wanted = Snapshot();
        from = currentFrame_ + 1;
    }
    for (int f = from; f <= target; ++f) {
        const auto& ops = timeline_.frames[f].ops;
        for (std::size_t i = 0; i < ops.size(); ++i) ApplyOp(wanted, ops[i], f, f == target ? int(i) : -1);
    }
    if (target < currentFrame_) {
        // Going back rebuilds the timeline's depths: clips that scripts made there go.
        std::vector<int> scripted;
        for (const auto& [d, child] : children_)
            if (child->madeByScript && d >= 0 && d < kScriptDepthOffset) scripted.push_back(d);
        for (int d : scripted) RemoveChild(d);
    }
    currentFrame_ = target;
    QueueInitScripts(from, target);
    Reconcile(wanted, target);
    reachedFrame_ = std::max(reachedFrame_, target);
    Context().FrameEntered(*this, target, jumped);
}

void MovieClip::RunFrame() {
    if (removed || unloading_ || createdTick_ == Context().Tick()) return;
    // Clips that were already on stage run before their parent, the newest first; the
    // clips a button shows run where the button stands.
    std::vector<std::shared_ptr<MovieClip>> clips;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        if (it->second->Type() == DisplayType::MovieClip) {
            clips.push_back(std::static_pointer_cast<MovieClip>(it->second));
        } else if (it->second->Type() == DisplayType::Button) {
            const auto& shown = static_cast<const ButtonObject&>(*it->second).StateObjects();
            for (auto s = shown.rbegin(); s != shown.rend(); ++s)
                if (s->second->Type() == DisplayType::MovieClip)
                    clips.push_back(std::static_pointer_cast<MovieClip>(s->second));
        }
    }
    std::stable_sort(clips.begin(), clips.end(),
                     [](const auto& a, const auto& b) { return a->serial_ > b->serial_; });
    for (auto& clip : clips) clip->RunFrame();
    if (removed) return;
    Context().QueueClipEvent(*this, swf::kClipEnterFrame);
    if (playing_ && timeline_.FrameCount() > 1) {
        int next = currentFrame_ + 1;
        if (next >= timeline_.FrameCount()) {
            if (stopAtEnd_) {
                playing_ = false;
                next = currentFrame_;
            } else {
                next = 0;
            }
        }
        GotoIndex(next);
    }
}

// --- children -------------------------------------------------------------------

DisplayObject* MovieClip::ChildAt(int d) const {
    auto it = children_.find(d);
    return it == children_.end() ? nullptr : it->second.get();
}

bool MovieClip::AddChild(std::shared_ptr<DisplayObject> child, int d) {
    if (children_.count(d)) return false;
    child->depth = d;
    child->SetParentClip(this);
    children_[d] = std::move(child);
    return true;
}

void MovieClip::RemoveChild(int d, bool runUnload) {
    auto it = children_.find(d);
    if (it == children_.end()) return;
    auto child = it->second;
    children_.erase(it);
    if (runUnload && child->Type() == DisplayType::MovieClip) {
        auto& clip = static_cast<MovieClip&>(*child);
        if (!clip.unloading_ && clip.Unload()) {
            // Kept where scripts still find it and the timeline no longer does.
            int kept = -1 - d;
            if (!children_.count(kept)) {
                clip.depth = kept;
                clip.placedFrame = -1;
                children_[kept] = child;
            }
            Context().QueueRemoval(clip);
            return;
        }
    }
    child->OnRemoved();
}

bool MovieClip::Unload() {
    unloading_ = true;
    bool handlers = false;
    for (auto it = children_.begin(); it != children_.end();) {
        auto child = it->second;
        if (child->Type() == DisplayType::MovieClip) {
            auto& clip = static_cast<MovieClip&>(*child);
            if (clip.unloading_ || clip.Unload()) handlers = true;
        }
        if (handlers) {
            ++it;
            continue;
        }
        it = children_.erase(it);
        child->OnRemoved();
    }
    return Context().QueueUnload(*this) || handlers;
}

void MovieClip::OnRemoved() {
    auto children = std::move(children_);
    children_.clear();
    for (auto& [d, child] : children) child->OnRemoved();
    DisplayObject::OnRemoved();
}

swf::Rect MovieClip::LocalBounds() const {
    swf::Rect bounds = drawing_ ? drawing_->Bounds() : swf::Rect::None();
    for (const auto& [d, child] : children_) {
        swf::Rect b = child->LocalBounds();
        if (!b.Empty()) bounds.Include(child->matrix.Apply(b));
    }
    return bounds;
}

swf::Rect MovieClip::EdgeBounds() const {
    swf::Rect bounds = drawing_ ? drawing_->Bounds() : swf::Rect::None();
    for (const auto& [d, child] : children_) {
        swf::Rect b = child->EdgeBounds();
        if (!b.Empty()) bounds.Include(child->matrix.Apply(b));
    }
    return bounds;
}

bool MovieClip::HitTestLocal(double x, double y) const {
    if (drawing_ && DrawingHit(*drawing_, x, y)) return true;
    auto childHit = [x, y](const DisplayObject& child) {
        swf::Matrix inverse;
        if (!child.matrix.Invert(inverse)) return false;
        double lx, ly;
        inverse.Apply(x, y, lx, ly);
        return child.HitTestLocal(lx, ly);
    };
    // A clipping layer is never hit itself; what it clips is hit only where it draws.
    int clipUpTo = 0;
    bool inClip = false;
    for (const auto& [d, child] : children_) {
        if (child->clipDepth > 0) {
            clipUpTo = child->clipDepth;
            inClip = childHit(*child);
            continue;
        }
        if (!child->visible) continue;
        if (child->depth <= clipUpTo && !inClip) continue;
        if (childHit(*child)) return true;
    }
    return false;
}

// --- scripts' view --------------------------------------------------------------

std::string MovieClip::DotPath() const {
    if (holdingButton) return holdingButton->DotPath() + "." + name;
    if (!ParentClip()) return "_level" + std::to_string(levelNumber);
    return ParentClip()->DotPath() + "." + name;
}

std::string MovieClip::TargetPath() const {
    if (!ParentClip() && !holdingButton) return "/";
    std::string parent = holdingButton ? holdingButton->TargetPath() : ParentClip()->TargetPath();
    return (parent == "/" ? "" : parent) + "/" + name;
}

avm1::DisplayHandle* MovieClip::Parent() {
    if (holdingButton && Movie().Version() >= 6) return holdingButton;
    return ParentClip();
}

avm1::DisplayHandle* MovieClip::ChildByName(const std::string& childName, bool caseSensitive) {
    for (auto& [d, child] : children_) {
        if (!SameName(child->name, childName, caseSensitive)) continue;
        if (child->Type() == DisplayType::MovieClip) return static_cast<MovieClip*>(child.get());
        if (child->Type() == DisplayType::TextField) return static_cast<TextFieldObject*>(child.get());
        // Before version 6 a button is no object: its name stands for the clip holding it.
        if (child->Type() == DisplayType::Button)
            return child->Movie().Version() >= 6
                       ? static_cast<avm1::DisplayHandle*>(static_cast<ButtonObject*>(child.get()))
                       : this;
        // A shape has no object of its own: its name stands for the clip holding it.
        if (child->Type() == DisplayType::Graphic) return this;
    }
    return nullptr;
}

void MovieClip::GotoFrame(int frame, bool play) {
    playing_ = play;
    if (frame > TotalFrames()) return;  // past the end: the clip stays where it is
    GotoIndex(std::max(frame, 1) - 1);
}

bool MovieClip::GotoLabel(const std::string& label, bool play) {
    int frame = timeline_.FindLabel(label);
    if (frame < 0) return false;
    playing_ = play;
    GotoIndex(frame);
    return true;
}

void MovieClip::NextFrame() {
    playing_ = false;
    GotoIndex(currentFrame_ + 1);
}

void MovieClip::PrevFrame() {
    playing_ = false;
    GotoIndex(currentFrame_ - 1);
}

void MovieClip::CallFrame(int frame) {
    if (frame < 1 || frame > TotalFrames()) return;
    auto keepAlive = shared_from_this();  // the frame's actions may remove this clip
    for (const auto& code : timeline_.frames[frame - 1].actions) {
        if (removed) return;
        Context().RunActionsNow(*this, code);
    }
}

void MovieClip::CallFrameLabel(const std::string& label) {
    int frame = timeline_.FindLabel(label);
    if (frame >= 0) CallFrame(frame + 1);
}

double MovieClip::BytesTotal() const {
    // Only the clip that plays a movie's main timeline stands for its file.
    return &timeline_ == &Movie().Root() ? Movie().FileLength() : 0;
}

std::shared_ptr<MovieClip> MovieClip::NewScriptClip(const Character* character, const Timeline& timeline,
                                                    const std::string& newName, int scriptDepth) {
    if (Nesting() + 1 >= limits::kMaxDisplayDepth || !Context().ReserveObject()) return nullptr;
    auto clip = std::make_shared<MovieClip>(Context(), character, timeline);
    clip->SetMovie(&Movie());
    clip->name = newName;
    clip->placedFrame = -1;
    clip->madeByScript = true;
    int d = StoredDepth(scriptDepth);
    RemoveChild(d, false);
    AddChild(clip, d);
    return clip;
}

bool MovieClip::DuplicateMovieClip(const std::string& newName, int scriptDepth) {
    auto keepAlive = shared_from_this();  // the copy may take this clip's own depth and replace it
    MovieClip* parent = ParentClip();
    if (!parent) return false;
    auto clip = parent->NewScriptClip(CharacterDef(), timeline_, newName, scriptDepth);
    if (!clip) return false;
    clip->SetMovie(&Movie());
    clip->matrix = matrix;
    clip->colorTransform = colorTransform;
    clip->visible = visible;
    clip->clipActions = clipActions;
    if (drawing_) clip->drawing_ = std::make_unique<Drawing>(*drawing_);
    // The copy's construct actions run at once; initialize runs once the calling script
    // is done, load after the scripts already queued.
    for (std::size_t i = 0; i < clip->clipActions.size() && !clip->removed; ++i)
        if (clip->clipActions[i].events & swf::kClipConstruct)
            Context().RunActionsNow(*clip, clip->clipActions[i].code);
    if (clip->removed) return true;
    Context().QueueClipEvent(*clip, swf::kClipInitialize);
    clip->EnterFirstFrame();
    Context().QueueClipEvent(*clip, swf::kClipLoad);
    return true;
}

bool MovieClip::RemoveMovieClip() {
    MovieClip* parent = ParentClip();
    if (!parent || unloading_ || !RemovableDepth(depth) || parent->ChildAt(depth) != this) return false;
    parent->RemoveChild(depth);
    return true;
}

bool MovieClip::AttachMovie(const std::string& exportName, const std::string& newName, int scriptDepth) {
    auto id = Movie().FindExport(exportName);
    auto [character, movie] = id ? Movie().Resolve(*id) : MovieDefinition::Resolved{};
    if (!character || character->Kind() != CharacterKind::Sprite) return false;
    auto clip = NewScriptClip(character, static_cast<const SpriteDefinition*>(character)->timeline, newName,
                              scriptDepth);
    if (!clip) return false;
    clip->SetMovie(movie);
    clip->EnterFirstFrame();
    Context().QueueClipEvent(*clip, swf::kClipLoad);
    return true;
}

bool MovieClip::CreateEmptyMovieClip(const std::string& newName, int scriptDepth) {
    auto clip = NewScriptClip(nullptr, EmptyTimeline(), newName, scriptDepth);
    if (!clip) return false;
    clip->EnterFirstFrame();
    return true;
}

bool MovieClip::CreateTextField(const std::string& newName, int scriptDepth, double x, double y, double width,
                                double height) {
    if (!Context().ReserveObject()) return false;
    // A negative size puts the field's box on the other side of its origin.
    swf::Rect bounds{std::min(0.0, width) * swf::kTwipsPerPixel, std::max(0.0, width) * swf::kTwipsPerPixel,
                     std::min(0.0, height) * swf::kTwipsPerPixel,
                     std::max(0.0, height) * swf::kTwipsPerPixel};
    auto field = std::make_shared<TextFieldObject>(Context(), bounds);
    field->SetMovie(&Movie());
    field->name = newName;
    field->placedFrame = -1;
    field->matrix = swf::Matrix::Translate(x * swf::kTwipsPerPixel, y * swf::kTwipsPerPixel);
    int d = StoredDepth(scriptDepth);
    RemoveChild(d, false);
    AddChild(field, d);
    return true;
}

void MovieClip::SwapDepths(int scriptDepth) {
    MovieClip* parent = ParentClip();
    int target = StoredDepth(scriptDepth);
    if (!parent) {
        // A level's root has no list to move in: only its depth number changes.
        if (!removed) depth = target;
        return;
    }
    // A clip shown by a button state is not in its parent's list and has no depth there.
    if (!parent || parent->ChildAt(depth) != this) return;
    if (target == depth) return;
    auto self = parent->children_[depth];
    parent->children_.erase(depth);
    auto it = parent->children_.find(target);
    if (it != parent->children_.end()) {
        auto other = it->second;
        other->depth = depth;
        other->placedFrame = -1;
        parent->children_[depth] = other;
    }
    self->depth = target;
    self->placedFrame = -1;
    parent->children_[target] = self;
}

// The point is in the space of the root the clip is under (its level's clip),
// which may itself be moved on the stage.
bool MovieClip::HitTestPoint(double rootX, double rootY, bool shapeFlag) const {
    const DisplayObject* root = this;
    while (root->ParentClip()) root = root->ParentClip();
    double x, y;
    root->matrix.Apply(rootX * swf::kTwipsPerPixel, rootY * swf::kTwipsPerPixel, x, y);
    swf::Matrix toStage = StageMatrix();
    if (!shapeFlag) return toStage.Apply(LocalBounds()).Contains(x, y);
    if (IsMask()) return false;  // a mask in use is not drawn, so nothing of it is hit
    swf::Matrix inverse;
    if (!toStage.Invert(inverse)) return false;
    double lx, ly;
    inverse.Apply(x, y, lx, ly);
    if (!HitTestLocal(lx, ly)) return false;
    // A mask set by script limits the clip to where the mask draws.
    auto mask = Mask();
    if (!mask) return true;
    if (!mask->StageMatrix().Invert(inverse)) return false;
    inverse.Apply(x, y, lx, ly);
    return mask->HitTestLocal(lx, ly);
}

bool MovieClip::HitTestObject(const avm1::DisplayHandle& other) const {
    const auto* clip = dynamic_cast<const MovieClip*>(&other);
    if (!clip) return false;
    swf::Rect a = StageMatrix().Apply(LocalBounds());
    swf::Rect b = clip->StageMatrix().Apply(clip->LocalBounds());
    if (a.Empty() || b.Empty()) return false;
    return a.xMin <= b.xMax && b.xMin <= a.xMax && a.yMin <= b.yMax && b.yMin <= a.yMax;
}

void MovieClip::StartDrag(bool lockCenter) { Context().StartDrag(*this, lockCenter); }
void MovieClip::StopDrag() { Context().StopDrag(); }

}  // namespace flash
