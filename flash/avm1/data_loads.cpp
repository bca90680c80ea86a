// Loads of data from local files: XML.load, LoadVars.load and sendAndLoad, and
// loadVariables into a clip. A load is asked for during a frame and done at the start
// of a later one, as the player delivers data: the file is read (through the host,
// which refuses anything outside the movie's folder and every network address), its
// text decoded, and the object's onData called with it, or with undefined when there
// is no file to read.
#include "flash/avm1/data_loads.h"

#include <cstdint>

#include "flash/avm1/limits.h"
#include "flash/avm1/machine.h"
#include "util/code_page.h"
#include "util/utf8.h"

namespace flash::avm1 {

namespace {

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto unit = [&](size_t at) {
            auto b0 = static_cast<uint8_t>(bytes[at]);
            auto b1 = static_cast<uint8_t>(bytes[at + 1]);
            return static_cast<uint32_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
        };
        uint32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c == 0) break;  // text ends at a zero
        AppendUtf8(out, char32_t(c));
    }
    return out;
}

// UTF-8 as the player reads it: the first byte of a sequence says how many follow, and
// each of those adds its value less 0x80 whatever it is (a byte that is no
// continuation byte gives a code point of its own kind); a sequence cut off by the end
// is dropped.
std::string FromLenientUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        auto b = static_cast<uint8_t>(bytes[i]);
        size_t length = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (i + length > bytes.size()) break;
        int32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        for (size_t k = 1; k < length; ++k) c = c * 64 + (static_cast<uint8_t>(bytes[i + k]) - 0x80);
        if (c == 0) break;  // text ends at a zero
        bool valid = c > 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        AppendUtf8(out, valid ? static_cast<char32_t>(c) : char32_t(0xFFFD));
        i += length;
    }
    return out;
}

// Whether the bytes are well-formed UTF-8 from start to end.
bool IsWellFormedUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        char32_t c;
        size_t length = DecodeUtf8(bytes, i, c);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string DecodeLoadedText(std::string_view bytes, bool useCodepage) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return FromLenientUtf8(bytes.substr(3));
    if (bytes.substr(0, 2) == "\xFF\xFE") return FromUtf16(bytes.substr(2), false);
    if (bytes.substr(0, 2) == "\xFE\xFF") return FromUtf16(bytes.substr(2), true);
    // Text that is well-formed UTF-8 is read as such even when the code page is asked for.
    if (!useCodepage || IsWellFormedUtf8(bytes)) return FromLenientUtf8(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        if (ch == 0) break;
        AppendUtf8(out, AnsiCharacter(static_cast<unsigned char>(ch)));
    }
    return out;
}

void SetLoadState(Machine& m, Object* target, const char* name, Value v, uint8_t flags) {
    if (target->FindOwn(name, m.caseSensitive)) {
        m.Set(target, name, std::move(v));
    } else {
        target->Define(name, std::move(v), flags, m.caseSensitive);
    }
}

bool QueueLoad(Machine& m, Machine::LoadKind kind, Object* target, const std::string& url, ClipRef clip) {
    if (m.pendingLoads.size() >= kMaxPendingLoads) return false;
    m.pendingLoads.push_back({kind, target, std::move(clip), url});
    return true;
}

void DecodeVariables(Machine& m, Object* target, const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
        m.Tick();
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        std::string_view pair(text.data() + start, end - start);
        size_t eq = pair.find('=');
        std::string name = UnescapeText(std::string(pair.substr(0, eq)));
        std::string value =
            eq == std::string_view::npos ? std::string() : UnescapeText(std::string(pair.substr(eq + 1)));
        if (!name.empty()) m.Set(target, name, Value(value));
        start = end + 1;
    }
}

void RunPendingLoads(Machine& m) {
    std::vector<Machine::PendingLoad> loads = std::move(m.pendingLoads);
    m.pendingLoads.clear();
    size_t bytesThisFrame = 0;
    for (size_t i = 0; i < loads.size(); ++i) {
        const Machine::PendingLoad& load = loads[i];
        if (bytesThisFrame >= kMaxLoadedDataBytesPerFrame) {
            // The rest waits for the next frame, ahead of the loads asked for since.
            m.pendingLoads.insert(m.pendingLoads.begin(), loads.begin() + i, loads.end());
            return;
        }
        m.actionsThisCall = 0;
        try {
            std::optional<std::string> bytes;
            if (!load.url.empty()) bytes = m.host.ReadFile(load.url, kMaxLoadedDataBytes);
            if (bytes) bytesThisFrame += bytes->size();
            bool useCodepage = false;
            if (Object* system = m.Get(m.global, "System").AsObject()) {
                useCodepage = m.ToBoolean(m.Get(system, "useCodepage"));
            }
            std::optional<std::string> text;
            if (bytes) text = m.Utf8() ? DecodeLoadedText(*bytes, useCodepage) : *bytes;
            if (load.kind == Machine::LoadKind::ClipVariables) {
                DisplayHandle* clip = load.clip.Get();
                if (!clip || !text) continue;
                DecodeVariables(m, m.ObjectForClip(*clip), *text);
                if ((clip = load.clip.Get())) m.host.ClipDataLoaded(*clip);
                continue;
            }
            if (text) {
                auto size = static_cast<double>(bytes->size());
                SetLoadState(m, load.target, "_bytesLoaded", Value(size), kDontEnum | kDontDelete);
                SetLoadState(m, load.target, "_bytesTotal", Value(size), kDontEnum | kDontDelete);
            }
            Value onData = m.Get(load.target, "onData");
            m.Call(onData, load.target, {text ? Value(*text) : Value()});
        } catch (const ScriptAbort&) {
        } catch (const ScriptThrow&) {}
    }
}

}  // namespace flash::avm1
