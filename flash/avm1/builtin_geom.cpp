// flash.geom.Point, flash.geom.Rectangle, flash.geom.Matrix, flash.geom.ColorTransform
// and flash.geom.Transform. The
// coordinates of points and rectangles are ordinary properties (x, y, width, height)
// that keep whatever a script stores in them; the methods read them back through the
// usual property access, so subclasses and changed values count.
#include <cmath>
#include <cstdint>
#include <utility>

#include "flash/avm1/builtin_movieclip.h"
#include "flash/avm1/machine.h"
#include "flash/avm1/number_conversion.h"

namespace flash::avm1 {

namespace {

// Reads go through GetMember, so prototype values and getters count.
Value Prop(Machine& m, const Value& o, const char* name) { return m.GetMember(o, name); }
double Num(Machine& m, const Value& o, const char* name) { return m.ToNumber(m.GetMember(o, name)); }
void Put(Machine& m, Object* o, const char* name, Value v) { m.Set(o, name, std::move(v)); }

// Builds through the installed Point constructor, so PointConstruct runs and the result gets
// Point's prototype.
Value NewPoint(Machine& m, Value x, Value y) {
    return m.Construct(m.pointConstructor, {std::move(x), std::move(y)});
}

Value NewRectangle(Machine& m, Value x, Value y, Value w, Value h) {
    return m.Construct(m.rectangleConstructor, {std::move(x), std::move(y), std::move(w), std::move(h)});
}

// True only for objects whose chain reaches Point's prototype; primitives are never Points.
bool IsPoint(Machine& m, const Value& v) {
    return v.IsObject() && m.InstanceOf(v.AsObject(), m.pointConstructor);
}

// "(name=value, ...)" for the named properties, read in order and joined as the
// script's + joins them (so an object value is asked for valueOf first).
Value FieldList(Machine& m, const Value& self,
                std::initializer_list<std::pair<const char*, const char*>> fields) {
    Value text(std::string("("));
    const char* separator = "";
    for (const auto& [label, name] : fields) {
        // The separator is empty before the first pair and ", " after it, so a Point with x 1 and
        // y 2 gives "(x=1, y=2)".
        text = m.Add(text, Value(std::string(separator) + label + "="));
        text = m.Add(text, Prop(m, self, name));
        separator = ", ";
    }
    return m.Add(text, Value(std::string(")")));
}

// A property with a getter and a setter, not enumerable.
void Accessor(Machine& m, Object* o, const char* name, NativeFunction get, NativeFunction set) {
    // The getter and setter are wrapped as native function objects; a null set leaves the property
    // with no setter object.
    Property& p = o->Define(name, Value(), kDontEnum, m.caseSensitive);
    p.getter = m.NewNative(get);
    p.setter = set ? m.NewNative(set) : nullptr;
}

// --- Point ----------------------------------------------------------------------

Value PointConstruct(NativeCall& c) {
    // Called without new, or with no object to fill, it returns undefined and stores nothing. With
    // no arguments the point is (0, 0); with any argument both x and y are copied from Arg(0) and
    // Arg(1) without conversion.
    if (!c.constructing || !c.self) return {};
    if (c.args.empty()) {
        Put(c.m, c.self, "x", Value(0));
        Put(c.m, c.self, "y", Value(0));
    } else {
        Put(c.m, c.self, "x", c.Arg(0));
        Put(c.m, c.self, "y", c.Arg(1));
    }
    return Value(c.self);
}

Value PointToString(NativeCall& c) { return FieldList(c.m, Value(c.self), {{"x", "x"}, {"y", "y"}}); }

Value PointLength(NativeCall& c) {
    Value self(c.self);
    // The distance from the origin: (3, 4) gives 5.
    double x = Num(c.m, self, "x"), y = Num(c.m, self, "y");
    return Value(std::sqrt(x * x + y * y));
}

Value PointAdd(NativeCall& c) {
    Value self(c.self), p = c.Arg(0);
    // Uses the script's +, so string coordinates are joined rather than summed: x "1" plus x 2
    // gives "12".
    Value x = c.m.Add(Prop(c.m, self, "x"), Prop(c.m, p, "x"));
    Value y = c.m.Add(Prop(c.m, self, "y"), Prop(c.m, p, "y"));
    return NewPoint(c.m, x, y);
}

Value PointSubtract(NativeCall& c) {
    Value self(c.self), p = c.Arg(0);
    // Unlike add, subtract converts both sides to numbers first.
    return NewPoint(c.m, Value(Num(c.m, self, "x") - Num(c.m, p, "x")),
                    Value(Num(c.m, self, "y") - Num(c.m, p, "y")));
}

Value PointEquals(NativeCall& c) {
    Value self(c.self), p = c.Arg(0);
    // Only a Point argument can be equal; coordinates compare as numbers, so a NaN coordinate is
    // never equal.
    if (!IsPoint(c.m, p)) return Value::Bool(false);
    return Value::Bool(Num(c.m, self, "x") == Num(c.m, p, "x") && Num(c.m, self, "y") == Num(c.m, p, "y"));
}

Value PointClone(NativeCall& c) {
    Value self(c.self);
    // Copies the stored values as they are, without conversion.
    return NewPoint(c.m, Prop(c.m, self, "x"), Prop(c.m, self, "y"));
}

Value PointNormalize(NativeCall& c) {
    Value self(c.self);
    double x = Num(c.m, self, "x"), y = Num(c.m, self, "y");
    double length = std::sqrt(x * x + y * y);
    // !(length > 0) catches both zero and NaN and leaves the point unchanged.
    if (!(length > 0)) return {};
    // The new length is the argument: (3, 4) with normalize(10) scales by 2 to (6, 8).
    double scale = c.m.ToNumber(c.Arg(0)) / length;
    Put(c.m, c.self, "x", Value(x * scale));
    Put(c.m, c.self, "y", Value(y * scale));
    return {};
}

Value PointOffset(NativeCall& c) {
    Value self(c.self);
    // The script's + again, so a string offset is joined onto the coordinate.
    Put(c.m, c.self, "x", c.m.Add(Prop(c.m, self, "x"), c.Arg(0)));
    Put(c.m, c.self, "y", c.m.Add(Prop(c.m, self, "y"), c.Arg(1)));
    return {};
}

// Point.distance(a, b): undefined unless a is a Point.
Value PointDistance(NativeCall& c) {
    Value a = c.Arg(0), b = c.Arg(1);
    // Only a is checked; a b without x or y reads NaN and gives NaN.
    if (!IsPoint(c.m, a)) return {};
    double dx = Num(c.m, a, "x") - Num(c.m, b, "x"), dy = Num(c.m, a, "y") - Num(c.m, b, "y");
    return Value(std::sqrt(dx * dx + dy * dy));
}

// Point.interpolate(a, b, f): f = 1 gives a, f = 0 gives b.
Value PointInterpolate(NativeCall& c) {
    Value a = c.Arg(0), b = c.Arg(1);
    double f = c.m.ToNumber(c.Arg(2));
    double bx = Num(c.m, b, "x"), by = Num(c.m, b, "y");
    // Computed as b + f * (a - b): a (10, 0), b (0, 0) and f 0.25 give (2.5, 0).
    return NewPoint(c.m, Value(bx + f * (Num(c.m, a, "x") - bx)), Value(by + f * (Num(c.m, a, "y") - by)));
}

Value PointPolar(NativeCall& c) {
    double length = c.m.ToNumber(c.Arg(0)), angle = c.m.ToNumber(c.Arg(1));
    // The angle is in radians: polar(2, 0) gives (2, 0).
    return NewPoint(c.m, Value(length * std::cos(angle)), Value(length * std::sin(angle)));
}

// --- Rectangle ------------------------------------------------------------------

Value RectConstruct(NativeCall& c) {
    // The same guard as Point: only a new call with an object to fill does anything.
    if (!c.constructing || !c.self) return {};
    // Without arguments the new rectangle empties itself through its own setEmpty.
    if (c.args.empty()) {
        // setEmpty is looked up on the object, so a replacement setEmpty runs instead of
        // RectSetEmpty.
        c.m.Call(c.m.Get(c.self, "setEmpty"), c.self, {});
        return Value(c.self);
    }
    const char* names[4] = {"x", "y", "width", "height"};
    // With any argument all four fields are copied from Arg(i) as given, without conversion.
    for (size_t i = 0; i < 4; ++i) Put(c.m, c.self, names[i], c.Arg(i));
    return Value(c.self);
}

Value RectToString(NativeCall& c) {
    return FieldList(c.m, Value(c.self), {{"x", "x"}, {"y", "y"}, {"w", "width"}, {"h", "height"}});
}

Value RectClone(NativeCall& c) {
    Value self(c.self);
    return NewRectangle(c.m, Prop(c.m, self, "x"), Prop(c.m, self, "y"), Prop(c.m, self, "width"),
                        Prop(c.m, self, "height"));
}

Value RectIsEmpty(NativeCall& c) {
    Value self(c.self);
    double w = Num(c.m, self, "width"), h = Num(c.m, self, "height");
    // NaN in width or height counts as empty, as does zero or less: width 5 with height 0 is
    // empty.
    return Value::Bool(w <= 0 || h <= 0 || std::isnan(w) || std::isnan(h));
}

Value RectSetEmpty(NativeCall& c) {
    for (const char* name : {"x", "y", "width", "height"}) Put(c.m, c.self, name, Value(0));
    return {};
}

// A comparison as scripts make it: undefined when NaN is involved.
Value Compare(bool result, double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return {};
    return Value::Bool(result);
}

// x >= left && x < right && y >= top && y < bottom, with the && of scripts: the first
// comparison that is not true is the result.
Value Contains(Machine& m, const Value& r, double x, double y) {
    double rx = Num(m, r, "x"), ry = Num(m, r, "y");
    // The right and bottom edges are outside the rectangle, the left and top ones inside.
    double right = rx + Num(m, r, "width"), bottom = ry + Num(m, r, "height");
    Value tests[4] = {Compare(x >= rx, x, rx), Compare(x < right, x, right), Compare(y >= ry, y, ry),
                      Compare(y < bottom, y, bottom)};
    for (const Value& t : tests) {
        // A false or undefined test is returned as it is, so a NaN x gives undefined at the first
        // test.
        if (!t.IsBool() || !t.AsBool()) return t;
    }
    return Value::Bool(true);
}

Value RectContains(NativeCall& c) {
    return Contains(c.m, Value(c.self), c.m.ToNumber(c.Arg(0)), c.m.ToNumber(c.Arg(1)));
}

Value RectContainsPoint(NativeCall& c) {
    Value p = c.Arg(0);
    return Contains(c.m, Value(c.self), Num(c.m, p, "x"), Num(c.m, p, "y"));
}

struct Box {
    double left, top, right, bottom;
};

// Turns x, y, width and height into edges, each read once as a number.
Box BoxOf(Machine& m, const Value& r) {
    double x = Num(m, r, "x"), y = Num(m, r, "y");
    return {x, y, x + Num(m, r, "width"), y + Num(m, r, "height")};
}

// Written with negation so that a NaN edge makes the box empty.
bool Empty(const Box& b) { return !(b.right > b.left) || !(b.bottom > b.top); }

// max and min that give NaN when either side is NaN.
double Max(double a, double b) { return std::isnan(a) || std::isnan(b) ? NAN : std::fmax(a, b); }
double Min(double a, double b) { return std::isnan(a) || std::isnan(b) ? NAN : std::fmin(a, b); }

Value RectContainsRectangle(NativeCall& c) {
    Box a = BoxOf(c.m, Value(c.self)), b = BoxOf(c.m, c.Arg(0));
    // The argument must lie wholly inside this rectangle; shared edges count as inside. The first
    // test that is not true is the result, so NaN gives undefined.
    Value tests[4] = {Compare(b.left >= a.left, b.left, a.left), Compare(b.top >= a.top, b.top, a.top),
                      Compare(b.right <= a.right, b.right, a.right),
                      Compare(b.bottom <= a.bottom, b.bottom, a.bottom)};
    for (const Value& t : tests) {
        if (!t.IsBool() || !t.AsBool()) return t;
    }
    return Value::Bool(true);
}

Value RectIntersects(NativeCall& c) {
    Box a = BoxOf(c.m, Value(c.self)), b = BoxOf(c.m, c.Arg(0));
    // Strict < means rectangles that only touch do not intersect: (0, 0, 10, 10) and (10, 0, 5, 5)
    // give max left 10 < min right 10, false. NaN makes it false too.
    return Value::Bool(Max(a.left, b.left) < Min(a.right, b.right) &&
                       Max(a.top, b.top) < Min(a.bottom, b.bottom));
}

Value RectIntersection(NativeCall& c) {
    Box a = BoxOf(c.m, Value(c.self)), b = BoxOf(c.m, c.Arg(0));
    Box r{Max(a.left, b.left), Max(a.top, b.top), Min(a.right, b.right), Min(a.bottom, b.bottom)};
    // An empty or NaN overlap gives a 0, 0, 0, 0 rectangle. (0, 0, 10, 10) with (5, 5, 10, 10)
    // gives (5, 5, 5, 5).
    if (Empty(r)) return NewRectangle(c.m, Value(0), Value(0), Value(0), Value(0));
    return NewRectangle(c.m, Value(r.left), Value(r.top), Value(r.right - r.left), Value(r.bottom - r.top));
}

Value RectUnion(NativeCall& c) {
    Box a = BoxOf(c.m, Value(c.self)), b = BoxOf(c.m, c.Arg(0));
    // An empty self gives the argument's box as numbers; when both are empty this is the result
    // too.
    if (Empty(a))
        return NewRectangle(c.m, Value(b.left), Value(b.top), Value(b.right - b.left),
                            Value(b.bottom - b.top));
    // An empty argument gives a clone of self with its fields as stored.
    if (Empty(b)) return RectClone(c);
    Box r{Min(a.left, b.left), Min(a.top, b.top), Max(a.right, b.right), Max(a.bottom, b.bottom)};
    return NewRectangle(c.m, Value(r.left), Value(r.top), Value(r.right - r.left), Value(r.bottom - r.top));
}

Value RectEquals(NativeCall& c) {
    Value self(c.self), r = c.Arg(0);
    // Only a Rectangle can be equal; fields compare as numbers, so a NaN field makes them unequal.
    if (!r.IsObject() || !c.m.InstanceOf(r.AsObject(), c.m.rectangleConstructor)) return Value::Bool(false);
    for (const char* name : {"x", "y", "width", "height"}) {
        if (Num(c.m, self, name) != Num(c.m, r, name)) return Value::Bool(false);
    }
    return Value::Bool(true);
}

// Converts both sides to numbers, so, unlike Point.offset, strings never join.
void Shift(Machine& m, Object* self, const Value& dx, const Value& dy) {
    Value v(self);
    Put(m, self, "x", Value(Num(m, v, "x") + m.ToNumber(dx)));
    Put(m, self, "y", Value(Num(m, v, "y") + m.ToNumber(dy)));
}

Value RectOffset(NativeCall& c) {
    Shift(c.m, c.self, c.Arg(0), c.Arg(1));
    return {};
}

Value RectOffsetPoint(NativeCall& c) {
    Value p = c.Arg(0);
    Shift(c.m, c.self, Prop(c.m, p, "x"), Prop(c.m, p, "y"));
    return {};
}

// The centre stays put: x moves back by dx while width grows by 2 * dx. (10, 10, 20, 20) inflated
// by 5, 5 becomes (5, 5, 30, 30).
void Grow(Machine& m, Object* self, double dx, double dy) {
    Value v(self);
    Put(m, self, "x", Value(Num(m, v, "x") - dx));
    Put(m, self, "width", Value(Num(m, v, "width") + 2 * dx));
    Put(m, self, "y", Value(Num(m, v, "y") - dy));
    Put(m, self, "height", Value(Num(m, v, "height") + 2 * dy));
}

Value RectInflate(NativeCall& c) {
    Grow(c.m, c.self, c.m.ToNumber(c.Arg(0)), c.m.ToNumber(c.Arg(1)));
    return {};
}

Value RectInflatePoint(NativeCall& c) {
    Value p = c.Arg(0);
    Grow(c.m, c.self, Num(c.m, p, "x"), Num(c.m, p, "y"));
    return {};
}

// The derived properties: left and top are x and y; right and bottom move the far
// edge; topLeft, bottomRight and size are Points made on each read.
Value GetLeft(NativeCall& c) { return Prop(c.m, Value(c.self), "x"); }
Value SetLeft(NativeCall& c) {
    Value self(c.self);
    // The right edge is read before x changes, and width is written first because it depends on
    // the old x. With x 10 and width 20 (right 30), left 5 makes width 25 and x 5.
    double right = Num(c.m, self, "x") + Num(c.m, self, "width");
    double left = c.m.ToNumber(c.Arg(0));
    Put(c.m, c.self, "width", Value(right - left));
    // x keeps the argument as given, while width holds a number.
    Put(c.m, c.self, "x", c.Arg(0));
    return {};
}
Value GetTop(NativeCall& c) { return Prop(c.m, Value(c.self), "y"); }
Value SetTop(NativeCall& c) {
    Value self(c.self);
    // The same order as SetLeft, keeping the bottom edge: y 10 with height 20 and top 15 makes
    // height 15.
    double bottom = Num(c.m, self, "y") + Num(c.m, self, "height");
    double top = c.m.ToNumber(c.Arg(0));
    Put(c.m, c.self, "height", Value(bottom - top));
    Put(c.m, c.self, "y", c.Arg(0));
    return {};
}
Value GetRight(NativeCall& c) {
    Value self(c.self);
    return Value(Num(c.m, self, "x") + Num(c.m, self, "width"));
}
Value SetRight(NativeCall& c) {
    // x stays, so only width changes: x 10 with right 25 makes width 15.
    Put(c.m, c.self, "width", Value(c.m.ToNumber(c.Arg(0)) - Num(c.m, Value(c.self), "x")));
    return {};
}
Value GetBottom(NativeCall& c) {
    Value self(c.self);
    return Value(Num(c.m, self, "y") + Num(c.m, self, "height"));
}
Value SetBottom(NativeCall& c) {
    // y stays and height takes the difference.
    Put(c.m, c.self, "height", Value(c.m.ToNumber(c.Arg(0)) - Num(c.m, Value(c.self), "y")));
    return {};
}
Value GetTopLeft(NativeCall& c) {
    Value self(c.self);
    return NewPoint(c.m, Prop(c.m, self, "x"), Prop(c.m, self, "y"));
}
Value SetTopLeft(NativeCall& c) {
    Value p = c.Arg(0);
    // Both coordinates are read before any write, so a Point that is also the rectangle's own view
    // cannot shift between the two steps.
    Value left = Prop(c.m, p, "x"), top = Prop(c.m, p, "y");
    std::vector<Value> a{left};
    // Each edge goes through its own setter as a one-argument, non-constructing call, so the
    // bottom-right corner stays fixed.
    NativeCall lc{c.m, c.self, a, false, c.callee};
    SetLeft(lc);
    std::vector<Value> b{top};
    NativeCall tc{c.m, c.self, b, false, c.callee};
    SetTop(tc);
    return {};
}
// The getters ignore the call's arguments, so they reuse this call directly.
Value GetBottomRight(NativeCall& c) { return NewPoint(c.m, GetRight(c), GetBottom(c)); }
Value SetBottomRight(NativeCall& c) {
    Value p = c.Arg(0);
    Value self(c.self);
    // x and y stay; width and height become the distances from them to the Point.
    Put(c.m, c.self, "width", Value(Num(c.m, p, "x") - Num(c.m, self, "x")));
    Put(c.m, c.self, "height", Value(Num(c.m, p, "y") - Num(c.m, self, "y")));
    return {};
}
Value GetSize(NativeCall& c) {
    Value self(c.self);
    return NewPoint(c.m, Prop(c.m, self, "width"), Prop(c.m, self, "height"));
}
Value SetSize(NativeCall& c) {
    Value p = c.Arg(0);
    // Width and height take the Point's x and y as stored, without conversion.
    Put(c.m, c.self, "width", Prop(c.m, p, "x"));
    Put(c.m, c.self, "height", Prop(c.m, p, "y"));
    return {};
}

// --- Matrix ---------------------------------------------------------------------
// Six ordinary properties a, b, c, d, tx and ty; the methods read them back as numbers,
// so any object with them serves.

constexpr const char* kMatrixFields[6] = {"a", "b", "c", "d", "tx", "ty"};

// The linear part a, b, c, d and the translation tx, ty, mapping (x, y) to (a*x + c*y + tx, b*x +
// d*y + ty), as TransformPoint uses it.
struct Affine {
    double a, b, c, d, tx, ty;
};

Affine AffineOf(Machine& m, const Value& o) {
    return {Num(m, o, "a"), Num(m, o, "b"), Num(m, o, "c"), Num(m, o, "d"), Num(m, o, "tx"), Num(m, o, "ty")};
}

void PutAffine(Machine& m, Object* o, const Affine& x) {
    const double values[6] = {x.a, x.b, x.c, x.d, x.tx, x.ty};
    for (int i = 0; i < 6; ++i) Put(m, o, kMatrixFields[i], Value(values[i]));
}

// The constructor runs with no arguments (so through identity) and then all six fields are
// overwritten; without an installed Matrix the result is undefined.
Value NewMatrix(Machine& m, const Affine& x) {
    Object* ctor = m.matrixConstructor;
    if (!ctor) return {};
    Value made = m.Construct(ctor, {});
    if (Object* o = made.AsObject()) PutAffine(m, o, x);
    return made;
}

Value MatrixConstruct(NativeCall& c) {
    if (!c.constructing || !c.self) return {};
    // Without arguments the new matrix resets itself through its own identity.
    if (c.args.empty()) {
        // identity is looked up on the object, so a replacement runs instead of MatrixIdentity.
        c.m.Call(c.m.Get(c.self, "identity"), c.self, {});
    } else {
        // With any argument all six fields are copied from Arg(i) as given.
        for (size_t i = 0; i < 6; ++i) Put(c.m, c.self, kMatrixFields[i], c.Arg(i));
    }
    return Value(c.self);
}

Value MatrixToString(NativeCall& c) {
    return FieldList(c.m, Value(c.self),
                     {{"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}, {"tx", "tx"}, {"ty", "ty"}});
}

Value MatrixClone(NativeCall& c) {
    Value self(c.self);
    Value made = c.m.Construct(c.m.matrixConstructor, {});
    Object* o = made.AsObject();
    if (!o) return made;
    // Copies the stored values without conversion, after the constructor has set the identity.
    for (const char* name : kMatrixFields) Put(c.m, o, name, Prop(c.m, self, name));
    return made;
}

Value MatrixIdentity(NativeCall& c) {
    if (c.self) PutAffine(c.m, c.self, {1, 0, 0, 1, 0, 0});
    return {};
}

// concat(second): the matrix that applies this one, then second.
Value MatrixConcat(NativeCall& c) {
    Affine x = AffineOf(c.m, Value(c.self)), y = AffineOf(c.m, c.Arg(0));
    // This matrix times the argument, with points as row vectors: a translation tx 5 followed by a
    // scale of 2 gives tx 10.
    PutAffine(c.m, c.self,
              {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c, x.c * y.b + x.d * y.d,
               x.tx * y.a + x.ty * y.c + y.tx, x.tx * y.b + x.ty * y.d + y.ty});
    return {};
}

// A singular matrix becomes the identity.
Value MatrixInvert(NativeCall& c) {
    Affine x = AffineOf(c.m, Value(c.self));
    double det = x.a * x.d - x.b * x.c;
    // Only an exact zero determinant counts as singular.
    if (det == 0) {
        PutAffine(c.m, c.self, {1, 0, 0, 1, 0, 0});
        return {};
    }
    // tx and ty are carried over for now and replaced below.
    Affine r{x.d / det, -x.b / det, -x.c / det, x.a / det, x.tx, x.ty};
    PutAffine(c.m, c.self, r);
    // The translation goes back through the object's own deltaTransformPoint; without
    // one it becomes the negated number of undefined.
    Value self(c.self);
    Value moved =
        c.m.Call(c.m.Get(c.self, "deltaTransformPoint"), c.self, {NewPoint(c.m, Value(x.tx), Value(x.ty))});
    // The inverted linear part applied to the old translation, negated: scale 2 with tx 10 inverts
    // to a 0.5 and tx -5.
    Put(c.m, c.self, "tx", Value(-c.m.ToNumber(c.m.GetMember(moved, "x"))));
    Put(c.m, c.self, "ty", Value(-c.m.ToNumber(c.m.GetMember(moved, "y"))));
    return {};
}

// rotate and scale go through the object's own concat, so an object without one is
// left as it is.
void ConcatOwn(NativeCall& c, const Affine& x) {
    // Nothing happens without an object, an installed Matrix, or a concat that is an object.
    if (!c.self || !c.m.matrixConstructor) return;
    Value concat = c.m.Get(c.self, "concat");
    if (!concat.IsObject()) return;
    // The step is built as a Matrix from all six numbers and passed to the object's concat.
    Value other = c.m.Construct(c.m.matrixConstructor,
                                {Value(x.a), Value(x.b), Value(x.c), Value(x.d), Value(x.tx), Value(x.ty)});
    c.m.Call(concat, c.self, {other});
}

Value MatrixRotate(NativeCall& c) {
    double angle = c.m.ToNumber(c.Arg(0));
    double cs = std::cos(angle), sn = std::sin(angle);
    // The angle is in radians.
    ConcatOwn(c, {cs, sn, -sn, cs, 0, 0});
    return {};
}

Value MatrixScale(NativeCall& c) {
    double sx = c.m.ToNumber(c.Arg(0)), sy = c.m.ToNumber(c.Arg(1));
    ConcatOwn(c, {sx, 0, 0, sy, 0, 0});
    return {};
}

Value MatrixTranslate(NativeCall& c) {
    double dx = c.m.ToNumber(c.Arg(0)), dy = c.m.ToNumber(c.Arg(1));
    Value self(c.self);
    // Adds straight to tx and ty rather than through concat; adding a translation afterwards has
    // the same effect.
    Put(c.m, c.self, "tx", Value(Num(c.m, self, "tx") + dx));
    Put(c.m, c.self, "ty", Value(Num(c.m, self, "ty") + dy));
    return {};
}

// createBox(scaleX, scaleY, rotation, tx, ty): tx and ty are stored as given, 0
// when left out.
Value MatrixCreateBox(NativeCall& c) {
    double sx = c.m.ToNumber(c.Arg(0)), sy = c.m.ToNumber(c.Arg(1)), r = c.m.ToNumber(c.Arg(2));
    double cs = std::cos(r), sn = std::sin(r);
    // The rotation is applied first and the scale after it, so each column of the
    // rotation takes the other axis's scale.
    const double values[4] = {sx * cs, sy * sn, -sx * sn, sy * cs};
    // With rotation 0, createBox(2, 3) gives a 2, b 0, c 0 and d 3.
    for (int i = 0; i < 4; ++i) Put(c.m, c.self, kMatrixFields[i], Value(values[i]));
    // tx and ty are stored as given, without conversion.
    Put(c.m, c.self, "tx", c.args.size() > 3 ? c.args[3] : Value(0));
    Put(c.m, c.self, "ty", c.args.size() > 4 ? c.args[4] : Value(0));
    return {};
}

// createGradientBox(width, height, rotation, tx, ty): the gradient square (1638.4
// units wide) scaled to the box, centred in it.
Value MatrixCreateGradientBox(NativeCall& c) {
    // Width 100, height 50 and no rotation give a = 100 / 1638.4, about 0.061, d about 0.031, tx
    // 50 and ty 25.
    double w = c.m.ToNumber(c.Arg(0)), h = c.m.ToNumber(c.Arg(1));
    // The rotation is 0 only when left out; a given non-number argument converts to NaN.
    double r = c.args.size() > 2 ? c.m.ToNumber(c.args[2]) : 0;
    double cs = std::cos(r), sn = std::sin(r);
    double sx = w / 1638.4, sy = h / 1638.4;
    const double values[4] = {sx * cs, sx * sn, -sy * sn, sy * cs};
    for (int i = 0; i < 4; ++i) Put(c.m, c.self, kMatrixFields[i], Value(values[i]));
    // The given tx goes through the script's +, so a string tx is joined with w / 2 rather than
    // added.
    Put(c.m, c.self, "tx", c.args.size() > 3 ? c.m.Add(c.args[3], Value(w / 2)) : Value(w / 2));
    Put(c.m, c.self, "ty", c.args.size() > 4 ? c.m.Add(c.args[4], Value(h / 2)) : Value(h / 2));
    return {};
}

Value TransformPoint(NativeCall& c, bool withTranslation) {
    Affine x = AffineOf(c.m, Value(c.self));
    Value p = c.Arg(0);
    double px = Num(c.m, p, "x"), py = Num(c.m, p, "y");
    // The linear part first; the translation is added only for transformPoint.
    double ox = x.a * px + x.c * py, oy = x.b * px + x.d * py;
    if (withTranslation) {
        ox += x.tx;
        oy += x.ty;
    }
    return NewPoint(c.m, Value(ox), Value(oy));
}

Value MatrixTransformPoint(NativeCall& c) { return TransformPoint(c, true); }
Value MatrixDeltaTransformPoint(NativeCall& c) { return TransformPoint(c, false); }

// --- ColorTransform ------------------------------------------------------------
// Eight numbers kept in the object's elements: the red, green, blue and alpha
// multipliers, then the offsets. Scripts reach them through accessor properties,
// which version 8 movies see (earlier ones read undefined).

constexpr const char* kColorFields[8] = {"redMultiplier",   "greenMultiplier", "blueMultiplier",
                                         "alphaMultiplier", "redOffset",       "greenOffset",
                                         "blueOffset",      "alphaOffset"};

bool IsColorTransform(NativeCall& c) {
    // Both the kind and exactly eight elements are required before any element is indexed.
    return c.self && c.self->kind == ObjectKind::ColorTransform && c.self->elements.size() == 8;
}

Value ColorConstruct(NativeCall& c) {
    if (!c.constructing || !c.self) return {};
    c.self->kind = ObjectKind::ColorTransform;
    c.self->elements.assign(8, Value(0));
    for (size_t i = 0; i < 8; ++i) {
        // No arguments give multipliers 1 and offsets 0; any argument makes all eight come from
        // Arg(i) converted to numbers.
        c.self->elements[i] = c.args.empty() ? Value(i < 4 ? 1 : 0) : Value(c.m.ToNumber(c.Arg(i)));
    }
    return Value(c.self);
}

template <int field>
Value ColorGet(NativeCall& c) {
    // Undefined before version 8 and for objects that are not colour transforms.
    if (!IsColorTransform(c) || c.m.version < 8) return {};
    return c.self->elements[field];
}

// Before version 8 the accessors are not seen: a write makes an ordinary property.
bool PlainWrite(NativeCall& c, const char* name) {
    if (c.m.version >= 8 || !c.self) return false;
    // The value is stored as given, with no flags, as an own property under the accessor's name.
    c.self->Define(name, c.Arg(0), 0, c.m.caseSensitive);
    return true;
}

template <int field>
Value ColorSet(NativeCall& c) {
    if (PlainWrite(c, kColorFields[field]) || !IsColorTransform(c)) return {};
    // Conversion can run a script's valueOf, which may change the object, so it is checked again
    // before the write.
    double n = c.m.ToNumber(c.Arg(0));
    if (IsColorTransform(c)) c.self->elements[field] = Value(n);
    return {};
}

Value ColorGetRgb(NativeCall& c) {
    if (!IsColorTransform(c) || c.m.version < 8) return {};
    // Each offset is cut to an integer and its low 8 bits: offsets 255, 128 and 0 give 255 * 65536
    // + 128 * 256 = 16744448.
    auto byte = [&](int i) { return static_cast<double>(ToInt32(c.self->elements[i].AsNumber()) & 0xff); };
    return Value(byte(4) * 65536 + byte(5) * 256 + byte(6));
}

Value ColorSetRgb(NativeCall& c) {
    if (PlainWrite(c, "rgb") || !IsColorTransform(c)) return {};
    uint32_t rgb = ToUint32(c.m.ToNumber(c.Arg(0)));
    if (!IsColorTransform(c)) return {};
    auto& e = c.self->elements;
    // The red, green and blue multipliers go to 0 while alpha keeps its own, so the colour comes
    // from the offsets alone: 16744448 sets offsets 255, 128 and 0.
    for (int i = 0; i < 3; ++i) e[i] = Value(0);
    e[4] = Value(double((rgb >> 16) & 0xff));
    e[5] = Value(double((rgb >> 8) & 0xff));
    e[6] = Value(double(rgb & 0xff));
    return {};
}

Value ColorToString(NativeCall& c) {
    return FieldList(c.m, Value(c.self),
                     {{"redMultiplier", "redMultiplier"},
                      {"greenMultiplier", "greenMultiplier"},
                      {"blueMultiplier", "blueMultiplier"},
                      {"alphaMultiplier", "alphaMultiplier"},
                      {"redOffset", "redOffset"},
                      {"greenOffset", "greenOffset"},
                      {"blueOffset", "blueOffset"},
                      {"alphaOffset", "alphaOffset"}});
}

// concat(second): the result applies second first, then this transform.
Value ColorConcat(NativeCall& c) {
    Object* other = c.Arg(0).AsObject();
    if (!IsColorTransform(c) || !other || other->kind != ObjectKind::ColorTransform ||
        other->elements.size() != 8) {
        return {};
    }
    std::vector<Value>& a = c.self->elements;
    // A copy, so concat with itself reads the old values throughout.
    const std::vector<Value> b = other->elements;
    for (int i = 0; i < 4; ++i) {
        double mult = a[i].AsNumber();
        // The offset is computed before the multiplier is replaced. Multiplier 2 with offset 10,
        // concatenated with multiplier 3 and offset 5, gives offset 20 and multiplier 6.
        a[i + 4] = Value(a[i + 4].AsNumber() + mult * b[i + 4].AsNumber());
        a[i] = Value(mult * b[i].AsNumber());
    }
    return {};
}

// --- Transform ------------------------------------------------------------------
// A view of one clip's matrix and colour transform: each read makes new objects from
// the clip as it is now, each write changes the clip.

constexpr const char* kTransformClip = "__transformClip";

// Follows the own property that TransformConstruct stores; null when that property is absent or
// ClipOf finds no clip for it.
DisplayHandle* TransformClip(Machine& m, Object* self) {
    if (!self) return nullptr;
    auto* p = self->FindOwn(kTransformClip, m.caseSensitive);
    return p ? m.ClipOf(p->value) : nullptr;
}

Value MakeColorTransform(Machine& m, const ClipColor& color) {
    if (!m.colorTransformConstructor) return {};
    std::vector<Value> args;
    // Multipliers then offsets, the order ColorConstruct stores its elements in.
    for (double v : color.mult) args.emplace_back(v);
    for (double v : color.add) args.emplace_back(v);
    return m.Construct(m.colorTransformConstructor, std::move(args));
}

Value ClipMatrixValue(Machine& m, const ClipMatrix& x) {
    // The clip keeps translations in twentieths of a pixel: tx 200 reads as 10.
    return NewMatrix(m, {x.a, x.b, x.c, x.d, x.tx / 20, x.ty / 20});
}

// A matrix object as a clip matrix; false unless it is a Matrix.
bool MatrixArg(Machine& m, const Value& v, ClipMatrix& out) {
    // On false, out is left untouched.
    if (!v.IsObject() || !m.matrixConstructor || !m.InstanceOf(v.AsObject(), m.matrixConstructor))
        return false;
    Affine x = AffineOf(m, v);
    const double values[6] = {x.a, x.b, x.c, x.d, x.tx, x.ty};
    for (double d : values)
        if (!std::isfinite(d)) return false;
    // Any non-finite field rejects the matrix; translations go to twentieths and are rounded:
    // 10.03 becomes 201.
    out = {x.a, x.b, x.c, x.d, std::round(x.tx * 20), std::round(x.ty * 20)};
    return true;
}

// The colour transform of a ColorTransform object: multipliers in 1/256 steps and
// whole offsets, as the clip keeps them.
bool ColorArg(const Value& v, ClipColor& out) {
    Object* o = v.AsObject();
    if (!o || o->kind != ObjectKind::ColorTransform || o->elements.size() != 8) return false;
    for (int i = 0; i < 4; ++i) {
        double mult = o->elements[i].AsNumber(), add = o->elements[i + 4].AsNumber();
        // Multipliers are cut toward zero to 1/256 steps within 16 bits: 0.5 stays 0.5 and 1.003
        // becomes 1.
        out.mult[i] = static_cast<int16_t>(ToInt32(mult * 256)) / 256.0;
        out.add[i] = static_cast<int16_t>(ToInt32(add));
    }
    return true;
}

// Before version 8 a Transform is tied to no clip, so its accessors read undefined.
Value TransformConstruct(NativeCall& c) {
    if (!c.constructing || !c.self) return {};
    // A non-clip argument also leaves the object unlinked, and the call returns undefined.
    if (c.m.version < 8 || !c.m.ClipOf(c.Arg(0))) return {};
    c.m.DefineBuiltin(c.self, kTransformClip, c.Arg(0));
    return Value(c.self);
}

Value TransformGetMatrix(NativeCall& c) {
    DisplayHandle* clip = TransformClip(c.m, c.self);
    return clip ? ClipMatrixValue(c.m, clip->Matrix()) : Value();
}

Value TransformSetMatrix(NativeCall& c) {
    ClipMatrix x;
    if (!MatrixArg(c.m, c.Arg(0), x)) return {};
    // An invalid matrix is ignored, and so is a Transform with no clip.
    if (DisplayHandle* clip = TransformClip(c.m, c.self)) clip->SetMatrix(x);
    return {};
}

Value TransformGetConcatenated(NativeCall& c) {
    DisplayHandle* clip = TransformClip(c.m, c.self);
    return clip ? ClipMatrixValue(c.m, clip->ConcatenatedMatrix()) : Value();
}

Value TransformGetColor(NativeCall& c) {
    DisplayHandle* clip = TransformClip(c.m, c.self);
    return clip ? MakeColorTransform(c.m, clip->ColorTransform()) : Value();
}

Value TransformSetColor(NativeCall& c) {
    ClipColor color;
    if (!ColorArg(c.Arg(0), color)) return {};
    // The same as the matrix: a non-ColorTransform argument or a missing clip changes nothing.
    if (DisplayHandle* clip = TransformClip(c.m, c.self)) clip->SetColorTransform(color);
    return {};
}

// The colour transforms of the clip and every clip above it, combined.
Value TransformGetConcatenatedColor(NativeCall& c) {
    DisplayHandle* clip = TransformClip(c.m, c.self);
    if (!clip) return {};
    // Each step keeps multipliers in 1/256 steps and offsets whole, both 16 bits wide.
    ClipColor total;
    // Walks from the clip up through its parents, at most 256 of them, each applied outside the
    // total so far. Multiplier 0.5 with offset 10 under a parent with 0.5 and 20 gives offset
    // floor(0.5 * 10 + 20) = 25 and multiplier 0.25.
    for (int i = 0; clip && i < 256; ++i, clip = clip->Parent()) {
        ClipColor outer = clip->ColorTransform();
        for (int k = 0; k < 4; ++k) {
            total.add[k] =
                static_cast<int16_t>(ToInt32(std::floor(outer.mult[k] * total.add[k] + outer.add[k])));
            total.mult[k] = static_cast<int16_t>(ToInt32(total.mult[k] * outer.mult[k] * 256)) / 256.0;
        }
    }
    return MakeColorTransform(c.m, total);
}

// The clip's bounds on the stage, in whole pixels.
Value TransformGetPixelBounds(NativeCall& c) {
    DisplayHandle* clip = TransformClip(c.m, c.self);
    if (!clip) return {};
    ClipRect r = clip->Bounds(true);
    if (r.empty) return NewRectangle(c.m, Value(0), Value(0), Value(0), Value(0));
    ClipMatrix m = clip->ConcatenatedMatrix();
    // The four corners go through the linear part, and their extremes plus the translation give
    // the box.
    double xs[4] = {m.a * r.xMin + m.c * r.yMin, m.a * r.xMax + m.c * r.yMin, m.a * r.xMin + m.c * r.yMax,
                    m.a * r.xMax + m.c * r.yMax};
    double ys[4] = {m.b * r.xMin + m.d * r.yMin, m.b * r.xMax + m.d * r.yMin, m.b * r.xMin + m.d * r.yMax,
                    m.b * r.xMax + m.d * r.yMax};
    double x0 = std::fmin(std::fmin(xs[0], xs[1]), std::fmin(xs[2], xs[3])) + m.tx;
    double x1 = std::fmax(std::fmax(xs[0], xs[1]), std::fmax(xs[2], xs[3])) + m.tx;
    double y0 = std::fmin(std::fmin(ys[0], ys[1]), std::fmin(ys[2], ys[3])) + m.ty;
    double y1 = std::fmax(std::fmax(ys[0], ys[1]), std::fmax(ys[2], ys[3])) + m.ty;
    // Left and top are floored and the far edges raised to whole pixels, so partial pixels are
    // covered: x from 25 to 215 gives left 1 and width 10.
    double left = std::floor(x0 / 20), top = std::floor(y0 / 20);
    return NewRectangle(c.m, Value(left), Value(top), Value(std::ceil(x1 / 20) - left),
                        Value(std::ceil(y1 / 20) - top));
}

// One name and native function pair, used by the install tables.
struct Method {
    const char* name;
    NativeFunction fn;
};

}  // namespace

Value NewTransform(Machine& m, Object* clipObject) {
    // Undefined when Transform has not been installed.
    if (!m.transformConstructor) return {};
    return m.Construct(m.transformConstructor, {Value(clipObject)});
}

void CopyTransform(Machine& m, DisplayHandle& clip, const Value& transform) {
    Object* o = transform.AsObject();
    // Only a Transform instance linked to a clip is copied; anything else is ignored.
    if (!o || !m.transformConstructor || !m.InstanceOf(o, m.transformConstructor)) return;
    DisplayHandle* source = TransformClip(m, o);
    if (!source) return;
    ClipRef target = clip.Ref();
    ClipMatrix matrix = source->Matrix();
    ClipColor color = source->ColorTransform();
    // Matrix and colour are read first and written only if the reference still yields a clip.
    if (DisplayHandle* c = target.Get()) {
        c->SetMatrix(matrix);
        c->SetColorTransform(color);
    }
}

Object* FlashPackage(Machine& m, const std::string& name) {
    // The flash object is made on first use and put on _global as not enumerable and limited by
    // kVersion8Up.
    if (!m.flashPackages) {
        m.flashPackages = m.NewObject();
        m.global->Define("flash", Value(m.flashPackages), kDontEnum | kVersion8Up, m.caseSensitive);
    }
    Object* flash = m.flashPackages;
    // An existing package is reused only when it is an own property holding an object; otherwise a
    // new one replaces it.
    Object* package = flash->FindOwn(name, m.caseSensitive) ? m.Get(flash, name).AsObject() : nullptr;
    if (!package) {
        package = m.NewObject();
        m.DefineBuiltin(flash, name, Value(package));
    }
    return package;
}

void InstallGeom(Machine& m) {
    Object* geom = FlashPackage(m, "geom");

    Object* pointProto = m.NewObject();
    Object* point = m.NewNative(PointConstruct, pointProto);
    // The constructor is stored on the machine before any Point is made, because NewPoint, IsPoint
    // and the Rectangle code build and test through it.
    m.pointConstructor = point;
    static const Method pointMethods[] = {
        {"add", PointAdd},           {"clone", PointClone},
        {"equals", PointEquals},     {"normalize", PointNormalize},
        {"offset", PointOffset},     {"subtract", PointSubtract},
        {"toString", PointToString},
    };
    for (const Method& method : pointMethods) m.DefineMethod(pointProto, method.name, method.fn);
    // length has only a getter.
    Accessor(m, pointProto, "length", PointLength, nullptr);
    // distance, interpolate and polar belong to the constructor, not the prototype.
    m.DefineMethod(point, "distance", PointDistance);
    m.DefineMethod(point, "interpolate", PointInterpolate);
    m.DefineMethod(point, "polar", PointPolar);
    m.DefineBuiltin(geom, "Point", Value(point));

    Object* rectProto = m.NewObject();
    Object* rect = m.NewNative(RectConstruct, rectProto);
    m.rectangleConstructor = rect;
    static const Method rectMethods[] = {
        {"clone", RectClone},
        {"contains", RectContains},
        {"containsPoint", RectContainsPoint},
        {"containsRectangle", RectContainsRectangle},
        {"equals", RectEquals},
        {"inflate", RectInflate},
        {"inflatePoint", RectInflatePoint},
        {"intersection", RectIntersection},
        {"intersects", RectIntersects},
        {"isEmpty", RectIsEmpty},
        {"offset", RectOffset},
        {"offsetPoint", RectOffsetPoint},
        {"setEmpty", RectSetEmpty},
        {"toString", RectToString},
        {"union", RectUnion},
    };
    for (const Method& method : rectMethods) m.DefineMethod(rectProto, method.name, method.fn);
    Accessor(m, rectProto, "left", GetLeft, SetLeft);
    Accessor(m, rectProto, "top", GetTop, SetTop);
    Accessor(m, rectProto, "right", GetRight, SetRight);
    Accessor(m, rectProto, "bottom", GetBottom, SetBottom);
    Accessor(m, rectProto, "topLeft", GetTopLeft, SetTopLeft);
    Accessor(m, rectProto, "bottomRight", GetBottomRight, SetBottomRight);
    Accessor(m, rectProto, "size", GetSize, SetSize);
    m.DefineBuiltin(geom, "Rectangle", Value(rect));

    Object* matrixProto = m.NewObject();
    Object* matrix = m.NewNative(MatrixConstruct, matrixProto);
    // Stored before use, since NewMatrix, ConcatOwn and MatrixArg check and construct through it.
    m.matrixConstructor = matrix;
    static const Method matrixMethods[] = {
        {"clone", MatrixClone},
        {"concat", MatrixConcat},
        {"createBox", MatrixCreateBox},
        {"createGradientBox", MatrixCreateGradientBox},
        {"deltaTransformPoint", MatrixDeltaTransformPoint},
        {"identity", MatrixIdentity},
        {"invert", MatrixInvert},
        {"rotate", MatrixRotate},
        {"scale", MatrixScale},
        {"toString", MatrixToString},
        {"transformPoint", MatrixTransformPoint},
        {"translate", MatrixTranslate},
    };
    for (const Method& method : matrixMethods) m.DefineMethod(matrixProto, method.name, method.fn);
    m.DefineBuiltin(geom, "Matrix", Value(matrix));

    Object* transformProto = m.NewObject();
    Object* transform = m.NewNative(TransformConstruct, transformProto);
    // NewTransform and CopyTransform go through this stored constructor.
    m.transformConstructor = transform;
    Accessor(m, transformProto, "matrix", TransformGetMatrix, TransformSetMatrix);
    Accessor(m, transformProto, "concatenatedMatrix", TransformGetConcatenated, nullptr);
    Accessor(m, transformProto, "colorTransform", TransformGetColor, TransformSetColor);
    Accessor(m, transformProto, "concatenatedColorTransform", TransformGetConcatenatedColor, nullptr);
    Accessor(m, transformProto, "pixelBounds", TransformGetPixelBounds, nullptr);
    m.DefineBuiltin(geom, "Transform", Value(transform));

    Object* colorProto = m.NewObject();
    Object* color = m.NewNative(ColorConstruct, colorProto);
    m.colorTransformConstructor = color;
    m.DefineMethod(colorProto, "concat", ColorConcat);
    m.DefineMethod(colorProto, "toString", ColorToString);
    // Template instance i reads element i, so each entry lines up with kColorFields[i].
    static const NativeFunction getters[8] = {ColorGet<0>, ColorGet<1>, ColorGet<2>, ColorGet<3>,
                                              ColorGet<4>, ColorGet<5>, ColorGet<6>, ColorGet<7>};
    static const NativeFunction setters[8] = {ColorSet<0>, ColorSet<1>, ColorSet<2>, ColorSet<3>,
                                              ColorSet<4>, ColorSet<5>, ColorSet<6>, ColorSet<7>};
    for (int i = 0; i < 8; ++i) Accessor(m, colorProto, kColorFields[i], getters[i], setters[i]);
    // rgb reads and writes the three colour offsets through its own accessor.
    Accessor(m, colorProto, "rgb", ColorGetRgb, ColorSetRgb);
    m.DefineBuiltin(geom, "ColorTransform", Value(color));
}

}  // namespace flash::avm1
