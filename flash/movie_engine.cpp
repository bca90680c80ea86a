/*
 * Runs a loaded movie and serves as the script VM's host. MovieEngine owns the definition, VM,
 * renderer, sound and root clip, plus any movies loaded into levels or clips. Display objects
 * queue frame scripts, clip events and removals, and RunQueue runs them in order: construct and
 * initialize events go first, a per-call budget applies, and dropped removals still finish. Start,
 * AdvanceFrame and the mouse and key handlers queue work and then drain it. Loads asked for by
 * scripts wait in pendingLoads_ until FinishLoads. Render maps the stage to the viewport by scale
 * mode and zoom, and repaints only the regions the renderer reports as changed.
 */
#include "flash/movie_engine.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "flash/avm1/bitmap_pixels.h"
#include "flash/avm1/vm.h"
#include "flash/characters/bitmap.h"
#include "flash/display/button_object.h"
#include "flash/display/movie_clip.h"
#include "flash/display/text_field.h"
#include "flash/key_codes.h"
#include "flash/limits.h"
#include "flash/movie_sound.h"
#include "flash/query_string.h"
#include "flash/render/renderer.h"
#include "flash/script_handlers.h"
#include "flash/sound/id3_tags.h"
#include "flash/swf/place_object.h"
#include "util/text_case.h"

namespace flash {
namespace {

// Only addresses with this prefix, in any ASCII case, are passed on by GetUrl.
constexpr char kFsCommandPrefix[] = "fscommand:";

// The handler a script may assign for each clip event; key events reach clips
// only through their own event actions (key listeners belong to the Key object).
const char* HandlerName(uint32_t event) {
    // Null means the event has no script handler, for example construct and initialize; callers
    // then call nothing.
    switch (event) {
    case swf::kClipLoad: return "onLoad";
    case swf::kClipEnterFrame: return "onEnterFrame";
    case swf::kClipUnload: return "onUnload";
    case swf::kClipMouseMove: return "onMouseMove";
    case swf::kClipMouseDown: return "onMouseDown";
    case swf::kClipMouseUp: return "onMouseUp";
    case swf::kClipData: return "onData";
    case swf::kClipPress: return "onPress";
    case swf::kClipRelease: return "onRelease";
    case swf::kClipReleaseOutside: return "onReleaseOutside";
    case swf::kClipRollOver: return "onRollOver";
    case swf::kClipRollOut: return "onRollOut";
    case swf::kClipDragOver: return "onDragOver";
    case swf::kClipDragOut: return "onDragOut";
    default: return nullptr;
    }
}

// A clip with actions for any of these events is hit-tested as a whole, like a button, in
// IsInteractiveClip.
constexpr uint32_t kMouseClipEvents = swf::kClipPress | swf::kClipRelease | swf::kClipReleaseOutside |
                                      swf::kClipRollOver | swf::kClipRollOut | swf::kClipDragOver |
                                      swf::kClipDragOut;

// A button key condition names special keys by numbers of their own and printable
// characters by their code.
int ButtonKeyFor(int keyCode, int charCode) {
    // Zero means the key has no button code, and KeyDown then queues no key-press actions. 'a'
    // gives its char code 97, while a key whose char code lies outside 32..127 gives 0.
    switch (KeyCode(keyCode)) {
    case KeyCode::Left: return int(ButtonKey::Left);
    case KeyCode::Right: return int(ButtonKey::Right);
    case KeyCode::Home: return int(ButtonKey::Home);
    case KeyCode::End: return int(ButtonKey::End);
    case KeyCode::Insert: return int(ButtonKey::Insert);
    case KeyCode::Delete: return int(ButtonKey::Delete);
    case KeyCode::Backspace: return int(ButtonKey::Backspace);
    case KeyCode::Enter: return int(ButtonKey::Enter);
    case KeyCode::Up: return int(ButtonKey::Up);
    case KeyCode::Down: return int(ButtonKey::Down);
    case KeyCode::PageUp: return int(ButtonKey::PageUp);
    case KeyCode::PageDown: return int(ButtonKey::PageDown);
    case KeyCode::Tab: return int(ButtonKey::Tab);
    case KeyCode::Escape: return int(ButtonKey::Escape);
    default: return charCode >= 32 && charCode < 128 ? charCode : 0;
    }
}

// The text fields bound to a variable, in the clip and the clips below it.
void CollectBoundFields(MovieClip& clip, int nesting, std::vector<std::shared_ptr<TextFieldObject>>& fields) {
    // Nesting beyond kMaxDisplayDepth stops the search. Only clips are searched inside, and only
    // text fields with a variable name are collected.
    if (nesting > limits::kMaxDisplayDepth) return;
    for (const auto& [depth, child] : clip.DisplayList()) {
        if (child->Type() == DisplayType::MovieClip) {
            CollectBoundFields(static_cast<MovieClip&>(*child), nesting + 1, fields);
        } else if (child->Type() == DisplayType::TextField) {
            auto field = std::static_pointer_cast<TextFieldObject>(child);
            if (!field->Settings().variable.empty()) fields.push_back(std::move(field));
        }
    }
}

}  // namespace

// Nothing runs until Start supplies a movie; before then root_ is null and the input handlers
// return at once.
MovieEngine::MovieEngine(const MovieCallbacks& callbacks) : callbacks_(callbacks) {}

MovieEngine::~MovieEngine() {
    // The display list goes first: its objects report back to this engine.
    DropQueue();
    // Each root is told of its removal while the engine's members still exist, since its objects
    // report back to the engine.
    if (root_) root_->OnRemoved();
    root_.reset();
    for (auto& [number, level] : levels_) level->OnRemoved();
    levels_.clear();
}

// The VM exists before the root clip, because the first frame's scripts run through it. Query
// variables are set on the root before EnterFirstFrame, so those scripts already see them.
void MovieEngine::Start(std::unique_ptr<MovieDefinition> movie, const std::string& query) {
    movie_ = std::move(movie);
    vm_ = std::make_unique<avm1::Vm>(*this);
    vm_->SetSwfVersion(movie_->Version());
    vm_->SetNetworkSandbox(movie_->UsesNetwork());
    // Text-field support in the VM is prepared only when the movie defines an edit text.
    if (movie_->Defines(CharacterKind::EditText)) vm_->PrepareTextFields();
    renderer_ = std::make_unique<Renderer>(*movie_);
    sound_ = std::make_unique<MovieSound>(*movie_, callbacks_.notice);
    started_ = std::chrono::steady_clock::now();
    root_ = std::make_shared<MovieClip>(*this, nullptr, movie_->Root());
    // The root counts as one display object toward kMaxDisplayObjects.
    ++objectCount_;
    // Applies a loop setting given before Start.
    root_->SetStopAtEnd(!loop_);
    for (const auto& [name, value] : ParseQuery(query)) vm_->SetVariable(*root_, name, value);
    root_->EnterFirstFrame();
    QueueClipEvent(*root_, swf::kClipLoad);  // after the first frame's scripts
    RunQueue();
    // Variable loads started by the first frame complete here and queue data events, which the
    // next RunQueue runs.
    vm_->FinishDataLoads();
    RunQueue();  // the data events of clips that loaded variables
}

// --- control ----------------------------------------------------------------------

void MovieEngine::SetLoop(bool loop) {
    loop_ = loop;
    // Before Start only loop_ is set; Start applies it to the root.
    if (root_) root_->SetStopAtEnd(!loop);
}

int MovieEngine::FrameNum() const { return root_ ? root_->FrameIndex() : 0; }
void MovieEngine::Play() { root_->Play(); }
void MovieEngine::Stop() { root_->Stop(); }
bool MovieEngine::IsPlaying() const { return root_->IsPlaying(); }

void MovieEngine::Back() {
    // Resetting the goto count gives each navigation its own allowance under kMaxGotosPerFrame.
    // RunQueue then runs the scripts of the frame entered.
    gotosThisTick_ = 0;
    root_->PrevFrame();
    RunQueue();
}

void MovieEngine::Forward() {
    gotosThisTick_ = 0;
    root_->NextFrame();
    RunQueue();
}

void MovieEngine::Rewind() {
    gotosThisTick_ = 0;
    // Goes to frame 1; RunQueue runs the scripts of that frame.
    root_->GotoFrame(1, false);
    RunQueue();
}

void MovieEngine::Zoom(int percent) {
    // Zero, negative or 10000 resets the zoom to 1.
    if (percent <= 0 || percent == 10000) {
        zoom_ = 1.0;
        return;
    }
    // Multiplies by percent/100 and clamps: from 1.0, 200 gives 2.0 and a following 50 gives 1.0
    // again. StageToViewport divides by zoom_, so a larger value draws the stage smaller.
    zoom_ = std::clamp(zoom_ * percent / 100.0, limits::kMinZoom, limits::kMaxZoom);
}

void MovieEngine::SetVariable(const std::string& name, const std::string& value) {
    vm_->SetVariable(*root_, name, value);
}

std::string MovieEngine::GetVariable(const std::string& name) { return vm_->GetVariable(*root_, name); }

// --- time -------------------------------------------------------------------------

void MovieEngine::AdvanceFrame() {
    // The order matters. The VM starts its frame, a pending Stage onResize is broadcast, the root
    // and then the levels run their frames, and the queue drains. Pending loads are applied, data
    // loads finish, the drag follows the pointer, and sound runs last.
    ++tick_;
    gotosThisTick_ = 0;
    vm_->BeginFrame();
    if (resizePending_) {
        resizePending_ = false;
        vm_->Broadcast(avm1::Vm::Listeners::Stage, "onResize");
    }
    root_->RunFrame();
    // Loops over a copy of the map, so a script that loads or unloads levels while a level runs
    // cannot disturb the iteration.
    for (auto& [number, level] : std::map(levels_)) level->RunFrame();
    RunQueue();
    FinishLoads();
    vm_->FinishDataLoads();
    RunQueue();  // the data events of clips that loaded variables
    // Runs after the scripts, so a dragged clip ends the frame under the pointer even if a script
    // moved it.
    UpdateDrag();
    sound_->AfterFrame();
}

void MovieEngine::FrameEntered(MovieClip& clip, int frame, bool jumped) {
    // sound_ is null before Start, and frames entered then are ignored.
    if (sound_) sound_->FrameEntered(clip, frame, jumped);
}

void MovieEngine::MixAudio(float* out, std::size_t frames) {
    // Before Start nothing is written to out.
    if (sound_) sound_->Mix(out, frames);
}

bool MovieEngine::StreamPlaying() const { return sound_ && sound_->StreamPlaying(); }

namespace {
// Null for a null handle or for one that is not a movie clip; the sound calls take null as "no
// clip".
MovieClip* ClipOfHandle(avm1::DisplayHandle* handle) { return dynamic_cast<MovieClip*>(handle); }
}  // namespace

void MovieEngine::StopAllSounds() { sound_->StopAll(); }

int MovieEngine::ExportedSoundId(const std::string& name) {
    auto id = movie_->FindExport(name);
    // -1 when the name is not exported by the first movie or its id is not a sound.
    return id && movie_->FindSound(*id) ? int(*id) : -1;
}

// Wraps the target's ARGB buffer in a cairo surface, with a stride of 4 bytes per pixel, and draws
// the clip's content into it. Only the first four matrix entries are scaled from twips to pixels,
// so matrix[4] and matrix[5] are taken as pixel offsets.
void MovieEngine::DrawClip(avm1::DisplayHandle& clip, avm1::BitmapPixels& target, const double matrix[6],
                           const double colorTransform[8], bool smoothing) {
    const auto* object = dynamic_cast<const DisplayObject*>(&clip);
    if (!object || target.width <= 0 || target.height <= 0) return;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(target.argb.data()), CAIRO_FORMAT_ARGB32, target.width,
        target.height, target.width * 4);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_t* cr = cairo_create(surface);
    // The clip's twips to the bitmap's pixels.
    constexpr double k = 1.0 / swf::kTwipsPerPixel;
    swf::Matrix toPixels{matrix[0] * k, matrix[1] * k, matrix[2] * k, matrix[3] * k, matrix[4], matrix[5]};
    swf::ColorTransform cx{colorTransform[0], colorTransform[1], colorTransform[2], colorTransform[3],
                           colorTransform[4], colorTransform[5], colorTransform[6], colorTransform[7]};
    // Antialiasing is on when smoothing is asked for or the quality is not Low.
    renderer_->DrawContent(cr, *object, toPixels, cx, smoothing || quality_ != Quality::Low);
    cairo_destroy(cr);
    // Flushes after the context is gone, so cairo's writes are in the buffer before it is read.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (!target.transparent) {
        // An opaque bitmap has its alpha forced to 255 after drawing.
        for (uint32_t& p : target.argb) p |= 0xFF000000u;
    }
}

