// Timeline and display actions: NextFrame, PrevFrame, Play, Stop, GotoFrame,
// GotoFrame2, GotoLabel, GetProperty, SetProperty, CloneSprite, RemoveSprite,
// StartDrag, EndDrag; and the player services GetUrl, GetUrl2, Trace, GetTime,
// RandomNumber, ToggleQuality, StopSounds.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "flash/avm1/activation.h"
#include "util/text_case.h"

namespace flash::avm1 {

namespace {

// "_level3" -> 3; -1 for any other target.
int LevelNumber(const std::string& target) {
    // Accepts "_level" in any ASCII case followed by one to five characters, each of which must be
    // a digit, so the result stays within 99999. For example, "_LEVEL12" gives 1*10+2 = 12, while
    // "_level" alone, "_level123456" and "_level2a" give -1.
    constexpr std::string_view kLevel = "_level";
    if (target.size() <= kLevel.size() || target.size() > kLevel.size() + 5 ||
        !StartsWithIgnoringAsciiCase(target, kLevel))
        return -1;
    int level = 0;
    for (std::size_t i = kLevel.size(); i < target.size(); ++i) {
        if (target[i] < '0' || target[i] > '9') return -1;
        level = level * 10 + (target[i] - '0');
    }
    return level;
}

// "FSCommand:..." reaches the host with any target, a level or a clip too.
bool IsFsCommand(const std::string& url) { return StartsWithIgnoringAsciiCase(url, "FSCommand:"); }

// GotoFrame2's frame number: one before the first does nothing, one past the end
// reaches the last frame.
void GotoFrameNumber(DisplayHandle& clip, double frame, bool play) {
    // Frames are counted from 1. For a clip of 10 frames, 15 goes to frame 10 and 3 goes to frame
    // 3. The cap at 1e9 keeps the conversion to int bounded when the clip reports no frames.
    if (frame < 1) return;
    int last = clip.TotalFrames();
    clip.GotoFrame(last >= 1 && frame > last ? last : ToIntClamped(std::min(frame, 1e9)), play);
}

// GotoFrame2: a number, or a text naming a frame number or label, with an optional
// "target:" prefix.
void GotoFrame2(Activation& a, PayloadReader& in) {
    Machine& m = a.m;
    // Bit 0 of the flags says whether to play after the jump. Bit 1 says a 16-bit bias follows in
    // the payload; it is added to the frame number, both for numbers and for numeric text.
    uint8_t flags = in.U8();
    bool play = flags & 1;
    int bias = (flags & 2) ? in.U16() : 0;
    Value frame = a.Pop();
    if (!frame.IsString()) {
        double n = m.ToInteger(frame);  // a valueOf may remove the target: look it up after
        if (DisplayHandle* clip = a.Target()) GotoFrameNumber(*clip, n + bias, play);
        return;
    }
    std::string text = frame.AsString();
    DisplayHandle* clip = a.Target();
    // The last ':' splits the target from the frame. For example, "/a/b:intro" sends "intro" to
    // the clip that "/a/b" names, and an unresolvable target makes the action do nothing.
    size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        clip = ResolveClip(a, Value(text.substr(0, colon)));
        text = text.substr(colon + 1);
    }
    if (!clip) return;
    // Text that does not read as a number is taken as a label. Numeric text such as "5" goes to
    // frame 5 plus the bias.
    double n = StringToNumber(text, m.version);
    if (std::isnan(n)) {
        clip->GotoLabel(text, play);
        return;
    }
    GotoFrameNumber(*clip, m.ToInteger(Value(n)) + bias, play);
}

// Valid indexes run from 0 up to YMouse. Outside that range ok is cleared, and the returned 0 is
// only a placeholder that callers must not use.
PropertyIndex PropertyFrom(Machine& m, const Value& v, bool* ok) {
    double n = m.ToInteger(v);
    *ok = n >= 0 && n <= static_cast<double>(PropertyIndex::YMouse);
    return static_cast<PropertyIndex>(*ok ? ToIntClamped(n) : 0);
}

void StartDrag(Activation& a) {
    Machine& m = a.m;
    DisplayHandle* clip = ResolveClip(a, a.Pop());
    bool lockCenter = m.ToBoolean(a.Pop());
    // The stack holds, from top down, the target, the lock flag, the constrain flag and then four
    // bounds. All of them are popped even when no clip resolves, so the stack stays balanced.
    if (m.ToBoolean(a.Pop())) {  // constrained: four numbers follow
        for (int i = 0; i < 4; ++i) a.Pop();
    }
    if (clip) m.StartDrag(*clip, lockCenter);
}

}  // namespace

