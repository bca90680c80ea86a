#pragma once
// Numbers in the player are stored values: NaN == NaN holds for two copies of one
// stored NaN (a variable compared with itself, the global NaN with itself) and fails
// for NaNs computed apart (0/0 and 0/0). Each NaN a computation makes carries its own
// payload bits, and two NaNs are the same value when their bits are.
namespace flash::avm1 {

// A quiet NaN whose bits no earlier call returned (nor the NAN constant's).
double FreshNaN();

// n itself, or a fresh NaN when n is NaN: the result of a computation.
double Computed(double n);

// Whether two numbers are the same value for ==: equal numbers, or the same NaN.
bool SameNumber(double a, double b);

}  // namespace flash::avm1
