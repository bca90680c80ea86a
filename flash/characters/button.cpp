#include "flash/characters/button.h"

#include "flash/swf/place_object.h"

namespace flash {
namespace {

constexpr uint8_t kRecordHasBlendMode = 0x20;
constexpr uint8_t kRecordHasFilterList = 0x10;

bool ReadRecords(swf::SwfReader& in, int version, std::vector<ButtonRecord>& out) {
    while (in) {
        uint8_t flags = in.U8();
        if (flags == 0 || !in) return bool(in);
        ButtonRecord r;
        r.states = flags & 0x0F;
        r.characterId = in.U16();
        r.depth = in.U16();
        r.matrix = swf::ReadMatrix(in);
        if (version >= 2) r.colorTransform = swf::ReadColorTransform(in, true);
        if (!in) return false;
        out.push_back(r);
        if (version >= 2 && (flags & kRecordHasFilterList)) swf::ReadFilterList(in);
        if (version >= 2 && (flags & kRecordHasBlendMode)) in.U8();
    }
    return false;
}

}  // namespace

std::unique_ptr<ButtonDefinition> ReadDefineButton(std::span<const uint8_t> body, int version) {
    swf::SwfReader in(body);
    auto button = std::make_unique<ButtonDefinition>(in.U16());
    if (!in) return nullptr;
    if (version == 1) {
        if (ReadRecords(in, 1, button->records)) button->actions.push_back({kOverDownToOverUp, in.Rest()});
        return button;
    }
    button->trackAsMenu = in.U8() & 1;
    std::size_t actionOffset = in.U16();
    std::size_t actionsStart = in.Position() - 2 + actionOffset;
    ReadRecords(in, 2, button->records);
    if (actionOffset == 0 || actionsStart >= body.size()) return button;
    swf::SwfReader actions(body.subspan(actionsStart));
    while (actions) {
        std::size_t size = actions.U16();
        uint16_t conditions = actions.U16();
        if (!actions) break;
        auto code = size == 0 ? actions.Rest() : actions.Bytes(size >= 4 ? size - 4 : 0);
        if (!actions) break;
        button->actions.push_back({conditions, code});
        if (size == 0) break;
    }
    return button;
}

uint16_t ButtonCxformTarget(std::span<const uint8_t> body) {
    swf::SwfReader in(body);
    return in.U16();
}

bool ApplyButtonCxform(std::span<const uint8_t> body, ButtonDefinition& button) {
    swf::SwfReader in(body);
    in.U16();
    swf::ColorTransform cx = swf::ReadColorTransform(in, false);
    if (!in) return false;
    for (auto& r : button.records) r.colorTransform = cx;
    return true;
}

}  // namespace flash
