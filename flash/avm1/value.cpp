#include "flash/avm1/value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "flash/avm1/nan_identity.h"
#include "flash/avm1/number_conversion.h"

namespace flash::avm1 {

namespace {

uint64_t NumberBits(double n) {
    uint64_t bits;
    std::memcpy(&bits, &n, sizeof bits);
    return bits;
}

}  // namespace

double FreshNaN() {
    // Quiet NaNs with the payloads 1, 2, ... (the payload 0 is the NAN constant's).
    static uint64_t next = 0;
    constexpr uint64_t kQuiet = 0x7FF8000000000000ull;
    constexpr uint64_t kPayload = 0x0007FFFFFFFFFFFFull;
    next = next % kPayload + 1;
    uint64_t bits = kQuiet | next;
    double n;
    std::memcpy(&n, &bits, sizeof n);
    return n;
}

double Computed(double n) { return std::isnan(n) ? FreshNaN() : n; }

bool SameNumber(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) && NumberBits(a) == NumberBits(b);
    return a == b;
}

std::string NumberToString(double n) {
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    if (n == 0) return "0";
    // 15 significant digits, the last rounded half away from zero on the exact decimal
    // value (4096.000244140625 is 4096.00024414063): the value's first 41 digits
    // decide it.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.40e", n);
    std::string text(buf);
    size_t e = text.find('e');
    int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits;
    bool negative = text[0] == '-';
    for (size_t i = negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.') digits += text[i];
    }
    bool up = digits.size() > 15 && digits[15] >= '5';
    digits.resize(15);
    if (up) {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[i - 1];
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += 'e';
        out += exponent >= 0 ? '+' : '-';
        out += std::to_string(std::abs(exponent));
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    size_t intDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
        out += digits;
        out.append(intDigits - digits.size(), '0');
    } else {
        out.append(digits, 0, intDigits);
        out += '.';
        out.append(digits, intDigits, std::string::npos);
    }
    return out;
}

std::string NumberToRadixString(double n, int radix) {
    if (radix == 10 || radix < 2 || radix > 36) return NumberToString(n);
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    // Other radixes print the integer part of the value, as 32-bit signed.
    int64_t v = ToInt32(n);
    bool negative = v < 0;
    uint64_t u = negative ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
    std::string out;
    do {
        int d = static_cast<int>(u % radix);
        out.insert(out.begin(), static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10));
        u /= radix;
    } while (u != 0);
    if (negative) out.insert(out.begin(), '-');
    return out;
}

static bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::optional<double> LeadingDecimalNumber(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i])) ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    bool any = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        any = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            any = true;
        }
    }
    if (!any) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t k = i + 1;
        if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
        if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
            while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
            i = k;
        }
    }
    return std::strtod(s.substr(start, i - start).c_str(), nullptr);
}

double ParseFloatText(const std::string& s) {
    auto digit = [&](size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    double v = 0;
    bool any = false;
    for (; digit(i); ++i) {
        v = v * 10 + (s[i] - '0');
        any = true;
    }
    bool secondDot = false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        double divisor = 1;
        for (;; ++i) {
            if (digit(i)) {
                divisor *= 10;
                v += (s[i] - '0') / divisor;
                any = true;
            } else if (i < s.size() && s[i] == '.' && !secondDot) {
                secondDot = true;
            } else {
                break;
            }
        }
    }
    if (!any) return NAN;
    if (!secondDot && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t k = i + 1;
        bool negativeExponent = false;
        if (k < s.size() && (s[k] == '-' || s[k] == '+')) negativeExponent = s[k++] == '-';
        uint32_t e = 0;
        bool anyExponent = false;
        for (; digit(k); ++k) {
            e = e * 10 + static_cast<uint32_t>(s[k] - '0');
            anyExponent = true;
        }
        if (anyExponent) {
            int32_t exponent = static_cast<int32_t>(e);
            v *= std::pow(10.0, negativeExponent ? -static_cast<double>(exponent) : exponent);
        }
    }
    return negative ? -v : v;
}

double StringToNumber(const std::string& s, int swfVersion) {
    // Version 4 reads the longest number at the start of the text ("12abc" is 12)
    // and gives 0 when there is none.
    if (swfVersion < 5) return LeadingDecimalNumber(s).value_or(0);
    size_t begin = 0, end = s.size();
    // White space may lead the number but not follow it ("5 " is NaN).
    while (begin < end && IsSpace(s[begin])) ++begin;
    const double invalid = NAN;
    if (begin == end) return invalid;
    std::string t = s.substr(begin, end - begin);
    bool negative = false;
    size_t i = 0;
    if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        i = 1;
    }
    // From version 6 on "0x" at the very start (no white space or sign before it)
    // starts a hexadecimal number, with its sign after it ("0x-1F"); a leading 0 there
    // (a sign may come before it) starts an octal one.
    if (swfVersion >= 6 && begin == 0 && t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        size_t k = 2;
        bool hexNegative = false;
        if (k < t.size() && (t[k] == '-' || t[k] == '+')) hexNegative = t[k++] == '-';
        if (k == t.size()) return invalid;
        double v = 0;
        for (; k < t.size(); ++k) {
            char c = t[k];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) return invalid;
            v = v * 16 + d;
        }
        return hexNegative ? -v : v;
    }
    if (swfVersion >= 6 && begin == 0 && t.size() > i + 1 && t[i] == '0' &&
        t.find_first_not_of("01234567", i) == std::string::npos) {
        double v = 0;
        for (size_t k = i + 1; k < t.size(); ++k) v = v * 8 + (t[k] - '0');
        return negative ? -v : v;
    }
    // Plain decimal: digits, optional fraction, optional exponent; nothing else.
    size_t k = i;
    bool anyDigit = false;
    while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) {
        ++k;
        anyDigit = true;
    }
    if (k < t.size() && t[k] == '.') {
        ++k;
        while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) {
            ++k;
            anyDigit = true;
        }
    }
    if (!anyDigit) return invalid;
    if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
        size_t m = k + 1;
        if (m < t.size() && (t[m] == '+' || t[m] == '-')) ++m;
        size_t digitsStart = m;
        while (m < t.size() && std::isdigit(static_cast<unsigned char>(t[m]))) ++m;
        if (m == digitsStart) return invalid;
        k = m;
    }
    if (k != t.size()) return invalid;
    return std::strtod(t.c_str(), nullptr);
}

}  // namespace flash::avm1
