// Array: the constructor and Array.prototype (push, pop, shift, unshift, slice, splice,
// join, reverse, sort, concat, toString).
#include <algorithm>
#include <cmath>
#include <utility>

#include "flash/avm1/limits.h"
#include "flash/avm1/machine.h"
#include "flash/avm1/number_conversion.h"
#include "util/text_case.h"

namespace flash::avm1 {

namespace {

enum SortOption : int {
    kCaseInsensitive = 1,
    kDescending = 2,
    kUniqueSort = 4,
    kReturnIndexedArray = 8,
    kNumeric = 16,
};

std::vector<Value>* Elements(NativeCall& c) {
    return c.self && c.self->kind == ObjectKind::Array ? &c.self->elements : nullptr;
}

void CheckLength(size_t n) {
    if (n > kMaxArrayLength) throw ScriptAbort{};
}

// A relative position (negative counts from the end) clamped to [0, length].
size_t Position(Machine& m, const Value& v, size_t length, size_t fallback) {
    if (v.IsUndefined()) return fallback;
    double n = m.ToInteger(v);
    if (n < 0) n += static_cast<double>(length);
    return ToIntegerClamped<size_t>(n, 0, length);
}

Value Construct(NativeCall& c) {
    Object* a = c.constructing ? c.self : c.m.NewArray();
    a->kind = ObjectKind::Array;
    // length is an own property (its value is read from the elements).
    a->Define("length", Value(), kDontEnum | kDontDelete, c.m.caseSensitive);
    if (c.args.size() == 1 && c.args[0].IsNumber() && !std::isnan(c.args[0].AsNumber())) {
        // One number is the length, its fraction dropped; a negative one makes the
        // array empty.
        double n = std::trunc(c.args[0].AsNumber());
        if (n > 0) {
            size_t length = ToIntegerClamped<size_t>(n, 0, SIZE_MAX);
            CheckLength(length);
            a->elements.resize(length);
        }
    } else {
        a->elements = c.args;
    }
    return Value(a);
}

Value Push(NativeCall& c) {
    auto* e = Elements(c);
    if (!e) return {};
    CheckLength(e->size() + c.args.size());
    e->insert(e->end(), c.args.begin(), c.args.end());
    return Value(static_cast<double>(e->size()));
}

Value Pop(NativeCall& c) {
    auto* e = Elements(c);
    if (!e || e->empty()) return {};
    Value v = e->back();
    e->pop_back();
    return v;
}

Value Shift(NativeCall& c) {
    auto* e = Elements(c);
    if (!e || e->empty()) return {};
    Value v = e->front();
    e->erase(e->begin());
    return v;
}

Value Unshift(NativeCall& c) {
    auto* e = Elements(c);
    if (!e) return {};
    CheckLength(e->size() + c.args.size());
    e->insert(e->begin(), c.args.begin(), c.args.end());
    return Value(static_cast<double>(e->size()));
}

Value Slice(NativeCall& c) {
    auto* e = Elements(c);
    if (!e) return {};
    size_t start = Position(c.m, c.Arg(0), e->size(), 0);
    size_t end = Position(c.m, c.Arg(1), e->size(), e->size());
    std::vector<Value> out;
    if (start < end) out.assign(e->begin() + start, e->begin() + end);
    return Value(c.m.NewArray(std::move(out)));
}

Value Splice(NativeCall& c) {
    auto* e = Elements(c);
    if (!e || c.args.empty() || c.args[0].IsUndefined()) return {};
    if (c.args.size() > 1 && c.args[1].IsUndefined()) return {};  // an undefined count changes nothing
    size_t start = Position(c.m, c.Arg(0), e->size(), 0);
    size_t count = e->size() - start;
    if (c.args.size() > 1) {
        double n = c.m.ToInteger(c.args[1]);
        if (n < 0) return {};  // a negative count changes nothing
        count = ToIntegerClamped<size_t>(n, 0, count);
    }
    std::vector<Value> removed(e->begin() + start, e->begin() + start + count);
    e->erase(e->begin() + start, e->begin() + start + count);
    if (c.args.size() > 2) {
        CheckLength(e->size() + c.args.size() - 2);
        e->insert(e->begin() + start, c.args.begin() + 2, c.args.end());
    }
    return Value(c.m.NewArray(std::move(removed)));
}

std::string Join(Machine& m, const std::vector<Value>& elements, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < elements.size(); ++i) {
        std::string text = m.ToString(elements[i]);
        m.CheckStringSize(out.size() + (i ? separator.size() : 0) + text.size());
        if (i) out += separator;
        out += text;
    }
    return out;
}

Value JoinMethod(NativeCall& c) {
    auto* e = Elements(c);
    if (!e) return {};
    std::string sep = c.Arg(0).IsUndefined() ? "," : c.m.ToString(c.Arg(0));
    std::vector<Value> copy = *e;
    return Value(Join(c.m, copy, sep));
}

Value ToStringMethod(NativeCall& c) {
    auto* e = Elements(c);
    if (!e) return Value("[object Object]");
    std::vector<Value> copy = *e;
    return Value(Join(c.m, copy, ","));
}

Value Reverse(NativeCall& c) {
    auto* e = Elements(c);
    if (e) std::reverse(e->begin(), e->end());
    return Value(c.self);
}

Value Concat(NativeCall& c) {
    auto* e = Elements(c);
    if (!e) return {};
    std::vector<Value> out = *e;
    for (const Value& v : c.args) {
        Object* o = v.AsObject();
        if (o && o->kind == ObjectKind::Array) {
            CheckLength(out.size() + o->elements.size());
            out.insert(out.end(), o->elements.begin(), o->elements.end());
        } else {
            out.push_back(v);
        }
        CheckLength(out.size());
    }
    return Value(c.m.NewArray(std::move(out)));
}

// Compares two elements by the sort's options or its compare function: <0, 0, >0.
struct SortOrder {
    Machine& m;
    Value compare;
    int options = 0;
    bool ignoresOrder = false;  // a compare "function" that is no function

