/*
 * Connects the movie's sound definitions and playback events to one mixer. Timeline frames, button
 * transitions and script calls become mixer play requests, and each request records its owning
 * display object. While mixing, the mixer calls back into Resolve to combine that owner's
 * transform with those of its ancestors and the global one. One ActiveStream per clip keeps a
 * timeline's stream sound in step with its frames, and AfterFrame stops streams whose clip has
 * stopped or is gone. Script-started channels are tracked separately so that TakeCompleted can
 * report those that ran to their end.
 */
#include "flash/movie_sound.h"

#include <algorithm>
#include <cmath>

#include "flash/display/movie_clip.h"
#include "flash/movie_definition.h"
#include "flash/sound/decoders.h"
#include "flash/sound/id3_tags.h"

namespace flash {

MovieSound::MovieSound(const MovieDefinition& movie, std::function<void(const std::string&)> notice)
    : movie_(movie), notice_(std::move(notice)) {
    // While mixing, the mixer asks for each channel's transform by its owner pointer, and
    // Resolve(const void*) answers from owners_.
    mixer_.SetResolver([this](const void* owner) { return Resolve(owner); });
    // Only channels started through StartSound move into completed_, so TakeCompleted is true for
    // them alone; timeline and button sounds are dropped here.
    mixer_.SetFinished([this](sound::Mixer::ChannelId id) {
        if (scriptChannels_.erase(id) > 0) completed_.insert(id);
        // A std::set keeps its smallest ids first, so the lowest channel id is the one discarded
        // once the set grows past 4096.
        if (completed_.size() > 4096) completed_.erase(completed_.begin());  // never asked for
    });
}

void MovieSound::Report(sound::Codec codec) {
    // reported_ remembers each codec, so the notice fires at most once per codec for this
    // MovieSound, however many sounds use it.
    if (!reported_.insert(int(codec)).second) return;
    if (notice_) notice_(std::string("sound: the ") + sound::CodecName(codec) + " codec is not played");
}

std::shared_ptr<const sound::PcmSound> MovieSound::Samples(const SoundDefinition& sound) {
    // A codec that cannot be decoded yields silence: the caller gets nullptr and the codec is
    // reported.
    if (!sound::IsDecodable(sound.Format().codec)) {
        Report(sound.Format().codec);
        return nullptr;
    }
    return sound.Decoded();
}

const SoundDefinition* MovieSound::Resolve(const SoundStart& start) const {
    // A class name takes precedence over soundId; an unknown export yields nullptr even when
    // soundId would have matched a definition.
    if (!start.className.empty()) {
        auto id = movie_.FindExport(start.className);
        return id ? movie_.FindSound(*id) : nullptr;
    }
    return movie_.FindSound(start.soundId);
}

void MovieSound::Register(DisplayObject* owner) {
    if (!owner) return;
    // operator[] creates a default Owner whose weak pointer is already expired, so a new key takes
    // the same path as a stale one and gets this object's weak pointer.
    auto& entry = owners_[owner];
    // An entry of an object that is gone is that object's, not this one's.
    if (entry.object.expired()) {
        entry = Owner();
        entry.object = owner->weak_from_this();
    }
}

void MovieSound::Start(const SoundStart& start, DisplayObject* owner) {
    const SoundDefinition* definition = Resolve(start);
    if (!definition) return;
    // A stop start ends every channel playing this definition's id and starts nothing.
    if (start.info.syncStop) {
        mixer_.StopSound(definition->Id());
        return;
    }
    // A no-multiple start is dropped while any channel of the same definition still plays.
    if (start.info.syncNoMultiple && mixer_.IsSoundPlaying(definition->Id())) return;
    auto samples = Samples(*definition);
    if (!samples) return;
    // The owner is registered before Play, so Resolve finds its entry when the mixer first asks
    // for a transform.
    Register(owner);
    sound::PlayRequest request;
    request.sound = std::move(samples);
    request.soundKey = definition->Id();
    request.owner = owner;
    request.inPoint44 = start.info.inPoint44;
    request.outPoint44 = start.info.outPoint44;
    request.loops = start.info.loops;
    request.envelope = start.info.envelope;
    mixer_.Play(std::move(request));
}

void MovieSound::FrameEntered(MovieClip& clip, int frame, bool jumped) {
    const Timeline& timeline = clip.GetTimeline();
    // The frame's event sounds start first, each owned by the clip, and then the clip's stream is
    // handled.
    if (const auto* starts = movie_.FrameSounds(timeline, frame))
        for (const auto& start : *starts) Start(start, &clip);

    const StreamSound* stream = movie_.Stream(timeline);
    if (!stream) return;
    // Each clip has at most one ActiveStream; it is found by locking the weak pointer, so the
    // entry of a destroyed clip never matches.
    auto active = std::find_if(streams_.begin(), streams_.end(),
                               [&clip](const ActiveStream& s) { return s.clip.lock().get() == &clip; });
    // After a goto, the old stream channel is stopped so that the stream can restart at the new
    // frame's position.
    if (jumped && active != streams_.end()) {
        mixer_.Stop(active->channel);
        streams_.erase(active);
        active = streams_.end();
    }
    // With no block for this frame, a stream that was not jumped keeps playing from where it is.
    if (!stream->HasBlock(frame)) return;
    if (!sound::IsDecodable(stream->Format().codec)) {
        Report(stream->Format().codec);
        return;
    }
    double start = stream->FrameStart(frame);
    auto samples = stream->Decoded();
    if (!samples || samples->Empty()) return;
    if (active != streams_.end() && mixer_.IsPlaying(active->channel)) {
        // Playing on: only a stream that drifted more than a frame is put back in place.
        double frameRate = movie_.FrameRate() > 0 ? movie_.FrameRate() : 12;
        // One frame of sample frames: at 44100 Hz and 12 frames per second that is 3675, so a
        // channel within 3675 frames of this frame's start is left alone.
        double slack = samples->ExactRate() / frameRate;
        if (std::abs(mixer_.SourceFrame(active->channel) - start) <= slack) return;
        mixer_.Stop(active->channel);
        streams_.erase(active);
    } else if (active != streams_.end()) {
        streams_.erase(active);
    }
    Register(&clip);
    sound::PlayRequest request;
    request.sound = std::move(samples);
    request.soundKey = 0x10000;  // streams are never matched by a sound id
    request.owner = &clip;
    // startFrames puts playback at this frame's position in the decoded stream instead of at its
    // beginning.
    request.startFrames = start;
    auto channel = mixer_.Play(std::move(request));
    // The stream is tracked only when the mixer returned a nonzero channel.
    if (channel) streams_.push_back({clip.weak_from_this(), stream, channel});
}

void MovieSound::ButtonTransition(uint16_t buttonId, int transition, DisplayObject& button) {
    const ButtonSounds* sounds = movie_.FindButtonSounds(buttonId);
    // transition indexes the button's sound list; a negative or too-large index, or a button with
    // no sounds, plays nothing.
    if (!sounds || transition < 0 || transition >= int(sounds->sounds.size())) return;
    // An empty slot plays nothing; the sound is owned by the button's parent clip, so that clip's
    // transform applies to it.
    if (const auto& start = sounds->sounds[std::size_t(transition)]) Start(*start, button.ParentClip());
}

void MovieSound::AfterFrame() {
    for (auto it = streams_.begin(); it != streams_.end();) {
        auto clip = it->clip.lock();
        // Entries are added only by FrameEntered, always for a MovieClip, which is what makes this
        // cast valid.
        bool playing = clip && !clip->removed && static_cast<MovieClip&>(*clip).IsPlaying();
        // A stream stops when its clip is destroyed, removed or no longer playing, or when its
        // channel has already ended.
        if (!playing || !mixer_.IsPlaying(it->channel)) {
            mixer_.Stop(it->channel);
            it = streams_.erase(it);
        } else {
            ++it;
        }
    }
    // Forget owners that are gone and hold no transform worth keeping.
    std::erase_if(owners_, [](const auto& entry) { return entry.second.object.expired(); });
}

void MovieSound::StopAll() {
    mixer_.StopAll();
    // Clearing the streams means the next FrameEntered starts each clip's stream afresh.
    streams_.clear();
}

std::shared_ptr<const sound::PcmSound> MovieSound::SoundSamples(int soundId) {
    // Ids from kFirstLoadedSoundId upward are script-loaded sounds; below that, only 0 to 0xFFFF
    // can name a defined sound.
    if (soundId >= kFirstLoadedSoundId) {
        auto it = loaded_.find(soundId);
        return it == loaded_.end() ? nullptr : it->second;
    }
    // Negative ids, and ids between 0xFFFF and kFirstLoadedSoundId, resolve to no sound.
    const SoundDefinition* definition =
        soundId >= 0 && soundId <= 0xFFFF ? movie_.FindSound(uint16_t(soundId)) : nullptr;
    return definition ? Samples(*definition) : nullptr;
}

int MovieSound::AddLoadedSound(std::shared_ptr<const sound::PcmSound> sound) {
    // Writing the check as a subtraction avoids overflowing the sum, and loadedValues_ never goes
    // past kMaxLoadedSoundValues, so the subtraction never wraps.
    if (!sound || sound->samples.size() > kMaxLoadedSoundValues - loadedValues_) return -1;
    // Nothing is ever removed from loaded_, so ids run kFirstLoadedSoundId, kFirstLoadedSoundId +
    // 1, and so on in the order sounds are added.
    int id = kFirstLoadedSoundId + int(loaded_.size());
    loadedValues_ += sound->samples.size();
    loaded_[id] = std::move(sound);
    return id;
}

int MovieSound::AddSoundFile(std::span<const uint8_t> file) {
    auto pcm = std::make_shared<sound::PcmSound>();
    sound::DecodeMp3(sound::Mp3Audio(file), 0, *pcm);
    // A file that decodes to nothing, or to a sample rate outside kMinRate to kMaxRate, is
    // rejected with -1.
    if (pcm->Empty() || pcm->rate < sound::kMinRate || pcm->rate > sound::kMaxRate) return -1;
    return AddLoadedSound(std::move(pcm));
}

sound::Mixer::ChannelId MovieSound::StartSound(int soundId, MovieClip* owner, double offsetSeconds,
                                               int loops) {
    auto samples = SoundSamples(soundId);
    if (!samples) return 0;
    Register(owner);
    sound::PlayRequest request;
    // NaN, infinite and negative offsets all start playback at the beginning.
    double offset = std::isfinite(offsetSeconds) ? std::max(offsetSeconds, 0.0) : 0.0;
    // For example, 2 seconds at 22050 Hz gives 44100 frames, and an offset past the end is capped
    // at the sound's length.
    request.startFrames = std::min(offset * samples->ExactRate(), double(samples->Frames()));
    request.sound = std::move(samples);
    // The key is the script's id, so StopSound with the same id finds these channels.
    request.soundKey = uint64_t(soundId);
    request.owner = owner;
    // A loop count of zero or less still plays the sound once.
    request.loops = std::max(loops, 1);
    auto channel = mixer_.Play(std::move(request));
    // Channels that were stopped are forgotten here, so the sets stay small.
    std::erase_if(scriptChannels_, [this](sound::Mixer::ChannelId id) { return !mixer_.IsPlaying(id); });
    if (channel) scriptChannels_.insert(channel);
    return channel;
}

void MovieSound::StopSound(int soundId) {
    // Negative ids stop nothing.
    if (soundId >= 0) mixer_.StopSound(uint64_t(soundId));
}

void MovieSound::StopClipSounds(MovieClip* owner) {
    // A null owner means the global sound, which stops every channel and every stream.
    if (!owner) {
        StopAll();
        return;
    }
    mixer_.StopOwner(owner);
}

namespace {
sound::SoundTransform ToTransform(const avm1::SoundSettings& s) {
    // Each percentage is clamped to 0 to 100 and mapped to 0 to 1; volume then scales all four.
    // With volume 50 and leftToLeft 150, left-to-left becomes 1.0 × 0.5 = 0.5.
    auto part = [](double percent) { return float(std::clamp(percent, 0.0, 100.0) / 100.0); };
    sound::SoundTransform t{part(s.leftToLeft), part(s.leftToRight), part(s.rightToRight),
                            part(s.rightToLeft)};
    return t.Scaled(part(s.volume));
}
}  // namespace

void MovieSound::SetSettings(DisplayObject* owner, const avm1::SoundSettings& settings) {
    if (!owner) {
        // The raw settings are kept for Settings to return, and the derived transform is kept for
        // mixing.
        globalSettings_ = settings;
        global_ = ToTransform(settings);
        return;
    }
    Register(owner);
    auto& entry = owners_[owner];
    entry.settings = settings;
    entry.transform = ToTransform(settings);
    // hasTransform tells this entry apart from the ones Register creates for sound owners that
    // were never given settings.
    entry.hasTransform = true;
}

void MovieSound::SetChannelSettings(sound::Mixer::ChannelId channel, const avm1::SoundSettings& settings) {
    // The transform goes straight to the mixer for this channel and is not recorded in owners_.
    mixer_.SetTransform(channel, ToTransform(settings));
}

avm1::SoundSettings MovieSound::Settings(DisplayObject* owner) const {
    if (!owner) return globalSettings_;
    auto it = owners_.find(owner);
    // An entry left by an object that is gone (at the same address) does not count.
    bool own = it != owners_.end() && it->second.hasTransform && it->second.object.lock().get() == owner;
    // With no settings of its own, an object reports default SoundSettings and does not inherit
    // its parent's.
    return own ? it->second.settings : avm1::SoundSettings{};
}

sound::SoundTransform MovieSound::Resolve(const void* owner) const {
    sound::SoundTransform result;
    auto it = owners_.find(owner);
    // An owner never registered, or one whose entry was already pruned, gets the global transform
    // alone.
    if (it != owners_.end()) {
        // The clip's own transform, then each clip above it that has one.
        std::shared_ptr<DisplayObject> object = it->second.object.lock();
        // The walk starts at the owner's live object and goes up through parent clips, composing
        // each transform it finds; it stops at the root, at an expired object, or after 64 levels.
        for (int depth = 0; object && depth < 64; ++depth) {
            auto found = owners_.find(object.get());
            if (found != owners_.end() && found->second.hasTransform)
                result = result.Then(found->second.transform);
            MovieClip* parent = object->ParentClip();
            object = parent ? parent->shared_from_this() : nullptr;
        }
    }
    // The global transform is applied last, after the owner's own and those of all its ancestors.
    return result.Then(global_);
}

void MovieSound::Mix(float* out, std::size_t frames) { mixer_.Mix(out, frames); }

bool MovieSound::StreamPlaying() const {
    // True when at least one tracked stream's channel is still playing.
    return std::any_of(streams_.begin(), streams_.end(),
                       [this](const ActiveStream& s) { return mixer_.IsPlaying(s.channel); });
}

}  // namespace flash
