// Date: a time value in milliseconds since 1970 (UTC) with its calendar fields in
// local time (the system's time zone) and in UTC, the constructor, Date.UTC, and the
// getters and setters of each field.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

constexpr double kMsPerDay = 86'400'000;

double Day(double t) { return std::floor(t / kMsPerDay); }

double TimeWithinDay(double t) {
    double r = std::fmod(t, kMsPerDay);
    return r < 0 ? r + kMsPerDay : r;
}

double DaysInYear(double y) {
    if (std::fmod(y, 4) != 0) return 365;
    if (std::fmod(y, 100) != 0) return 366;
    if (std::fmod(y, 400) != 0) return 365;
    return 366;
}

double DayFromYear(double y) {
    return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) +
           std::floor((y - 1601) / 400);
}

double YearFromTime(double t) {
    double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
    double day = Day(t);
    // The estimate is off by a year at most; far from 1970 the steps may not change y.
    for (int i = 0; i < 4 && DayFromYear(y) > day; ++i) --y;
    for (int i = 0; i < 4 && DayFromYear(y + 1) <= day; ++i) ++y;
    return y;
}

// Days before each month, in a common year.
constexpr int kMonthStart[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

int MonthStart(int month, bool leap) { return kMonthStart[month] + (leap && month >= 2 ? 1 : 0); }

struct Fields {
    double year = 1970, month = 0, date = 1, hours = 0, minutes = 0, seconds = 0, ms = 0, weekday = 4;
};

// The calendar fields of a time value (UTC or already shifted to local time).
Fields Split(double t) {
    Fields f;
    if (!std::isfinite(t)) {
        f.weekday = 0;
        return f;
    }
    f.year = YearFromTime(t);
    bool leap = DaysInYear(f.year) == 366;
    int dayInYear = int(std::clamp(Day(t) - DayFromYear(f.year), 0.0, 365.0));
    int month = 0;
    while (month < 11 && dayInYear >= MonthStart(month + 1, leap)) ++month;
    f.month = month;
    f.date = dayInYear - MonthStart(month, leap) + 1;
    double within = TimeWithinDay(t);
    // Hours and milliseconds come from the time with its fraction cut toward zero, the
    // minutes and seconds from the exact time: -0.5 reads 00:59:59.000 of the day before.
    double wholeWithin = TimeWithinDay(std::trunc(t) + 0.0);
    f.hours = std::floor(wholeWithin / 3'600'000);
    f.minutes = std::fmod(std::floor(within / 60'000), 60);
    f.seconds = std::fmod(std::floor(within / 1000), 60);
    f.ms = std::floor(std::fmod(wholeWithin, 1000));
    f.weekday = std::fmod(Day(t) + 4, 7);
    if (f.weekday < 0) f.weekday += 7;
    return f;
}

double MakeDay(double year, double month, double date) {
    // Infinities carry through to the time value; NaN makes it NaN.
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return year + month + date;
    year = std::trunc(year);
    month = std::trunc(month);
    date = std::trunc(date);
    double y = year + std::floor(month / 12);
    double m = std::fmod(month, 12);
    if (m < 0) m += 12;
    bool leap = DaysInYear(y) == 366;
    return DayFromYear(y) + MonthStart(int(m), leap) + date - 1;
}

double MakeTime(double h, double m, double s, double ms) {
    return std::trunc(h) * 3'600'000 + std::trunc(m) * 60'000 + std::trunc(s) * 1000 + std::trunc(ms);
}

double Join(const Fields& f) {
    return MakeDay(f.year, f.month, f.date) * kMsPerDay + MakeTime(f.hours, f.minutes, f.seconds, f.ms);
}

// The system time zone's offset from UTC at a moment, in milliseconds.
double LocalOffset(double utc) {
    if (!std::isfinite(utc)) return 0;
    double seconds = std::floor(utc / 1000);
    // Outside what the system's tables cover, the offset of the nearest covered moment.
    seconds = std::fmax(-(double(1LL << 40)), std::fmin(seconds, double(1LL << 40)));
    std::time_t tt = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&tt, &tm)) return 0;
    return double(tm.tm_gmtoff) * 1000;
}

double ToLocal(double utc) { return utc + LocalOffset(utc); }
double FromLocal(double local) { return local - LocalOffset(local - LocalOffset(local)); }

double Now() {
    using namespace std::chrono;
    return double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

constexpr const char* kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string Format(double t) {
    if (std::isnan(t)) return "Invalid Date";
    double offset = std::isfinite(t) ? LocalOffset(t) : 0;
    Fields f = Split(std::isfinite(t) ? t + offset : t);
    int offsetMinutes = int(offset / 60'000);
    char zone[16];
    std::snprintf(zone, sizeof zone, "GMT%c%02d%02d", offsetMinutes < 0 ? '-' : '+',
                  std::abs(offsetMinutes) / 60, std::abs(offsetMinutes) % 60);
    char text[96];
    std::snprintf(text, sizeof text, "%s %s %d %02d:%02d:%02d %s %.0f", kDayNames[int(f.weekday)],
                  kMonthNames[int(f.month)], int(f.date), int(f.hours), int(f.minutes), int(f.seconds), zone,
                  f.year);
    return text;
}

// A time a setter made: beyond 8.64e15 ms either side of 1970 there is no date.
double Clip(double t) { return std::isfinite(t) && std::fabs(t) <= 8.64e15 ? t : NAN; }

bool IsDate(NativeCall& c) { return c.self && c.self->kind == ObjectKind::Date; }

double TimeOf(NativeCall& c) { return c.self->primitive.AsNumber(); }

Value SetTimeOf(NativeCall& c, double t) {
    c.self->primitive = Value(t);
    return c.self->primitive;
}

// The arguments up to the first undefined one, as numbers; the rest count as not given.
std::vector<double> Numbers(NativeCall& c, size_t max) {
    std::vector<double> n;
    for (size_t i = 0; i < c.args.size() && i < max; ++i) {
        if (c.args[i].IsUndefined()) break;
        n.push_back(c.m.ToNumber(c.args[i]));
    }
    return n;
}

// Year, month[, date, hours, minutes, seconds, ms] to a time value; years below 100
// count from 1900.
double FromParts(NativeCall& c) {
    std::vector<double> n = Numbers(c, 7);
    if (n.empty()) return NAN;
    Fields f;
    double* slots[7] = {&f.year, &f.month, &f.date, &f.hours, &f.minutes, &f.seconds, &f.ms};
    for (size_t i = 0; i < n.size() && i < 7; ++i) *slots[i] = n[i];
    if (f.year < 100) f.year += 1900;
    // A year that is not a finite number is the year 0; such a month is January of it.
    if (!std::isfinite(f.year)) f.year = 0;
    if (!std::isfinite(f.month)) f.year = f.month = 0;
    return Join(f);
}

Value Construct(NativeCall& c) {
    if (!c.constructing) return Value(Format(Now()));
    double t;
    if (c.args.empty() || c.args[0].IsUndefined()) {
        t = Now();
    } else if (c.args.size() == 1 || c.args[1].IsUndefined()) {
        t = c.m.ToNumber(c.args[0]);  // a time value
    } else {
        t = FromLocal(FromParts(c));
        if (std::isfinite(t)) t = std::trunc(t);
    }
    c.self->kind = ObjectKind::Date;
    c.self->primitive = Value(t);
    return Value(c.self);
}

// Date.UTC: the year alone (or an undefined year or month) gives undefined, after
// converting them.
Value Utc(NativeCall& c) {
    double t = FromParts(c);
    if (c.args.size() < 2 || c.args[0].IsUndefined() || c.args[1].IsUndefined()) return {};
    return Value(t);
}

// One getter: the field of the local or UTC time.
template <double Fields::*field, bool utc>
Value Get(NativeCall& c) {
    if (!IsDate(c)) return {};
    double t = TimeOf(c);
    if (std::isnan(t)) return Value(NAN);
    return Value(Split(utc ? t : ToLocal(t)).*field);
}

// getYear and getUTCYear: years counted from 1900.
template <bool utc>
Value GetYear(NativeCall& c) {
    if (!IsDate(c)) return {};
    double t = TimeOf(c);
    if (std::isnan(t)) return Value(NAN);
    return Value(Split(utc ? t : ToLocal(t)).year - 1900);
}

Value GetTime(NativeCall& c) { return IsDate(c) ? Value(TimeOf(c)) : Value(); }

Value GetTimezoneOffset(NativeCall& c) {
    if (!IsDate(c)) return {};
    double t = TimeOf(c);
    if (std::isnan(t)) return Value(NAN);
    return Value(-LocalOffset(t) / 60'000);
}

Value SetTime(NativeCall& c) {
    if (!IsDate(c)) return {};
    double t = c.Arg(0).IsUndefined() ? NAN : c.m.ToNumber(c.args[0]);
    return SetTimeOf(c, std::isfinite(t) ? std::trunc(t) : NAN);
}

// A setter of consecutive fields starting at `first` (0 year ... 6 ms); the fields
// given replace those of the date (local or UTC), the others stay.
template <int first, int count, bool utc>
Value SetFields(NativeCall& c) {
    if (!IsDate(c)) return {};
    double t = TimeOf(c);
    std::vector<double> n = Numbers(c, count);
    if (n.empty()) return SetTimeOf(c, NAN);
    double base = std::isnan(t) ? (first == 0 ? 0 : NAN) : (utc ? t : ToLocal(t));
    if (std::isnan(base)) return Value(t);
    Fields f = Split(base);
    double* slots[7] = {&f.year, &f.month, &f.date, &f.hours, &f.minutes, &f.seconds, &f.ms};
    for (size_t i = 0; i < n.size(); ++i) *slots[first + i] = n[i];
    double joined = Join(f);
    t = utc ? joined : FromLocal(joined);
    return SetTimeOf(c, Clip(t));
}

// setYear: as setFullYear, with years from 0 to 99 counted from 1900.
Value SetYear(NativeCall& c) {
    if (!IsDate(c)) return {};
    double t = TimeOf(c);
    std::vector<double> n = Numbers(c, 3);
    if (n.empty()) return SetTimeOf(c, NAN);
    if (n[0] >= 0 && n[0] < 100) n[0] += 1900;
    Fields f = Split(std::isnan(t) ? 0 : ToLocal(t));
    double* slots[3] = {&f.year, &f.month, &f.date};
    for (size_t i = 0; i < n.size(); ++i) *slots[i] = n[i];
    t = FromLocal(Join(f));
    return SetTimeOf(c, Clip(t));
}

Value ToStringMethod(NativeCall& c) { return IsDate(c) ? Value(Format(TimeOf(c))) : Value(); }

}  // namespace

void InstallDate(Machine& m) {
    Object* proto = m.NewObject();
    Object* ctor = m.NewNative(Construct, proto);
    m.DefineMethod(ctor, "UTC", Utc);
    struct Method {
        const char* name;
        NativeFunction fn;
    };
    static const Method methods[] = {
        {"getDate", Get<&Fields::date, false>},
        {"getDay", Get<&Fields::weekday, false>},
        {"getFullYear", Get<&Fields::year, false>},
        {"getHours", Get<&Fields::hours, false>},
        {"getMilliseconds", Get<&Fields::ms, false>},
        {"getMinutes", Get<&Fields::minutes, false>},
        {"getMonth", Get<&Fields::month, false>},
        {"getSeconds", Get<&Fields::seconds, false>},
        {"getTime", GetTime},
        {"getTimezoneOffset", GetTimezoneOffset},
        {"getUTCDate", Get<&Fields::date, true>},
        {"getUTCDay", Get<&Fields::weekday, true>},
        {"getUTCFullYear", Get<&Fields::year, true>},
        {"getUTCHours", Get<&Fields::hours, true>},
        {"getUTCMilliseconds", Get<&Fields::ms, true>},
        {"getUTCMinutes", Get<&Fields::minutes, true>},
        {"getUTCMonth", Get<&Fields::month, true>},
        {"getUTCSeconds", Get<&Fields::seconds, true>},
        {"getUTCYear", GetYear<true>},
        {"getYear", GetYear<false>},
        {"setDate", SetFields<2, 1, false>},
        {"setFullYear", SetFields<0, 3, false>},
        {"setHours", SetFields<3, 4, false>},
        {"setMilliseconds", SetFields<6, 1, false>},
        {"setMinutes", SetFields<4, 3, false>},
        {"setMonth", SetFields<1, 2, false>},
        {"setSeconds", SetFields<5, 2, false>},
        {"setTime", SetTime},
        {"setUTCDate", SetFields<2, 1, true>},
        {"setUTCFullYear", SetFields<0, 3, true>},
        {"setUTCHours", SetFields<3, 4, true>},
        {"setUTCMilliseconds", SetFields<6, 1, true>},
        {"setUTCMinutes", SetFields<4, 3, true>},
        {"setUTCMonth", SetFields<1, 2, true>},
        {"setUTCSeconds", SetFields<5, 2, true>},
        {"setYear", SetYear},
        {"toString", ToStringMethod},
        {"valueOf", GetTime},
    };
    for (const Method& method : methods) m.DefineMethod(proto, method.name, method.fn);
    m.DefineBuiltin(m.global, "Date", Value(ctor));
}

}  // namespace flash::avm1