    int operator()(const Value& a, const Value& b) const {
        if (ignoresOrder) return 0;
        if (m.IsCallable(compare)) {
            double r = m.ToNumber(m.Call(compare, nullptr, {a, b}));
            return std::isnan(r) ? 0 : (r < 0 ? -1 : r > 0 ? 1 : 0);
        }
        if (a.IsUndefined() || b.IsUndefined()) {
            return a.IsUndefined() == b.IsUndefined() ? 0 : (a.IsUndefined() ? 1 : -1);
        }
        int r;
        // NUMERIC compares two numbers by value; anything else still compares as text.
        if ((options & kNumeric) && a.IsNumber() && b.IsNumber()) {
            double x = m.ToNumber(a), y = m.ToNumber(b);
            r = x < y ? -1 : x > y ? 1 : 0;
        } else {
            std::string x = m.ToString(a), y = m.ToString(b);
            if (options & kCaseInsensitive) {
                x = FoldCaseUtf8(x);
                y = FoldCaseUtf8(y);
            }
            r = x < y ? -1 : x > y ? 1 : 0;
        }
        return (options & kDescending) ? -r : r;
    }
};

// A quicksort over `order` (indices into values). Each range takes its first element
// as the pivot and always asks cmp(pivot, element): from the left it passes elements
// the pivot is greater than, from the right elements it is not greater than, and it
// swaps the pair where both scans stopped; each scan then starts again where it stopped
// (so the swapped elements are asked about once more). The left range is sorted before
// the right one. Ranges wait on a heap stack, every index stays inside its range, and a
// range gives up after as many swaps as it has elements (more than a consistent compare
// ever needs), so a compare function that is not consistent still ends, with a
// permutation of `order`. Returns whether any compare found two elements equal.
template <typename Compare>
bool QuickSort(std::vector<size_t>& order, const std::vector<Value>& values, const Compare& cmp) {
    bool sawEqual = false;
    auto compare = [&](size_t pivot, size_t element) {
        int r = cmp(values[pivot], values[element]);
        if (r == 0) sawEqual = true;
        return r;
    };
    std::vector<std::pair<size_t, size_t>> ranges;  // inclusive bounds
    if (order.size() > 1) ranges.emplace_back(0, order.size() - 1);
    while (!ranges.empty()) {
        auto [lo, hi] = ranges.back();
        ranges.pop_back();
        size_t pivot = order[lo];
        size_t i = lo + 1, j = hi;
        for (size_t swaps = 0; swaps <= hi - lo; ++swaps) {
            while (i < j && compare(pivot, order[i]) > 0) ++i;
            while (j > lo && compare(pivot, order[j]) <= 0) --j;
            if (i >= j) break;
            std::swap(order[i], order[j]);
        }
        std::swap(order[lo], order[j]);
        if (j + 1 < hi) ranges.emplace_back(j + 1, hi);
        if (j > lo + 1) ranges.emplace_back(lo, j - 1);
    }
    return sawEqual;
}

// Writes the sorted elements back into the array, only where the order moved one. A
// compare function may have shortened or grown the array meanwhile: places it dropped
// come back (holes before them stay undefined) and places past the sorted ones stay.
void StoreSorted(std::vector<Value>& elements, const std::vector<Value>& values,
                 const std::vector<size_t>& order) {
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == i) continue;
        if (elements.size() <= i) elements.resize(i + 1);
        elements[i] = values[order[i]];
    }
}