bool MovieEngine::ExportedBitmap(const std::string& name, avm1::BitmapPixels& out) {
    auto id = movie_->FindExport(name);
    // Only the first movie's exports are searched; an imported bitmap is found through Find.
    const Character* character = id ? movie_->Find(*id) : nullptr;
    if (!character || character->Kind() != CharacterKind::Bitmap) return false;
    const auto& bitmap = *static_cast<const BitmapDefinition*>(character);
    out.width = bitmap.Width();
    out.height = bitmap.Height();
    out.transparent = true;
    // The pixels are copied, and the result is always marked transparent.
    out.argb = bitmap.Pixels();
    return true;
}

uint64_t MovieEngine::StartSound(int soundId, avm1::DisplayHandle* target, double offsetSeconds, int loops) {
    return sound_->StartSound(soundId, ClipOfHandle(target), offsetSeconds, loops);
}

void MovieEngine::StopSounds(avm1::DisplayHandle* target, int soundId) {
    // A sound id of 0 or more stops that sound; a negative id stops the target clip's sounds, with
    // a non-clip target passed on as null.
    if (soundId >= 0)
        sound_->StopSound(soundId);
    else
        sound_->StopClipSounds(ClipOfHandle(target));
}

avm1::SoundSettings MovieEngine::GetSoundSettings(avm1::DisplayHandle* target) {
    return sound_->Settings(dynamic_cast<DisplayObject*>(target));
}

void MovieEngine::SetSoundSettings(avm1::DisplayHandle* target, const avm1::SoundSettings& settings) {
    sound_->SetSettings(dynamic_cast<DisplayObject*>(target), settings);
}

double MovieEngine::SoundDurationMs(int soundId) {
    auto pcm = sound_->SoundSamples(soundId);
    // 0 when the sound has no samples to measure.
    return pcm ? pcm->DurationMs() : 0;
}

