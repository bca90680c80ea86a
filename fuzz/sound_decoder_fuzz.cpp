// Arbitrary bytes as sound data: the first byte is the format byte of DefineSound, the
// next four the sample count, the rest the data. Decodes it as an event sound and as a
// stream cut into blocks, then mixes a little of both with the largest loop count.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "flash/sound/decoders.h"
#include "flash/sound/mixer.h"
#include "flash/sound_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    auto format = flash::sound::SoundFormat::FromByte(data[0]);
    uint32_t count =
        uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 | uint32_t(data[4]) << 24;
    std::span<const uint8_t> body(data + 5, size - 5);

    auto event = std::make_shared<flash::sound::PcmSound>(flash::sound::DecodeSound(body, format, count));

    // The same bytes as a stream: a head in the same format, blocks of a size taken
    // from the sample count's low byte.
    uint8_t head[6] = {uint8_t(data[0] & 0x0F), data[0], data[1], data[2], data[3], data[4]};
    auto stream = flash::StreamSound::ReadHead(head);
    std::shared_ptr<const flash::sound::PcmSound> streamed;
    if (stream) {
        std::size_t blockSize = std::size_t(data[1]) + 1;
        int frame = 0;
        for (std::size_t at = 0; at < body.size(); at += blockSize)
            stream->AddBlock(frame++, body.subspan(at, std::min(blockSize, body.size() - at)));
        streamed = stream->Decoded();
        for (int f = 0; f < frame; ++f) (void)stream->FrameStart(f);
    }

    flash::sound::Mixer mixer;
    flash::sound::PlayRequest request;
    request.sound = event;
    request.loops = 65535;
    request.inPoint44 = data[2];
    request.outPoint44 = count & 0xFFFF;
    request.envelope = {{count, 0.5f, 1.0f}, {data[3], 1.0f, 0.0f}, {0xFFFFFFFF, 0.0f, 0.0f}};
    mixer.Play(request);
    if (streamed) {
        flash::sound::PlayRequest stream;
        stream.sound = streamed;
        stream.startFrames = data[4] * 100.0;
        mixer.Play(stream);
    }
    std::vector<float> out(2 * 4096);
    for (int i = 0; i < 4; ++i) mixer.Mix(out.data(), 4096);
    return 0;
}
