#pragma once
// A script value: undefined, null, boolean, number, string or object.
#include <cstdint>
#include <optional>
#include <string>

namespace flash::avm1 {

class Object;

enum class ValueType : uint8_t { Undefined, Null, Boolean, Number, String, Object };

class Value {
public:
    Value() = default;
    Value(double n) : type_(ValueType::Number), number_(n) {}
    Value(int n) : type_(ValueType::Number), number_(n) {}
    Value(std::string s) : type_(ValueType::String), string_(std::move(s)) {}
    Value(const char* s) : type_(ValueType::String), string_(s) {}
    // A null pointer gives null.
    Value(Object* o) : type_(o ? ValueType::Object : ValueType::Null), object_(o) {}

    static Value Undefined() { return Value(); }
    static Value Null() {
        Value v;
        v.type_ = ValueType::Null;
        return v;
    }
    static Value Bool(bool b) {
        Value v;
        v.type_ = ValueType::Boolean;
        v.boolean_ = b;
        return v;
    }

    ValueType Type() const { return type_; }
    bool IsUndefined() const { return type_ == ValueType::Undefined; }
    bool IsNull() const { return type_ == ValueType::Null; }
    bool IsNullish() const { return IsUndefined() || IsNull(); }
    bool IsBool() const { return type_ == ValueType::Boolean; }
    bool IsNumber() const { return type_ == ValueType::Number; }
    bool IsString() const { return type_ == ValueType::String; }
    bool IsObject() const { return type_ == ValueType::Object; }

    bool AsBool() const { return boolean_; }
    double AsNumber() const { return number_; }
    const std::string& AsString() const { return string_; }
    Object* AsObject() const { return IsObject() ? object_ : nullptr; }

private:
    ValueType type_ = ValueType::Undefined;
    bool boolean_ = false;
    double number_ = 0;
    std::string string_;
    Object* object_ = nullptr;
};

// Number to text as the classic player writes it: up to 15 significant digits, plain
// decimals from 1e-5 up to 1e15, exponent form ("1.5e+20", "1e-7") outside; "NaN",
// "Infinity", "-Infinity".
std::string NumberToString(double n);
// Number to text in another radix (2 to 36), as Number.prototype.toString(radix).
std::string NumberToRadixString(double n, int radix);
// Text to number. Version 4: the number at the start of the text, else 0. Version 5:
// a decimal with fraction and exponent between white space, else NaN. From version 6
// also "0x" hexadecimal and octal with a leading 0.
double StringToNumber(const std::string& s, int swfVersion);
// The decimal number at the start of the text after white space (sign, digits, a
// fraction, an exponent), as version 4 conversions read it; nothing
// when the text does not start with one.
std::optional<double> LeadingDecimalNumber(const std::string& s);
// parseFloat's reading of the number at the start of a text: a second "." is passed
// over (the digits after it still count, but no exponent may follow), the exponent
// wraps at 32 bits, and the fraction sums its digits' tenths. NaN when there is none.
double ParseFloatText(const std::string& s);

}  // namespace flash::avm1
