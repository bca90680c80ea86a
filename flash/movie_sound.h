#pragma once
// The movie's sound: the mixer and what the timelines, buttons and scripts ask of it.
// Event sounds start when their frame is entered (once per entry, never while a goto
// rebuilds the frames before it); a timeline's stream plays while the timeline plays
// and follows it across gotos; sounds carry their clip so that the clip's sound
// transform, and those of the clips above it and the global one, apply while mixing.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "flash/avm1/display_handle.h"
#include "flash/sound/mixer.h"
#include "flash/sound_definition.h"

namespace flash {

class MovieDefinition;
class MovieClip;
class DisplayObject;

class MovieSound {
public:
    // Ids of loaded sounds start here, past every id a movie can define (and the key
    // of streams).
    static constexpr int kFirstLoadedSoundId = 0x20000;
    // Decoded values all loaded sounds may hold together: twelve minutes of 44 kHz stereo.
    static constexpr std::size_t kMaxLoadedSoundValues = 64u * 1024 * 1024;

    // notice: one line for each codec the movie uses that plays as silence.
    MovieSound(const MovieDefinition& movie, std::function<void(const std::string&)> notice);

    // A clip entered a frame; jumped: by a goto (or a loop to the start), not by playing on.
    void FrameEntered(MovieClip& clip, int frame, bool jumped);
    // A button changed state (one of ButtonSounds' transitions).
    void ButtonTransition(uint16_t buttonId, int transition, DisplayObject& button);
    // After every tick: streams of clips that stopped or left the stage stop.
    void AfterFrame();
    void StopAll();

    // --- scripts (the Sound object) ---
    // Starts an exported, defined or loaded sound for the clip (nullptr: the global sound).
    sound::Mixer::ChannelId StartSound(int soundId, MovieClip* owner, double offsetSeconds, int loops);
    void StopSound(int soundId);
    // A sound a script loaded from a file; its id, or -1 when the loaded sounds would
    // hold more than kMaxLoadedSoundValues.
    int AddLoadedSound(std::shared_ptr<const sound::PcmSound> sound);
    // Decodes the MP3 frames of a file a script loaded and adds them as a loaded sound:
    // its id, or -1 when the file holds no sound we can play.
    int AddSoundFile(std::span<const uint8_t> file);
    // The samples of a defined or loaded sound; nullptr for none or an undecodable codec.
    std::shared_ptr<const sound::PcmSound> SoundSamples(int soundId);
    void StopClipSounds(MovieClip* owner);
    // A clip's settings as scripts gave them (nullptr: the global ones); the mixer
    // applies them with the volume folded in and each percentage kept within 0 to 100.
    // Any display object (a text field too) keeps settings of its own.
    void SetSettings(DisplayObject* owner, const avm1::SoundSettings& settings);
    avm1::SoundSettings Settings(DisplayObject* owner) const;
    // Settings of one channel of its own, applied before its owner's.
    void SetChannelSettings(sound::Mixer::ChannelId channel, const avm1::SoundSettings& settings);

    // True once for a channel that played to its end.
    bool TakeCompleted(sound::Mixer::ChannelId channel) { return completed_.erase(channel) > 0; }

    void Mix(float* out, std::size_t frames);
    bool StreamPlaying() const;
    sound::Mixer& Mixer() { return mixer_; }

private:
    struct Owner {
        std::weak_ptr<DisplayObject> object;
        avm1::SoundSettings settings;
        sound::SoundTransform transform;
        bool hasTransform = false;
    };
    struct ActiveStream {
        std::weak_ptr<DisplayObject> clip;
        const StreamSound* stream = nullptr;
        sound::Mixer::ChannelId channel = 0;
    };
    void Start(const SoundStart& start, DisplayObject* owner);
    const SoundDefinition* Resolve(const SoundStart& start) const;
    std::shared_ptr<const sound::PcmSound> Samples(const SoundDefinition& sound);
    void Report(sound::Codec codec);
    void Register(DisplayObject* owner);
    sound::SoundTransform Resolve(const void* owner) const;

    const MovieDefinition& movie_;
    std::function<void(const std::string&)> notice_;
    sound::Mixer mixer_;
    std::set<int> reported_;
    std::map<const void*, Owner> owners_;
    avm1::SoundSettings globalSettings_;
    sound::SoundTransform global_;
    std::vector<ActiveStream> streams_;
    std::set<sound::Mixer::ChannelId> scriptChannels_;  // started by scripts, still playing
    std::set<sound::Mixer::ChannelId> completed_;       // of those, ended on their own
    std::map<int, std::shared_ptr<const sound::PcmSound>> loaded_;
    std::size_t loadedValues_ = 0;
};

}  // namespace flash
