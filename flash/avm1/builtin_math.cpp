// Math: its functions and constants.
#include <algorithm>
#include <cmath>
#include <random>

#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

// A missing argument is NaN (an undefined one converts by the version's rule).
double Arg(NativeCall& c, size_t i) { return i < c.args.size() ? c.m.ToNumber(c.args[i]) : NAN; }

// The one-argument functions convert a second argument too, and ignore it.
template <double (*F)(double)>
Value Unary(NativeCall& c) {
    double x = Arg(c, 0);
    if (c.args.size() > 1) Arg(c, 1);
    return Value(F(x));
}

double Abs(double x) { return std::fabs(x); }
double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
double Atan(double x) { return std::atan(x); }
double Ceil(double x) { return std::ceil(x); }
double Cos(double x) { return std::cos(x); }
double Exp(double x) { return std::exp(x); }
double Floor(double x) { return std::floor(x); }
double Log(double x) { return std::log(x); }
double Round(double x) { return std::floor(x + 0.5); }
double Sin(double x) { return std::sin(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Tan(double x) { return std::tan(x); }

Value Atan2(NativeCall& c) {
    double y = Arg(c, 0);
    return Value(std::atan2(y, Arg(c, 1)));
}

// A NaN exponent gives NaN even for a base of 1 (so pow(1) is NaN too).
Value Pow(NativeCall& c) {
    double x = Arg(c, 0);
    double y = Arg(c, 1);
    if (std::isnan(y)) return Value(NAN);
    return Value(std::pow(x, y));
}

// min and max compare their first two arguments (the rest are not looked at); one
// argument is compared with a missing one, which is NaN.
template <bool kMax>
Value MinMax(NativeCall& c) {
    if (c.args.empty()) return Value(kMax ? -INFINITY : INFINITY);
    double a = Arg(c, 0);
    double b = Arg(c, 1);
    if (std::isnan(a) || std::isnan(b)) return Value(NAN);
    return Value(kMax ? std::max(a, b) : std::min(a, b));
}

Value Random(NativeCall& c) {
    // Arguments convert (the first two) and are ignored.
    for (size_t i = 0; i < std::min<size_t>(c.args.size(), 2); ++i) Arg(c, i);
    std::uniform_real_distribution<double> d(0.0, 1.0);
    return Value(d(c.m.rng));
}

}  // namespace

void InstallMath(Machine& m) {
    Object* math = m.NewObject();
    m.DefineMethod(math, "abs", Unary<Abs>);
    m.DefineMethod(math, "acos", Unary<Acos>);
    m.DefineMethod(math, "asin", Unary<Asin>);
    m.DefineMethod(math, "atan", Unary<Atan>);
    m.DefineMethod(math, "atan2", Atan2);
    m.DefineMethod(math, "ceil", Unary<Ceil>);
    m.DefineMethod(math, "cos", Unary<Cos>);
    m.DefineMethod(math, "exp", Unary<Exp>);
    m.DefineMethod(math, "floor", Unary<Floor>);
    m.DefineMethod(math, "log", Unary<Log>);
    m.DefineMethod(math, "max", MinMax<true>);
    m.DefineMethod(math, "min", MinMax<false>);
    m.DefineMethod(math, "pow", Pow);
    m.DefineMethod(math, "random", Random);
    m.DefineMethod(math, "round", Unary<Round>);
    m.DefineMethod(math, "sin", Unary<Sin>);
    m.DefineMethod(math, "sqrt", Unary<Sqrt>);
    m.DefineMethod(math, "tan", Unary<Tan>);
    m.DefineBuiltin(math, "E", Value(M_E));
    m.DefineBuiltin(math, "LN10", Value(M_LN10));
    m.DefineBuiltin(math, "LN2", Value(M_LN2));
    m.DefineBuiltin(math, "LOG10E", Value(M_LOG10E));
    m.DefineBuiltin(math, "LOG2E", Value(M_LOG2E));
    m.DefineBuiltin(math, "PI", Value(M_PI));
    m.DefineBuiltin(math, "SQRT1_2", Value(M_SQRT1_2));
    m.DefineBuiltin(math, "SQRT2", Value(M_SQRT2));
    math->AddFlagsToAll(kDontEnum | kDontDelete | kReadOnly);
    m.DefineBuiltin(m.global, "Math", Value(math));
}

}  // namespace flash::avm1