avm1::VmHost::SoundFile MovieEngine::LoadSoundFile(const std::string& url) {
    SoundFile result;
    // Reads at most kMaxMovieBytes; an unreadable file returns the default result.
    std::optional<std::string> bytes = files_.Read(url, limits::kMaxMovieBytes);
    if (!bytes) return result;
    std::span<const uint8_t> file{reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()};
    result.bytes = double(file.size());
    sound::Id3Tags tags = sound::ReadId3Tags(file);
    result.hasId3 = tags.present;
    for (auto& frame : tags.frames) result.id3.emplace_back(std::move(frame.id), std::move(frame.text));
    result.soundId = sound_->AddSoundFile(file);
    return result;
}

void MovieEngine::SetSoundChannelSettings(uint64_t channel, const avm1::SoundSettings& settings) {
    sound_->SetChannelSettings(channel, settings);
}

avm1::VmHost::SoundState MovieEngine::TakeSoundState(uint64_t channel) {
    // Playing while the mixer still plays the channel; otherwise Completed when the sound reports
    // it finished, and Gone when it does not.
    if (sound_->Mixer().IsPlaying(channel)) return SoundState::Playing;
    return sound_->TakeCompleted(channel) ? SoundState::Completed : SoundState::Gone;
}

double MovieEngine::SoundPositionMs(uint64_t channel) {
    double position = sound_->Mixer().PositionMs(channel);
    // A negative position from the mixer is reported as 0.
    return position < 0 ? 0 : position;
}

// Counts gotos since the last reset in AdvanceFrame or a navigation call. Once the count passes
// kMaxGotosPerFrame, every further call returns false.
bool MovieEngine::AllowGoto() { return ++gotosThisTick_ <= limits::kMaxGotosPerFrame; }

void MovieEngine::QueueActions(MovieClip& clip, std::span<const uint8_t> code) {
    // The clip is held weakly, so RunQueue skips scripts whose clip was destroyed or removed
    // before they ran.
    queue_.push_back({clip.weak_from_this(), code, 0, nullptr, nullptr});
}

void MovieEngine::QueueInitActions(MovieClip& clip, uint16_t spriteId, std::span<const uint8_t> code) {
    // initDone_ is engine-wide and keyed by sprite id alone, so only the first init block queued
    // for an id is queued.
    if (!initDone_.insert(spriteId).second) return;
    queue_.push_back({clip.weak_from_this(), code, 0, nullptr, nullptr});
}

void MovieEngine::QueueClipEvent(MovieClip& clip, uint32_t event) {
    if (event == swf::kClipConstruct || event == swf::kClipInitialize) {
        // These have no script handler: only the clip's own event actions run.
        bool handled = std::any_of(clip.clipActions.begin(), clip.clipActions.end(),
                                   [event](const swf::ClipActionRecord& r) { return r.events & event; });
        // priorityQueue_ drains ahead of queue_ in RunQueue, so these actions run before frame
        // scripts queued earlier.
        if (handled) priorityQueue_.push_back({clip.weak_from_this(), {}, event, nullptr, nullptr});
        return;
    }
    // Other events are queued even when nothing handles them; RunQueue then finds nothing to run.
    queue_.push_back({clip.weak_from_this(), {}, event, nullptr, nullptr});
}

bool MovieEngine::QueueUnload(MovieClip& clip) {
    // An onUnload of any value, a function or not, holds the clip until the event.
    bool handled = std::any_of(clip.clipActions.begin(), clip.clipActions.end(),
                               [](const swf::ClipActionRecord& r) { return r.events & swf::kClipUnload; }) ||
                   ClipDefinesName(clip, "onUnload", movie_->Version() >= 7);
    // False means nothing waits for the unload event, and nothing is queued.
    if (!handled) return false;
    queue_.push_back({clip.weak_from_this(), {}, swf::kClipUnload, nullptr, nullptr});
    return true;
}

void MovieEngine::QueueRemoval(MovieClip& clip) {
    QueuedScript script{clip.weak_from_this(), {}, 0, nullptr, nullptr};
    script.unloading = std::static_pointer_cast<MovieClip>(clip.shared_from_this());
    // The entry holds strong references to the clip and its parent, so both stay alive until
    // RunQueue or DropQueue finishes the removal.
    if (clip.ParentClip()) script.unloadingParent = clip.ParentClip()->shared_from_this();
    queue_.push_back(std::move(script));
}

void MovieEngine::FinishRemoval(MovieClip& clip) {
    // removed stops a second removal of the same clip.
    if (clip.removed) return;
    MovieClip* parent = clip.ParentClip();
    // The clip is detached through its parent only while the parent still holds it at its depth.
    // If another object now holds that depth, the clip is just told it is removed.
    if (parent && parent->ChildAt(clip.depth) == &clip)
        parent->RemoveChild(clip.depth, false);
    else
        clip.OnRemoved();
}

void MovieEngine::RunActionsNow(MovieClip& clip, std::span<const uint8_t> code) {
    // A frame script that calls itself would otherwise recurse without end.
    if (nestedFrameCalls_ >= limits::kMaxNestedFrameCalls) return;
    // The depth counter is raised only around this direct call; queued scripts run from RunQueue
    // do not count.
    ++nestedFrameCalls_;
    vm_->RunActions(code, clip);
    --nestedFrameCalls_;
}

void MovieEngine::RunQueue() {
    // Fields placed by this frame bind their variables before its scripts run.
    if (root_) RefreshTextFields(true);
    // One budget covers both queues. With B+3 scripts queued and a budget of B, the last 3 are
    // dropped, apart from removals, which DropQueue finishes.
    std::size_t budget = limits::kMaxQueuedActionsPerFrame;
    while ((!queue_.empty() || !priorityQueue_.empty()) && budget-- > 0) {
        // Each step takes from the priority queue first. Scripts queued by running scripts join
        // the tails and run in the same call while budget remains.
        auto& from = priorityQueue_.empty() ? queue_ : priorityQueue_;
        QueuedScript script = std::move(from.front());
        from.pop_front();
        // A removal entry finishes the removal and runs no script.
        if (script.unloading) {
            FinishRemoval(*script.unloading);
            continue;
        }
        auto target = script.target.lock();
        if (!target || target->removed) continue;
        // A button gets only its scripted handler here; Transition has already queued its
        // condition actions on the parent clip.
        if (target->Type() == DisplayType::Button) {
            if (const char* handler = HandlerName(script.event))
                vm_->CallClipEvent(static_cast<ButtonObject&>(*target), handler);
            continue;
        }
        // Entries for other object types are skipped.
        if (target->Type() != DisplayType::MovieClip) continue;
        auto& clip = static_cast<MovieClip&>(*target);
        // A clip the timeline removed after its enterFrame was queued gets no enterFrame.
        if (script.event == swf::kClipEnterFrame && clip.Unloading()) continue;
        // A nonzero event runs clip actions and handler; event 0 means a plain block of action
        // code.
        if (script.event)
            RunClipEvent(clip, script.event);
        else
            vm_->RunActions(script.code, clip);
    }
    DropQueue();  // past the budget: the rest is dropped
    // A second pass over every bound field shows the variable changes made by the scripts.
    if (root_) RefreshTextFields();
}

void MovieEngine::DropQueue() {
    std::deque<QueuedScript> dropped;
    // The queue is swapped out first, so anything the removals below queue stays in queue_ and
    // does not touch this loop.
    dropped.swap(queue_);
    // The priority queue holds only construct and initialize events, never removals, so it is just
    // cleared.
    priorityQueue_.clear();
    for (auto& script : dropped)
        if (script.unloading) FinishRemoval(*script.unloading);
}

