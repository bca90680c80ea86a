#include "flash/swf/tag_reader.h"

#include "flash/swf/swf_reader.h"

namespace flash::swf {

std::optional<Tag> TagReader::Next() {
    if (done_) return std::nullopt;
    SwfReader in(stream_.subspan(pos_));
    uint16_t codeAndLength = in.U16();
    Tag tag;
    tag.code = codeAndLength >> 6;
    std::size_t length = codeAndLength & 0x3F;
    if (length == 0x3F) length = in.U32();
    if (!in) {
        done_ = true;
        damaged_ = pos_ < stream_.size();
        return std::nullopt;
    }
    if (length > in.Remaining()) {
        done_ = true;
        damaged_ = true;
        return std::nullopt;
    }
    tag.body = in.Bytes(length);
    pos_ += in.Position();
    if (tag.code == int(TagCode::End)) {
        done_ = true;
        return std::nullopt;
    }
    return tag;
}

}  // namespace flash::swf