Value Sort(NativeCall& c) {
    auto* e = Elements(c);
    if (!e) return {};
    SortOrder cmp{c.m, Value(), 0};
    // sort(compare, options) or sort(options). An object in the first place is the
    // compare function (one that cannot be called finds all elements equal); a number
    // there is the options unless a second argument gives them; undefined, null or a
    // boolean there sorts nothing.
    const Value& first = c.Arg(0);
    const Value& second = c.Arg(1);
    if (!c.args.empty() && (first.IsNullish() || first.IsBool())) return {};
    if (first.IsObject()) {
        cmp.compare = first;
        cmp.ignoresOrder = !c.m.IsCallable(first);
        if (!second.IsUndefined()) cmp.options = ToInt32(c.m.ToNumber(second));
    } else if (!second.IsUndefined()) {
        cmp.options = ToInt32(c.m.ToNumber(second));
    } else if (!c.args.empty()) {
        cmp.options = ToInt32(c.m.ToNumber(first));
    }
    std::vector<Value> values = *e;
    std::vector<size_t> order(values.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // A descending sort is the ascending one read backwards.
    int options = cmp.options;
    cmp.options &= ~kDescending;
    QuickSort(order, values, cmp);
    // UNIQUESORT looks for neighbours equal by the options alone, never asking the
    // compare function.
    if (options & kUniqueSort) {
        SortOrder plain{c.m, Value(), options & ~kDescending};
        for (size_t i = 1; i < order.size(); ++i) {
            if (plain(values[order[i - 1]], values[order[i]]) == 0) return Value(0);
        }
    }
    if (options & kDescending) std::reverse(order.begin(), order.end());
    if (options & kReturnIndexedArray) {
        std::vector<Value> indices;
        for (size_t i : order) indices.push_back(Value(static_cast<double>(i)));
        return Value(c.m.NewArray(std::move(indices)));
    }
    StoreSorted(*e, values, order);
    return Value(c.self);
}

// Compares elements by one field after another, each with its own options.
struct FieldOrder {
    Machine& m;
    std::vector<std::string> fields;
    std::vector<SortOrder> orders;

    Value Field(const Value& element, const std::string& name) const {
        Object* o = element.AsObject();
        return o ? m.Get(o, name) : Value();
    }
    int operator()(const Value& a, const Value& b) const {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (int r = orders[i](Field(a, fields[i]), Field(b, fields[i]))) return r;
        }
        return 0;
    }
};

// sortOn(fieldName or [names], options or [options per name])
Value SortOn(NativeCall& c) {
    auto* e = Elements(c);
    if (!e || c.args.empty()) return {};
    FieldOrder cmp{c.m, {}, {}};
    if (Object* list = c.Arg(0).AsObject(); list && list->kind == ObjectKind::Array) {
        for (const Value& v : list->elements) cmp.fields.push_back(c.m.ToString(v));
    } else {
        cmp.fields.push_back(c.m.ToString(c.Arg(0)));
    }
    int common = 0;
    std::vector<int> perField;
    if (Object* list = c.Arg(1).AsObject(); list && list->kind == ObjectKind::Array) {
        for (const Value& v : list->elements) perField.push_back(ToInt32(c.m.ToNumber(v)));
        // Options given per field apply only when there is one for every field.
        if (perField.size() != cmp.fields.size()) perField.clear();
    } else if (c.args.size() > 1 && !c.args[1].IsObject()) {
        // Plain options apply to every field; any other object (a String one too) is none.
        common = ToInt32(c.m.ToNumber(c.args[1]));
    }
    for (size_t i = 0; i < cmp.fields.size(); ++i) {
        cmp.orders.push_back(SortOrder{c.m, Value(), perField.empty() ? common : perField[i]});
    }
    int options = perField.empty() ? common : perField[0];
    std::vector<Value> values = *e;
    std::vector<size_t> order(values.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    bool sawEqual = QuickSort(order, values, cmp);
    if ((options & kUniqueSort) && sawEqual) return Value(0);
    if (options & kReturnIndexedArray) {
        std::vector<Value> indices;
        for (size_t i : order) indices.push_back(Value(static_cast<double>(i)));
        return Value(c.m.NewArray(std::move(indices)));
    }
    StoreSorted(*e, values, order);
    return Value(c.self);
}

}  // namespace

void InstallArray(Machine& m) {
    Object* proto = m.New(ObjectKind::Array, m.objectProto);
    m.arrayProto = proto;
    Object* ctor = m.NewNative(Construct, proto);
    m.DefineMethod(proto, "push", Push);
    m.DefineMethod(proto, "pop", Pop);
    m.DefineMethod(proto, "shift", Shift);
    m.DefineMethod(proto, "unshift", Unshift);
    m.DefineMethod(proto, "slice", Slice);
    m.DefineMethod(proto, "splice", Splice);
    m.DefineMethod(proto, "join", JoinMethod);
    m.DefineMethod(proto, "toString", ToStringMethod);
    m.DefineMethod(proto, "reverse", Reverse);
    m.DefineMethod(proto, "concat", Concat);
    m.DefineMethod(proto, "sort", Sort);
    m.DefineMethod(proto, "sortOn", SortOn);
    ctor->Define("CASEINSENSITIVE", Value(kCaseInsensitive), 0, m.caseSensitive);
    ctor->Define("DESCENDING", Value(kDescending), 0, m.caseSensitive);
    ctor->Define("UNIQUESORT", Value(kUniqueSort), 0, m.caseSensitive);
    ctor->Define("RETURNINDEXEDARRAY", Value(kReturnIndexedArray), 0, m.caseSensitive);
    ctor->Define("NUMERIC", Value(kNumeric), 0, m.caseSensitive);
    m.DefineBuiltin(m.global, "Array", Value(ctor));
}

}  // namespace flash::avm1