void MovieEngine::RefreshTextFields(bool onlyNew) {
    // The fields are gathered first: reading a variable may call a getter that changes
    // the display list.
    std::vector<std::shared_ptr<TextFieldObject>> fields;
    CollectBoundFields(*root_, 0, fields);
    for (const auto& field : fields) {
        // With onlyNew, only fields that have not yet read their variable are visited.
        if (field->removed || !field->ParentClip() || (onlyNew && field->variableInitialised)) continue;
        // A strong reference keeps the parent clip alive while a getter runs.
        auto clip = std::static_pointer_cast<MovieClip>(field->ParentClip()->shared_from_this());
        std::string variable = field->Settings().variable;
        std::string value = vm_->GetVariable(*clip, variable);
        if (!field->variableInitialised) {
            // A new field gives an unset variable its initial text.
            field->variableInitialised = true;
            // Only an unset or empty variable takes the field's initial text: with "score" unset
            // and initial text "0", score becomes "0".
            if (value.empty() && !field->Definition().initialText.empty()) {
                vm_->SetVariable(*clip, variable, field->Definition().initialText);
                value = field->Definition().initialText;
            }
        }
        // Only a changed variable replaces the text (and the formats scripts gave it).
        if (field->removed || value == field->HtmlText()) continue;
        field->SetHtmlText(value);
    }
}

void MovieEngine::TypeIntoField(TextFieldObject& field, const std::string& text) {
    // Keeps the field alive while the variable setter and onChanged run.
    auto keep = field.shared_from_this();
    std::string before = field.HtmlText();
    field.InsertTyped(text);
    // Typing that leaves the text unchanged writes no variable and sends no onChanged.
    if (field.HtmlText() == before || !vm_) return;
    const std::string& variable = field.Settings().variable;
    // A bound variable is written in the field's parent clip.
    if (!variable.empty() && field.ParentClip())
        vm_->SetVariable(*field.ParentClip(), variable, field.HtmlText());
    // A setter may have removed the field; then no onChanged is sent.
    if (!field.removed) vm_->BroadcastFieldEvent(field, "onChanged");
}

void MovieEngine::RunClipEvent(MovieClip& clip, uint32_t event) {
    auto self = clip.shared_from_this();  // scripts may remove the clip
    // Every matching action record runs in order, then the script handler; a script that removes
    // the clip stops the rest.
    for (std::size_t i = 0; i < clip.clipActions.size() && !clip.removed; ++i)
        if (clip.clipActions[i].events & event) vm_->RunActions(clip.clipActions[i].code, clip);
    if (const char* handler = HandlerName(event); handler && !clip.removed) vm_->CallClipEvent(clip, handler);
}

bool MovieEngine::ReserveObject() {
    // Each true must be matched by a ReleaseObject, which ObjectRemoved calls.
    if (objectCount_ >= limits::kMaxDisplayObjects) return false;
    ++objectCount_;
    return true;
}

// Lays out text in the default format merged with format. An infinite wrapWidth measures a single
// unwrapped run, with fieldWidth equal to the rounded text width plus a gutter on each side. A
// finite one wraps at wrapWidth minus both gutters, and fieldWidth equals wrapWidth.
avm1::TextExtent MovieEngine::MeasureText(const avm1::TextFormat& format, const std::string& text,
                                          double wrapWidth) {
    CharFormat f = DefaultCharFormat();
    f.Merge(format);
    FormattedText document;
    document.Replace(0, 0, UnitsOfText(text, !movie_ || movie_->Version() >= 6), f);
    bool wrap = std::isfinite(wrapWidth);
    FieldLayout layout =
        LayOutField(document, wrap, wrap ? wrapWidth - 2 * kFieldGutter : 0, DeviceGlyphMetrics);
    avm1::TextExtent e;
    // Ascent and descent come from the first line and stay at their defaults when the layout has
    // none.
    if (!layout.lines.empty()) {
        e.ascent = layout.lines[0].ascent;
        e.descent = layout.lines[0].descent;
    }
    e.width = std::round(layout.textWidth);
    e.height = std::round(layout.textHeight);
    e.fieldWidth = wrap ? wrapWidth : e.width + 2 * kFieldGutter;
    e.fieldHeight = e.height + 2 * kFieldGutter;
    return e;
}

void MovieEngine::ReleaseObject() {
    // The count never drops below 0.
    if (objectCount_ > 0) --objectCount_;
}

void MovieEngine::ObjectRemoved(DisplayObject& object) {
    ReleaseObject();
    // The VM is told of each removed clip, text field or button, so it can drop what it holds for
    // the object.
    if (object.Type() == DisplayType::MovieClip && vm_) vm_->ClipRemoved(static_cast<MovieClip&>(object));
    if (object.Type() == DisplayType::TextField && vm_)
        vm_->ClipRemoved(static_cast<TextFieldObject&>(object));
    if (object.Type() == DisplayType::Button && vm_) vm_->ClipRemoved(static_cast<ButtonObject&>(object));
}

// --- pictures ---------------------------------------------------------------------

void MovieEngine::SetViewportSize(int width, int height) {
    double oldWidth = StageWidth(), oldHeight = StageHeight();
    // Negative sizes are taken as 0.
    viewportWidth_ = std::max(0, width);
    viewportHeight_ = std::max(0, height);
    // The listeners hear of it when the next frame starts (this may be called while drawing).
    if (oldWidth != StageWidth() || oldHeight != StageHeight()) resizePending_ = true;
}

swf::Matrix MovieEngine::StageToViewport() const {
    const swf::Rect& stage = movie_->FrameRect();
    // Stage size in pixels. For a 550x400 stage in a 1100x400 viewport, ShowAll fits 1, NoBorder
    // 2, ExactFit 2 across and 1 down, and NoScale 1. An empty stage or viewport also keeps 1.
    double stageW = stage.Width() / swf::kTwipsPerPixel, stageH = stage.Height() / swf::kTwipsPerPixel;
    double fitX = 1.0, fitY = 1.0;
    if (stageW > 0 && stageH > 0 && viewportWidth_ > 0 && viewportHeight_ > 0) {
        double ratioX = viewportWidth_ / stageW, ratioY = viewportHeight_ / stageH;
        switch (scaleMode_) {
        case ScaleMode::ShowAll: fitX = fitY = std::min(ratioX, ratioY); break;
        case ScaleMode::NoBorder: fitX = fitY = std::max(ratioX, ratioY); break;
        case ScaleMode::ExactFit:
            fitX = ratioX;
            fitY = ratioY;
            break;
        case ScaleMode::NoScale: break;
        }
    }
    // Twips are converted to pixels here, and zoom divides the fit.
    double scaleX = fitX / zoom_ / swf::kTwipsPerPixel, scaleY = fitY / zoom_ / swf::kTwipsPerPixel;
    double centreX = (stage.xMin + stage.xMax) / 2, centreY = (stage.yMin + stage.yMax) / 2;
    // Maps the stage rectangle's centre to the viewport's centre.
    return swf::Matrix::Translate(viewportWidth_ / 2.0, viewportHeight_ / 2.0) *
           swf::Matrix::Scale(scaleX, scaleY) * swf::Matrix::Translate(-centreX, -centreY);
}

