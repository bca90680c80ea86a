// Equals, Less (version 4 numeric forms), Equals2, Less2, Greater, StrictEquals, the
// logical operators and the string comparisons.
#include <cmath>

#include "flash/avm1/activation.h"
#include "flash/avm1/nan_identity.h"

namespace flash::avm1 {

namespace {

// Every version pushes booleans (version 4 prints them as 1 and 0).
Value Truth(Machine&, bool b) { return Value::Bool(b); }

bool StrictEquals(const Value& l, const Value& r) {
    if (l.Type() != r.Type()) return false;
    switch (l.Type()) {
    case ValueType::Undefined:
    case ValueType::Null: return true;
    case ValueType::Boolean: return l.AsBool() == r.AsBool();
    case ValueType::Number: return l.AsNumber() == r.AsNumber();
    case ValueType::String: return l.AsString() == r.AsString();
    case ValueType::Object: return l.AsObject() == r.AsObject();
    }
    return false;
}

// StrictEquals as the player does it: NaN === NaN holds.
bool StrictEqualsAction(const Value& l, const Value& r) {
    if (l.IsNumber() && r.IsNumber() && std::isnan(l.AsNumber()) && std::isnan(r.AsNumber())) return true;
    return StrictEquals(l, r);
}

// The abstract equality of ECMA-262 edition 3 with the player's conversions.
bool LooseEquals(Machine& m, Value l, Value r, int depth = 0) {
    if (l.Type() == r.Type()) {
        // Before version 6 two functions for the same numbered built-in are equal
        // (ASnative makes a new one each time).
        if (m.version < 6 && l.IsObject() && l.AsObject()->nativeId &&
            l.AsObject()->nativeId == r.AsObject()->nativeId)
            return true;
        if (l.IsNumber()) return SameNumber(l.AsNumber(), r.AsNumber());
        return StrictEquals(l, r);
    }
    if (l.IsNullish() && r.IsNullish()) return true;
    if (depth > 4) return false;
    // An object that has no valueOf (one made without a prototype) converts to
    // undefined, which equals undefined and null.
    if (l.IsNullish() != r.IsNullish()) {
        Object* o = (l.IsNullish() ? r : l).AsObject();
        return o && o->kind != ObjectKind::Clip && !m.IsCallable(m.Get(o, "valueOf"));
    }
    if (l.IsNumber() && r.IsString()) return l.AsNumber() == m.ToNumber(r);
    if (l.IsString() && r.IsNumber()) return m.ToNumber(l) == r.AsNumber();
    if (l.IsBool()) return LooseEquals(m, Value(l.AsBool() ? 1 : 0), r, depth + 1);
    if (r.IsBool()) return LooseEquals(m, l, Value(r.AsBool() ? 1 : 0), depth + 1);
    if (l.IsObject() && (r.IsNumber() || r.IsString())) {
        Value p = m.ToPrimitive(l);
        return !p.IsObject() && LooseEquals(m, p, r, depth + 1);
    }
    if (r.IsObject() && (l.IsNumber() || l.IsString())) {
        Value p = m.ToPrimitive(r);
        return !p.IsObject() && LooseEquals(m, l, p, depth + 1);
    }
    return false;
}

// l < r: strings compare by bytes, except that the empty text is above every other;
// anything else compares as numbers, undefined when NaN is involved. l converts
// first; a side that stays an object makes it false at once, before r converts.
Value LessThan(Machine& m, const Value& left, const Value& right) {
    Value l = m.ToPrimitive(left);
    if (Machine::StayedObject(l)) return Value::Bool(false);
    Value r = m.ToPrimitive(right);
    if (Machine::StayedObject(r)) return Value::Bool(false);
    if (l.IsString() && r.IsString()) {
        const std::string& a = l.AsString();
        const std::string& b = r.AsString();
        if (a.empty() || b.empty()) return Value::Bool(!a.empty());
        return Value::Bool(a < b);
    }
    double a = m.ToNumber(l), b = m.ToNumber(r);
    if (std::isnan(a) || std::isnan(b)) return Value();
    return Value::Bool(a < b);
}

}  // namespace

void ComparisonAction(Activation& a, Op op) {
    Machine& m = a.m;
    if (op == Op::Not) {
        a.Push(Truth(m, !m.ToBoolean(a.Pop())));
        return;
    }
    Value right = a.Pop();
    Value left = a.Pop();
    switch (op) {
    case Op::Equals: {
        double r = m.ToNumber(right);  // right first, as the player converts them
        a.Push(Truth(m, m.ToNumber(left) == r));
        break;
    }
    case Op::Less: {
        double l = m.ToNumber(left);  // left first, unlike Equals
        a.Push(Truth(m, l < m.ToNumber(right)));
        break;
    }
    case Op::And: a.Push(Truth(m, m.ToBoolean(left) && m.ToBoolean(right))); break;
    case Op::Or: a.Push(Truth(m, m.ToBoolean(left) || m.ToBoolean(right))); break;
    case Op::StringEquals: a.Push(Truth(m, m.ToString(left) == m.ToString(right))); break;
    case Op::StringLess: a.Push(Truth(m, m.ToString(left) < m.ToString(right))); break;
    case Op::StringGreater: a.Push(Truth(m, m.ToString(left) > m.ToString(right))); break;
    case Op::Equals2: a.Push(Value::Bool(LooseEquals(m, left, right))); break;
    case Op::StrictEquals: a.Push(Value::Bool(StrictEqualsAction(left, right))); break;
    case Op::Less2: a.Push(LessThan(m, left, right)); break;
    case Op::Greater: a.Push(LessThan(m, right, left)); break;
    default: break;
    }
}

}  // namespace flash::avm1
