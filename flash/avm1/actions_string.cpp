// StringLength, StringExtract, StringAdd, CharToAscii, AsciiToChar and their multibyte
// forms. From version 6 on all of them count characters of UTF-8 text; before, the
// plain forms work on bytes, and CharToAscii and AsciiToChar on code-page byte values.
#include <cmath>

#include "flash/avm1/activation.h"
#include "flash/avm1/number_conversion.h"
#include "flash/avm1/text.h"

namespace flash::avm1 {

namespace {

// The multibyte forms always count characters; the plain ones bytes before version 6.
bool CountsCharacters(Machine& m, Op op) {
    switch (op) {
    case Op::MBStringLength:
    case Op::MBStringExtract:
    case Op::MBCharToAscii:
    case Op::MBAsciiToChar: return true;
    default: return m.Utf8();
    }
}

}  // namespace

void StringAction(Activation& a, Op op) {
    Machine& m = a.m;
    bool utf8 = CountsCharacters(m, op);
    switch (op) {
    case Op::StringLength:
    case Op::MBStringLength: {
        std::string s = m.ToString(a.Pop());
        a.Push(Value(static_cast<double>(TextView(s, utf8).Length())));
        break;
    }
    case Op::StringExtract:
    case Op::MBStringExtract: {
        // Both are read as 32-bit integers: the infinities and NaN are 0.
        double count = ToInt32(m.ToNumber(a.Pop()));
        double index = ToInt32(m.ToNumber(a.Pop()));  // counted from 1
        std::string s = m.ToString(a.Pop());
        TextView text(s, utf8);
        size_t length = text.Length();
        size_t start = ToIntegerClamped<size_t>(index - 1, 0, length);
        a.Push(Value(text.Substr(start, count < 0 ? length : ToIntegerClamped<size_t>(count, 0, length))));
        break;
    }
    case Op::StringAdd: {
        std::string right = m.ToString(a.Pop());
        std::string left = m.ToString(a.Pop());
        a.Push(Value(m.Concat(left, right)));
        break;
    }
    case Op::CharToAscii:
    case Op::MBCharToAscii: {
        std::string s = m.ToString(a.Pop());
        if (s.empty()) {
            a.Push(Value(0));
        } else if (utf8) {
            a.Push(Value(static_cast<double>(TextView(s, true).CodeAt(0))));
        } else {
            a.Push(Value(static_cast<double>(static_cast<unsigned char>(s[0]))));  // the code-page byte
        }
        break;
    }
    case Op::AsciiToChar:
    case Op::MBAsciiToChar: {
        uint32_t code = ToUint32(m.ToNumber(a.Pop()));
        if (code == 0) {
            a.Push(Value(std::string()));
        } else if (utf8) {
            a.Push(Value(CharFromCode(code, true)));
        } else {
            a.Push(Value(std::string(1, static_cast<char>(code & 0xFF))));  // the code-page byte
        }
        break;
    }
    default: break;
    }
}

}  // namespace flash::avm1