void MovieEngine::Render(const RenderTarget& target) {
    // Rejects missing pixels, an empty size, or a stride below 4 bytes per pixel.
    if (!target.pixels || target.width <= 0 || target.height <= 0 || target.stride < target.width * 4) return;
    // The viewport always follows the target's size; a change sets resizePending_ for the next
    // frame.
    SetViewportSize(target.width, target.height);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        target.pixels, CAIRO_FORMAT_ARGB32, target.width, target.height, target.stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    // The first background colour set holds: a movie loaded into a level brings its own
    // when the first movie has none. A transparent stage clears to nothing.
    swf::Rgba bg = backgroundOverride_.value_or(
        levelBackground_.value_or(movie_->Background().value_or(swf::Rgba{255, 255, 255, 255})));
    // The stage is opaque unless transparentStage_ is set, whatever alpha the colour carried.
    bg.a = transparentStage_ ? 0 : 255;
    bool antialias = quality_ != Quality::Low;
    // The root first, then the levels in ascending order, so higher levels draw over lower ones.
    std::vector<const MovieClip*> roots{root_.get()};
    for (const auto& [number, level] : levels_) roots.push_back(level.get());
    // The focus frame lies over everything: when it moves, comes or goes, the whole frame
    // is drawn again; where it stays, it is drawn again over whatever changed beneath.
    const std::optional<swf::Rect> focusFrame = FocusFrameBox();
    // The focus frame stays when it is absent both times or has the same four edges both times.
    const bool focusFrameStayed =
        focusFrame.has_value() == lastFocusFrame_.has_value() &&
        (!focusFrame ||
         (focusFrame->xMin == lastFocusFrame_->xMin && focusFrame->xMax == lastFocusFrame_->xMax &&
          focusFrame->yMin == lastFocusFrame_->yMin && focusFrame->yMax == lastFocusFrame_->yMax));
    lastFocusFrame_ = focusFrame;
    // The renderer may keep the previous picture only when the target still holds it and the focus
    // frame has not moved.
    cairo_region_t* changed = renderer_->Changes(
        roots, StageToViewport(), {target.pixels, target.width, target.height, target.stride, bg, antialias},
        target.keepsLastFrame && focusFrameStayed);
    // Nothing changed, so the target's pixels are left as they are.
    if (cairo_region_is_empty(changed)) {
        cairo_region_destroy(changed);
        cairo_surface_destroy(surface);
        return;
    }
    cairo_t* cr = cairo_create(surface);
    // Drawing is clipped to the changed rectangles.
    for (int i = 0; i < cairo_region_num_rectangles(changed); ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(changed, i, &r);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_region_destroy(changed);
    cairo_clip(cr);
    // CLEAR ignores the source and leaves the cleared pixels transparent; SOURCE paints the
    // background colour.
    cairo_set_operator(cr, transparentStage_ ? CAIRO_OPERATOR_CLEAR : CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, bg.r / 255.0, bg.g / 255.0, bg.b / 255.0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (const MovieClip* clip : roots) renderer_->Draw(cr, *clip, StageToViewport(), antialias);
    if (focusFrame) DrawFocusRect(cr, *focusFrame);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

// --- input ------------------------------------------------------------------------

void MovieEngine::SetPointer(double viewX, double viewY) {
    swf::Matrix inverse;
    // A matrix that cannot be inverted leaves the pointer where it was. The pointer is kept in
    // stage twips.
    if (!StageToViewport().Invert(inverse)) return;
    inverse.Apply(viewX, viewY, pointerX_, pointerY_);
}

// A clip acts as a button when an action record handles a mouse event or when it has a handler
// under one of the seven names.
bool MovieEngine::IsInteractiveClip(MovieClip& clip) const {
    for (const auto& record : clip.clipActions)
        if (record.events & kMouseClipEvents) return true;
    bool caseSensitive = movie_->Version() >= 7;
    for (const char* name :
         {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut", "onDragOver", "onDragOut"})
        if (ClipHasHandler(clip, name, caseSensitive)) return true;
    return false;
}

// Walks from the highest depth down and moves the point into each child's coordinates through its
// inverse matrix. Hidden objects, objects with a clip depth and objects with singular matrices are
// skipped. An interactive clip is hit-tested as a whole, and its children are not searched; other
// clips are searched inside. Other types never match.
std::shared_ptr<DisplayObject> MovieEngine::FindInteractive(MovieClip& clip, double x, double y,
                                                            int nesting) {
    if (nesting > limits::kMaxDisplayDepth) return nullptr;
    const auto& list = clip.DisplayList();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const auto& object = it->second;
        if (!object->visible || object->clipDepth > 0) continue;
        swf::Matrix inverse;
        if (!object->matrix.Invert(inverse)) continue;
        double lx, ly;
        inverse.Apply(x, y, lx, ly);
        if (object->Type() == DisplayType::Button) {
            if (object->HitTestLocal(lx, ly)) return object;
        } else if (object->Type() == DisplayType::MovieClip) {
            auto& child = static_cast<MovieClip&>(*object);
            if (IsInteractiveClip(child)) {
                if (child.HitTestLocal(lx, ly)) return object;
            } else if (auto found = FindInteractive(child, lx, ly, nesting + 1)) {
                return found;
            }
        }
    }
    return nullptr;
}

void MovieEngine::Transition(const std::shared_ptr<DisplayObject>& object, uint16_t buttonCondition,
                             uint32_t clipEvent) {
    // A null or removed object gets no transition.
    if (!object || object->removed) return;
    if (object->Type() == DisplayType::Button) {
        auto& button = static_cast<ButtonObject&>(*object);
        MovieClip* parent = button.ParentClip();
        if (!parent) return;
        // The button's condition actions run in its parent clip's scope.
        for (const auto& action : button.Definition().actions)
            if (action.conditions & buttonCondition) QueueActions(*parent, action.code);
        // Then the handler a script gave the button's object (onPress, onRollOver, ...).
        if (HandlerName(clipEvent))
            queue_.push_back({button.weak_from_this(), {}, clipEvent, nullptr, nullptr});
        // Only four conditions have button sounds. kOverDownToOutDown, for example, gives -1, and
        // no sound plays.
        int transition = buttonCondition == kOverUpToIdle       ? ButtonSounds::OverUpToIdle
                         : buttonCondition == kIdleToOverUp     ? ButtonSounds::IdleToOverUp
                         : buttonCondition == kOverUpToOverDown ? ButtonSounds::OverUpToOverDown
                         : buttonCondition == kOverDownToOverUp ? ButtonSounds::OverDownToOverUp
                                                                : -1;
        if (transition >= 0 && sound_) sound_->ButtonTransition(button.Definition().Id(), transition, button);
    } else if (object->Type() == DisplayType::MovieClip) {
        // For a clip, only the clip event is queued.
        QueueClipEvent(static_cast<MovieClip&>(*object), clipEvent);
    }
}

void MovieEngine::UpdateButtonStates() {
    auto hovered = hovered_.lock();
    auto pressed = pressed_.lock();
    auto refresh = [&](const std::shared_ptr<DisplayObject>& object) {
        if (!object || object->Type() != DisplayType::Button || object->removed) return;
        uint8_t state = kButtonUp;
        // A hovered object that is also pressed shows Down, a hovered one while another is pressed
        // shows Up, and one hovered with nothing pressed shows Over. A pressed object that is not
        // hovered shows Up.
        if (object == hovered) state = object == pressed ? kButtonDown : (pressed ? kButtonUp : kButtonOver);
        static_cast<ButtonObject&>(*object).SetState(state);
    };
    refresh(hovered);
    refresh(pressed);
}

void MovieEngine::UpdateHover() {
    auto target = FindInteractive(*root_, pointerX_, pointerY_, 0);
    auto old = hovered_.lock();
    // Nothing happens while the pointer stays over the same object, or over nothing.
    if (target == old) return;
    auto pressed = pressed_.lock();
    // While the button is held, only the pressed object hears drag out or drag over; otherwise the
    // old object rolls out and the new one rolls over.
    if (mouseDown_ && pressed) {
        if (old == pressed) Transition(pressed, kOverDownToOutDown, swf::kClipDragOut);
        if (target == pressed) Transition(pressed, kOutDownToOverDown, swf::kClipDragOver);
    } else {
        Transition(old, kOverUpToIdle, swf::kClipRollOut);
        Transition(target, kIdleToOverUp, swf::kClipRollOver);
    }
    hovered_ = target;
    // The previous button is set to Up before the two current objects are refreshed.
    if (old && old->Type() == DisplayType::Button && !old->removed)
        static_cast<ButtonObject&>(*old).SetState(kButtonUp);
    UpdateButtonStates();
}

void MovieEngine::BroadcastClipEvent(MovieClip& clip, uint32_t event, uint8_t keyCode, int nesting) {
    if (nesting > limits::kMaxDisplayDepth) return;
    // Key presses queue only the action records whose key code matches, as plain code; other
    // events go through QueueClipEvent. Each clip is visited before its children.
    if (event == swf::kClipKeyPress) {
        for (const auto& record : clip.clipActions)
            if ((record.events & swf::kClipKeyPress) && record.keyCode == keyCode)
                QueueActions(clip, record.code);
    } else {
        QueueClipEvent(clip, event);
    }
    for (const auto& [depth, child] : clip.DisplayList())
        if (child->Type() == DisplayType::MovieClip)
            BroadcastClipEvent(static_cast<MovieClip&>(*child), event, keyCode, nesting + 1);
}

void MovieEngine::MouseMove(double x, double y) {
    if (!root_) return;
    // The clips' mouseMove events run before the Mouse listeners hear onMouseMove, and the hover
    // is worked out last.
    SetPointer(x, y);
    UpdateDrag();
    BroadcastClipEvent(*root_, swf::kClipMouseMove, 0, 0);
    RunQueue();
    vm_->Broadcast(avm1::Vm::Listeners::Mouse, "onMouseMove");
    UpdateHover();
    RunQueue();
}

void MovieEngine::MouseDown(double x, double y) {
    if (!root_) return;
    SetPointer(x, y);
    // The hover is updated first, so a press with no move before it still reaches the object under
    // the pointer.
    UpdateHover();
    mouseDown_ = true;
    BroadcastClipEvent(*root_, swf::kClipMouseDown, 0, 0);
    RunQueue();
    vm_->Broadcast(avm1::Vm::Listeners::Mouse, "onMouseDown");
    // A hovered object takes the press. Otherwise an input field under the pointer takes the
    // focus, and the VM is told only when the focus changes.
    if (auto hovered = hovered_.lock()) {
        pressed_ = hovered;
        Transition(hovered, kOverUpToOverDown, swf::kClipPress);
    } else if (auto field = FindInputField(*root_, pointerX_, pointerY_, 0)) {
        // A click into an input field gives it the focus.
        if (field != focus_.lock()) vm_->SetFocus(static_cast<TextFieldObject*>(field.get()));
    }
    UpdateButtonStates();
    RunQueue();
}

void MovieEngine::MouseUp(double x, double y) {
    if (!root_) return;
    SetPointer(x, y);
    // The clips and Mouse listeners hear the release before the pressed object gets release or
    // release outside.
    mouseDown_ = false;
    BroadcastClipEvent(*root_, swf::kClipMouseUp, 0, 0);
    RunQueue();
    vm_->Broadcast(avm1::Vm::Listeners::Mouse, "onMouseUp");
    auto pressed = pressed_.lock();
    pressed_.reset();
    if (pressed) {
        auto target = FindInteractive(*root_, pointerX_, pointerY_, 0);
        if (target == pressed) {
            Transition(pressed, kOverDownToOverUp, swf::kClipRelease);
        } else {
            Transition(pressed, kOutDownToIdle, swf::kClipReleaseOutside);
            if (pressed->Type() == DisplayType::Button && !pressed->removed)
                static_cast<ButtonObject&>(*pressed).SetState(kButtonUp);
        }
    }
    // The hover is worked out again: the object now under the pointer rolls over, unless it is the
    // one just released.
    hovered_.reset();
    auto target = FindInteractive(*root_, pointerX_, pointerY_, 0);
    if (target && target != pressed) Transition(target, kIdleToOverUp, swf::kClipRollOver);
    hovered_ = target;
    UpdateButtonStates();
    RunQueue();
}

// Queues the actions of buttons whose key condition matches, in the clip holding the button, for
// the whole tree down to kMaxDisplayDepth.
void MovieEngine::QueueKeyActions(MovieClip& clip, int buttonKey, int nesting) {
    if (nesting > limits::kMaxDisplayDepth) return;
    for (const auto& [depth, child] : clip.DisplayList()) {
        if (child->Type() == DisplayType::Button) {
            for (const auto& action : static_cast<ButtonObject&>(*child).Definition().actions)
                if (ButtonKeyCode(action.conditions) == buttonKey) QueueActions(clip, action.code);
        } else if (child->Type() == DisplayType::MovieClip) {
            QueueKeyActions(static_cast<MovieClip&>(*child), buttonKey, nesting + 1);
        }
    }
}

void MovieEngine::KeyDown(int keyCode, int charCode) {
    if (!root_) return;
    keysDown_.insert(keyCode);
    if (keyCode == int(KeyCode::CapsLock) || keyCode == int(KeyCode::NumLock)) {
        // erase returns 0 when the key was not toggled, and it is then inserted, so each press
        // flips the state.
        if (!keysToggled_.erase(keyCode)) keysToggled_.insert(keyCode);
    }
    lastKeyCode_ = keyCode;
    lastKeyAscii_ = charCode;
    // Key listeners run at once; clip key events are queued and run in the RunQueue below.
    vm_->Broadcast(avm1::Vm::Listeners::Key, "onKeyDown");
    BroadcastClipEvent(*root_, swf::kClipKeyDown, 0, 0);
    if (int key = ButtonKeyFor(keyCode, charCode)) {
        QueueKeyActions(*root_, key, 0);
        BroadcastClipEvent(*root_, swf::kClipKeyPress, uint8_t(key), 0);
    }
    RunQueue();
    if (keyCode == int(KeyCode::Tab)) {
        // Tab moves the focus after the scripts have run, passing whether Shift is held.
        MoveFocusByTab(keysDown_.count(int(KeyCode::Shift)) > 0);
        RunQueue();
    } else if (keyCode == int(KeyCode::Backspace)) {
        EraseInFocusedField();
        RunQueue();
    }
}

void MovieEngine::KeyUp(int keyCode, int charCode) {
    if (!root_) return;
    keysDown_.erase(keyCode);
    lastKeyCode_ = keyCode;
    lastKeyAscii_ = charCode;
    vm_->Broadcast(avm1::Vm::Listeners::Key, "onKeyUp");
    BroadcastClipEvent(*root_, swf::kClipKeyUp, 0, 0);
    RunQueue();
}

void MovieEngine::WindowFocusChanged(bool focused) {
    // Only losing the window focus acts: all keys count as released and the focus is cleared.
    // Gaining it does nothing.
    if (!root_ || focused) return;
    keysDown_.clear();
    vm_->SetFocus(nullptr);
    RunQueue();
}

bool MovieEngine::PointerOverButton() const {
    auto hovered = hovered_.lock();
    // Any hovered object counts, whether a button or an interactive clip.
    return hovered && !hovered->removed;
}

void MovieEngine::StartDrag(MovieClip& clip, bool lockCenter) {
    dragged_ = std::static_pointer_cast<MovieClip>(clip.shared_from_this());
    dragOffsetX_ = dragOffsetY_ = 0;
    // The offset keeps the grab point. With the pointer at (300, 200) in parent coordinates and
    // the clip at (250, 180), the offset is (50, 20). lockCenter, a missing parent or a singular
    // matrix leaves it at zero, so the clip's origin snaps to the pointer.
    if (!lockCenter && clip.ParentClip()) {
        swf::Matrix inverse;
        if (clip.ParentClip()->StageMatrix().Invert(inverse)) {
            double x, y;
            inverse.Apply(pointerX_, pointerY_, x, y);
            dragOffsetX_ = x - clip.matrix.tx;
            dragOffsetY_ = y - clip.matrix.ty;
        }
    }
    UpdateDrag();
}

void MovieEngine::StopDrag() { dragged_.reset(); }

void MovieEngine::UpdateDrag() {
    auto clip = dragged_.lock();
    if (!clip || clip->removed) return;
    double x = pointerX_, y = pointerY_;
    // A clip with no parent is moved in stage coordinates. A parent matrix that cannot be inverted
    // leaves the clip in place.
    if (MovieClip* parent = clip->ParentClip()) {
        swf::Matrix inverse;
        if (!parent->StageMatrix().Invert(inverse)) return;
        inverse.Apply(pointerX_, pointerY_, x, y);
    }
    clip->matrix.tx = x - dragOffsetX_;
    clip->matrix.ty = y - dragOffsetY_;
    // Marks the position as set by a script.
    clip->scriptTransformed = true;
}

// --- VmHost -----------------------------------------------------------------------

avm1::DisplayHandle* MovieEngine::Level(int number) {
    // Level 0 is the root clip; other levels exist only after a load placed them.
    if (number == 0) return root_.get();
    auto it = levels_.find(number);
    return it == levels_.end() ? nullptr : it->second.get();
}

void MovieEngine::LoadMovie(const std::string& url, avm1::DisplayHandle* clip, int level) {
    // Request 0 means no load events are reported.
    QueueLoad(url, clip, level, 0);
}

bool MovieEngine::LoadClip(const std::string& url, avm1::DisplayHandle* clip, int level, int request) {
    return QueueLoad(url, clip, level, request);
}

bool MovieEngine::UnloadClip(avm1::DisplayHandle* clip, int level) {
    auto* movieClip = dynamic_cast<MovieClip*>(clip);
    // A handle that is not a movie clip is refused.
    if (clip && !movieClip) return false;
    // Unloading a level's root clip unloads its whole level.
    if (movieClip && !movieClip->ParentClip()) {
        level = movieClip->levelNumber;
        movieClip = nullptr;
    }
    // Loads not finished yet into the same place are given up.
    std::erase_if(pendingLoads_, [&](const PendingLoad& load) {
        if (movieClip) return load.clip.lock().get() == movieClip;
        // Level loads carry no clip, and an empty weak pointer counts as expired, so they match by
        // level alone.
        return load.level == level && load.clip.expired();
    });
    return QueueLoad("", movieClip, movieClip ? -1 : level, 0);
}

// A clip with a parent becomes the target with level -1, a level's root clip becomes its level
// number, and no clip with a negative level is refused. False also means the queue of pending
// loads is full.
bool MovieEngine::QueueLoad(const std::string& url, avm1::DisplayHandle* clip, int level, int request) {
    if (pendingLoads_.size() >= limits::kMaxPendingLoads) return false;
    PendingLoad load{url, {}, level, request};
    if (clip) {
        auto* movieClip = dynamic_cast<MovieClip*>(clip);
        if (!movieClip) return false;
        if (movieClip->ParentClip()) {
            load.clip = movieClip->weak_from_this();
            load.level = -1;
        } else {
            load.level = movieClip->levelNumber;  // a level's root: the level itself
        }
    } else if (level < 0) {
        return false;
    }
    pendingLoads_.push_back(std::move(load));
    return true;
}

std::optional<std::string> MovieEngine::ReadFile(const std::string& url, std::size_t maxBytes) {
    return files_.Read(url, maxBytes);
}

void MovieEngine::ClipDataLoaded(avm1::DisplayHandle& clip) {
    if (auto* movieClip = dynamic_cast<MovieClip*>(&clip)) QueueClipEvent(*movieClip, swf::kClipData);
}

std::shared_ptr<MovieClip> MovieEngine::NewRootClip(const MovieDefinition& movie) {
    // Null once kMaxDisplayObjects is reached.
    if (!ReserveObject()) return nullptr;
    auto clip = std::make_shared<MovieClip>(*this, nullptr, movie.Root());
    clip->SetMovie(&movie);
    return clip;
}

const MovieDefinition* MovieEngine::ReadMovie(const std::string& url, const char** error) {
    // The network is never used: an address there is a request the player refuses.
    *error = LocalFiles::IsRemote(url) ? "IllegalRequest" : "URLNotFound";
    // Both the number of loaded movies and their total bytes are limited; each read may take at
    // most what the byte limit leaves.
    if (loadedMovies_.size() >= limits::kMaxLoadedMovies) return nullptr;
    std::size_t room = limits::kMaxLoadedMovieBytes - loadedBytes_;
    std::optional<std::string> bytes = files_.Read(url, std::min(room, limits::kMaxMovieBytes));
    if (!bytes) return nullptr;
    loadedBytes_ += bytes->size();
    const LocalFiles& files = files_;
    // The fetcher holds files_ by reference and is used only while FromSwf reads the movie's
    // imports.
    FileFetcher fetch = [&files](const std::string& address) {
        return files.Read(address, limits::kMaxMovieBytes);
    };
    std::span<const uint8_t> data{reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()};
    // Bytes that do not look like a SWF are read as a picture.
    auto definition =
        swf::LooksLikeSwf(data) ? MovieDefinition::FromSwf(data, fetch) : MovieDefinition::FromPicture(data);
    if (!definition) {
        *error = "LoadNeverCompleted";
        return nullptr;
    }
    if (std::optional<std::filesystem::path> path = files_.Resolve(url))
        definition->SetUrl(LocalFiles::FileUrl(*path));
    // Loaded definitions stay in loadedMovies_ for the engine's lifetime, so the clips made from
    // them keep their definition.
    loadedMovies_.push_back(std::move(definition));
    return loadedMovies_.back().get();
}

void MovieEngine::FinishLoads() {
    // Loads asked for during a frame take effect at the end of the next one.
    auto loads = std::move(pendingLoads_);
    // New loads asked for while these run wait for the next call.
    pendingLoads_.clear();
    for (const PendingLoad& load : loads) {
        auto report = [&](avm1::Vm::LoadEvent event, avm1::DisplayHandle* target,
                          avm1::Vm::LoadReport r = {}) {
            if (load.request) vm_->ReportLoad(load.request, event, target, r);
        };
        std::shared_ptr<DisplayObject> target = load.clip.lock();
        // A clip target that is gone or removed ends its load with an error.
        if (load.level < 0 && (!target || target->removed)) {
            report(avm1::Vm::LoadEvent::Error, nullptr, {0, 0, "URLNotFound"});
            continue;
        }
        // An empty address unloads; an address that cannot be read leaves things as they are.
        const MovieDefinition* movie = nullptr;
        if (!load.url.empty()) {
            const char* error = nullptr;
            movie = ReadMovie(load.url, &error);
            if (!movie) {
                avm1::DisplayHandle* where =
                    load.level >= 0 ? Level(load.level) : static_cast<MovieClip*>(target.get());
                report(avm1::Vm::LoadEvent::Error, where, {0, 0, error});
                continue;
            }
        }
        std::shared_ptr<MovieClip> clip;
        if (load.level >= 0) {
            // A load into level 0 replaces nothing.
            if (load.level == 0) continue;  // the first movie stays on level 0
            // An existing level is removed before the new movie is placed; with an empty address
            // the level simply goes.
            if (auto it = levels_.find(load.level); it != levels_.end()) {
                auto old = it->second;
                levels_.erase(it);
                old->OnRemoved();
            }
            if (!movie) continue;
            clip = NewRootClip(*movie);
            if (!clip) continue;
            clip->levelNumber = load.level;
            levels_[load.level] = clip;
            // A level's background is used only while the first movie has none and no level has
            // given one.
            if (!movie_->Background() && !levelBackground_) levelBackground_ = movie->Background();
        } else {
            auto& old = static_cast<MovieClip&>(*target);
            MovieClip* parent = old.ParentClip();
            // An old clip its parent no longer holds at its depth is left alone.
            if (!parent || parent->ChildAt(old.depth) != &old) continue;
            if (movie) {
                clip = NewRootClip(*movie);
            } else if (ReserveObject()) {
                // Unloading leaves an empty clip in the place of the old one.
                clip = std::make_shared<MovieClip>(*this, nullptr, EmptyTimeline());
                clip->SetMovie(&old.Movie());
            }
            if (!clip) continue;
            // The new clip takes the old one's name, placement, visibility, clip actions and
            // lock-root setting, and then takes its depth.
            clip->name = old.name;
            clip->matrix = old.matrix;
            clip->colorTransform = old.colorTransform;
            clip->visible = old.visible;
            clip->placedFrame = old.placedFrame;
            clip->madeByScript = old.madeByScript;
            clip->clipActions = old.clipActions;
            clip->SetLockRoot(old.LockRoot());
            int depth = old.depth;
            parent->RemoveChild(depth);
            parent->AddChild(clip, depth);
        }
        // An unload enters the empty clip's first frame and reports no load events.
        if (!movie) {
            clip->EnterFirstFrame();
            RunQueue();
            continue;
        }
        // Events go Start, Progress with loaded equal to total, and Complete, then the first
        // frame; a clip gets a load event, and Init follows the first frame's scripts. A report
        // handler that removes the clip ends the sequence.
        double bytes = clip->BytesTotal();
        report(avm1::Vm::LoadEvent::Start, clip.get());
        if (!clip->removed) report(avm1::Vm::LoadEvent::Progress, clip.get(), {bytes, bytes, {}});
        if (!clip->removed) report(avm1::Vm::LoadEvent::Complete, clip.get());
        if (clip->removed) continue;
        clip->EnterFirstFrame();
        if (load.level < 0) QueueClipEvent(*clip, swf::kClipLoad);
        RunQueue();
        if (!clip->removed) report(avm1::Vm::LoadEvent::Init, clip.get());
    }
}

void MovieEngine::Trace(const std::string& line) {
    if (callbacks_.trace) callbacks_.trace(line);
}

void MovieEngine::GetUrl(const std::string& url, const std::string& target) {
    // Only "fscommand:" addresses are passed on, without the prefix: "fscommand:quit" passes
    // "quit". sizeof counts the terminating null, hence the -1.
    if (!StartsWithIgnoringAsciiCase(url, kFsCommandPrefix)) return;  // no other address is opened
    if (callbacks_.fsCommand) callbacks_.fsCommand(url.substr(sizeof kFsCommandPrefix - 1), target);
}

uint32_t MovieEngine::TimerMs() {
    // The host's timer wins; otherwise the milliseconds since Start, cut to 32 bits.
    if (callbacks_.timer) return callbacks_.timer();
    auto elapsed = std::chrono::steady_clock::now() - started_;
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

double MovieEngine::StageWidth() const {
    // With NoScale the stage is as large as the viewport; otherwise it is the movie's frame size,
    // rounded to whole pixels.
    if (scaleMode_ == ScaleMode::NoScale && viewportWidth_ > 0) return viewportWidth_;
    return movie_ ? std::round(movie_->FrameRect().Width() / swf::kTwipsPerPixel) : 0;
}

double MovieEngine::StageHeight() const {
    if (scaleMode_ == ScaleMode::NoScale && viewportHeight_ > 0) return viewportHeight_;
    return movie_ ? std::round(movie_->FrameRect().Height() / swf::kTwipsPerPixel) : 0;
}

namespace {
constexpr std::pair<ScaleMode, const char*> kScaleModeNames[] = {
    {ScaleMode::ShowAll, "showAll"},
    {ScaleMode::ExactFit, "exactFit"},
    {ScaleMode::NoBorder, "noBorder"},
    {ScaleMode::NoScale, "noScale"},
};
}  // namespace

std::string MovieEngine::StageScaleMode() const {
    for (const auto& [mode, name] : kScaleModeNames)
        if (mode == scaleMode_) return name;
    // Reached only for a mode missing from the table.
    return "showAll";
}

void MovieEngine::SetStageScaleMode(const std::string& mode) {
    // Names are matched with case, and an unknown name leaves the mode unchanged.
    for (const auto& [value, name] : kScaleModeNames)
        if (mode == name) scaleMode_ = value;
}

avm1::DisplayHandle* MovieEngine::Focus() {
    auto focus = focus_.lock();
    // Only a clip or text field that has not been removed is reported.
    if (!focus || focus->removed) return nullptr;
    if (focus->Type() == DisplayType::MovieClip) return static_cast<MovieClip*>(focus.get());
    if (focus->Type() == DisplayType::TextField) return static_cast<TextFieldObject*>(focus.get());
    return nullptr;
}

bool MovieEngine::SetFocus(avm1::DisplayHandle* target) {
    // A null target clears the focus and always succeeds.
    if (!target) {
        focus_.reset();
        return true;
    }
    // Only movie clips and text fields can take the focus; other handles and removed objects
    // return false.
    DisplayObject* object = dynamic_cast<MovieClip*>(target);
    if (!object) object = dynamic_cast<TextFieldObject*>(target);
    if (!object || object->removed) return false;
    focus_ = object->weak_from_this();
    return true;
}

bool MovieEngine::ActsAsButton(avm1::DisplayHandle& clip) {
    // False for any handle that is not a movie clip.
    auto* movieClip = dynamic_cast<MovieClip*>(&clip);
    return movieClip && IsInteractiveClip(*movieClip);
}

// Switches between Low and High, which controls antialiasing in Render and DrawClip.
void MovieEngine::ToggleQuality() { quality_ = quality_ == Quality::Low ? Quality::High : Quality::Low; }

}  // namespace flash