void TimelineAction(Activation& a, Op op, PayloadReader& in) {
    Machine& m = a.m;
    DisplayHandle* target = a.Target();
    switch (op) {
    case Op::NextFrame:
        if (target) target->NextFrame();
        break;
    case Op::PrevFrame:
        if (target) target->PrevFrame();
        break;
    case Op::Play:
        if (target) target->Play();
        break;
    case Op::Stop:
        if (target) target->Stop();
        break;
    case Op::ToggleQuality: m.host.ToggleQuality(); break;
    case Op::StopSounds: m.host.StopAllSounds(); break;
    case Op::GotoFrame: {
        uint16_t frame = in.U16();
        // The payload's frame is zero-based, so payload 0 is frame 1. A truncated payload clears
        // ok and the jump is skipped.
        if (in.ok() && target) target->GotoFrame(frame + 1, false);
        break;
    }
    case Op::GotoFrame2: GotoFrame2(a, in); break;
    case Op::GotoLabel: {
        std::string label = in.Str();
        if (target) target->GotoLabel(label, false);
        break;
    }
    case Op::GetProperty: {
        bool ok;
        // The index lies above the target on the stack. An invalid index or an unresolved clip
        // pushes undefined.
        PropertyIndex index = PropertyFrom(m, a.Pop(), &ok);
        DisplayHandle* clip = ResolvePropertyClip(a, a.Pop());
        a.Push(ok && clip ? ClipIndexValue(m, *clip, index) : Value());
        break;
    }
    case Op::SetProperty: {
        Value v = a.Pop();
        bool ok;
        PropertyIndex index = PropertyFrom(m, a.Pop(), &ok);
        DisplayHandle* clip = ResolvePropertyClip(a, a.Pop());
        if (ok && clip) SetClipIndexValue(m, *clip, index, v);
        break;
    }
    case Op::CloneSprite: {
        // The subtraction is done in 64 bits so that an extreme Int32 cannot overflow. A depth
        // outside the script range duplicates nothing.
        int64_t depth = int64_t(ToInt32(m.ToNumber(a.Pop()))) - kCloneSpriteDepthBias;
        std::string name = m.ToString(a.Pop());
        DisplayHandle* source = ResolveClip(a, a.Pop());
        if (source && depth >= kLowestScriptDepth && depth <= kHighestScriptDepth)
            source->DuplicateMovieClip(name, int(depth));
        break;
    }
    case Op::RemoveSprite: {
        DisplayHandle* clip = ResolveClip(a, a.Pop());
        if (clip) clip->RemoveMovieClip();
        break;
    }
    case Op::StartDrag: StartDrag(a); break;
    case Op::EndDrag: m.StopDrag(); break;
    case Op::GetUrl: {
        std::string url = in.Str();
        std::string window = in.Str();
        // A window naming a level loads the URL as a movie into that level. FSCommand URLs and
        // every other window go to the host's GetUrl.
        if (int level = LevelNumber(window); level >= 0 && !IsFsCommand(url))
            m.host.LoadMovie(url, nullptr, level);
        else
            m.host.GetUrl(url, window);
        break;
    }
    case Op::GetUrl2: {
        uint8_t flags = in.U8();
        // The target was pushed last, so it is popped before the URL that lies below it.
        Value target = a.Pop();
        std::string url = m.ToString(a.Pop());
        std::string window = m.ToString(target);
        if (IsFsCommand(url)) {
            m.host.GetUrl(url, window);  // whatever the target
        } else if (flags & kGetUrl2LoadVariables) {
            // loadVariables, or loadVariablesNum with a level as the target
            int level = LevelNumber(window);
            // With a level window, the variables load into that level's clip. Otherwise the popped
            // target value is resolved as a clip path.
            DisplayHandle* clip = level >= 0 ? m.host.Level(level) : ResolveClip(a, target);
            if (clip) QueueLoad(m, Machine::LoadKind::ClipVariables, nullptr, url, clip->Ref());
        } else if (int level = LevelNumber(window); level >= 0) {
            m.host.LoadMovie(url, nullptr, level);
        } else if (flags & kGetUrl2LoadTarget) {
            if (DisplayHandle* clip = ResolveClip(a, target)) m.host.LoadMovie(url, clip, -1);
        } else {
            m.host.GetUrl(url, window);
        }
        break;
    }
    case Op::Trace: {
        // trace writes "undefined" in every version, though undefined is "" elsewhere.
        Value v = a.Pop();
        m.host.Trace(v.IsUndefined() ? std::string("undefined") : m.ToString(v));
        break;
    }
    case Op::GetTime: a.Push(Value(static_cast<double>(m.host.TimerMs()))); break;
    case Op::RandomNumber: {
        // A max of zero or below pushes 0. Otherwise the floor of a uniform draw from [0, max)
        // gives an integer; for max 5 that is normally 0 to 4.
        double max = m.ToInteger(a.Pop());
        if (max <= 0) {
            a.Push(Value(0));
        } else {
            std::uniform_real_distribution<double> d(0, max);
            a.Push(Value(std::floor(d(m.rng))));
        }
        break;
    }
    default: break;
    }
}

}  // namespace flash::avm1
