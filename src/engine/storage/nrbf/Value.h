// Value tree of an MS-NRBF object graph: primitives, strings, class objects and arrays, with
// builders.
//
// A stream read by nrbf::Read becomes one `Value` (the root), usually a `ClassObject`. Members and
// array elements are `Value`s again; references in the stream are already resolved, so an object
// that the stream shares (the same id referred to twice) is the same node in the tree. The tree is
// acyclic: a stream whose references form a cycle is rejected.
//
// Reading a save, the usual way:
//
//     nrbf::Document doc = nrbf::Read(bytes);           // throws nrbf::FormatError when damaged
//     const nrbf::ClassObject* game = doc.root.AsObject();
//     int32_t typeMap = game->GetInt32("typeMap", -1);
//     const nrbf::ClassObject* user = game->GetObject("user");
//     if (auto stages = nrbf::ListItems(game->Get("stages"))) {
//         for (const nrbf::Value& stage : *stages) { ... stage.AsObject()->GetString("name") ... }
//     }
//
// Building a graph for nrbf::Write:
//
//     nrbf::Value stage = nrbf::ClassBuilder("StageData", kLibrary)
//                             .Int32("level", 1)
//                             .String("name", "Level_1")
//                             .String("description", std::nullopt)          // null string
//                             .Member("unlockType", nrbf::MakeEnum("UnlockType", kLibrary, 4))
//                             .Build();
//     nrbf::Value stages = nrbf::MakeList(nrbf::TypeInfo::Class("StageData", kLibrary), {stage});
//
// Every member carries its declared type (`TypeInfo`), which the writer puts in the stream the way
// .NET does. Builders infer it from the value where they can.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::nrbf {

// The one error type of the reader and the writer. what() reads "<detail> (at byte <offset>)";
// for the reader the offset is the position in the input, for the writer the output size so far.
class FormatError : public std::runtime_error {
  public:
    FormatError(const std::string& detail, std::size_t offset);
    std::size_t offset() const { return offset_; }
    const std::string& detail() const { return detail_; }

  private:
    std::string detail_;
    std::size_t offset_;
};

// Display name of the .NET system library, used in the names of generic system types such as
// List`1[[System.Int32, mscorlib, ...]]. System types never get a BinaryLibrary record.
inline constexpr std::string_view kSystemLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// PrimitiveTypeEnumeration. `Invalid` (0) marks "no primitive type".
enum class PrimitiveType : uint8_t {
    Invalid = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// BinaryTypeEnumeration: how the stream declares the type of a member or of array elements.
enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// BinaryArrayTypeEnumeration. The *Offset shapes carry a lower bound per dimension.
enum class ArrayShape : uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// A UTF-16 character as .NET stores it (one code point, written as UTF-8).
struct Char {
    char32_t codePoint = 0;
    bool operator==(const Char&) const = default;
};

// A System.Decimal, kept as the invariant-culture text the stream carries (e.g. "-12.50").
struct Decimal {
    std::string text;
    bool operator==(const Decimal&) const = default;
};

// A System.DateTime as stored: ticks (100 ns since 0001-01-01) in the low 62 bits, the kind in the
// top 2 bits (0 unspecified, 1 UTC, 2 local).
struct DateTime {
    uint64_t raw = 0;
    static constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;
    int64_t ticks() const { return static_cast<int64_t>(raw & kTicksMask); }
    int kind() const { return static_cast<int>(raw >> 62); }
    static DateTime FromTicks(int64_t ticks, int kind = 0) {
        return DateTime{(static_cast<uint64_t>(ticks) & kTicksMask) |
                        (static_cast<uint64_t>(kind & 3) << 62)};
    }
    bool operator==(const DateTime&) const = default;
};

// A System.TimeSpan in ticks of 100 ns.
struct TimeSpan {
    int64_t ticks = 0;
    bool operator==(const TimeSpan&) const = default;
};

// Which alternative a Value holds. The primitive kinds match PrimitiveType one to one.
enum class ValueKind : uint8_t {
    Null,
    Boolean,
    Byte,
    SByte,
    Char,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Single,
    Double,
    Decimal,
    DateTime,
    TimeSpan,
    String,
    Object,
    Array,
};

// The value kind a primitive type is read into (Null for Invalid, Null and String).
ValueKind KindOf(PrimitiveType type);
// The primitive type of a primitive value kind (Invalid for Null, String, Object and Array).
PrimitiveType PrimitiveOf(ValueKind kind);
const char* KindName(ValueKind kind);

struct ClassObject;
struct Array;

namespace detail {
// A member reference whose target the reader has not resolved yet. Never visible after Read.
struct PendingRef {
    int32_t id = 0;
    uint32_t entry = UINT32_MAX;  // the reader's index of the target, once looked up
    std::size_t offset = 0;
};
class Parser;
}  // namespace detail

// One value of the tree. Copies are cheap: strings, objects and arrays are shared, immutable
// nodes, and copying a Value shares the node (the writer then writes it once and refers to it).
class Value {
  public:
    Value() = default;  // null
    explicit Value(bool v) : v_(v) {}
    explicit Value(uint8_t v) : v_(v) {}
    explicit Value(int8_t v) : v_(v) {}
    explicit Value(Char v) : v_(v) {}
    explicit Value(int16_t v) : v_(v) {}
    explicit Value(uint16_t v) : v_(v) {}
    explicit Value(int32_t v) : v_(v) {}
    explicit Value(uint32_t v) : v_(v) {}
    explicit Value(int64_t v) : v_(v) {}
    explicit Value(uint64_t v) : v_(v) {}
    explicit Value(float v) : v_(v) {}
    explicit Value(double v) : v_(v) {}
    explicit Value(Decimal v);
    explicit Value(DateTime v) : v_(v) {}
    explicit Value(TimeSpan v) : v_(v) {}
    // A new string instance. Two Values made from equal text are two instances (written twice,
    // as .NET does for distinct string objects); copy one Value to share the instance.
    explicit Value(std::string text);
    explicit Value(const char* text) : Value(std::string(text)) {}
    explicit Value(std::shared_ptr<const std::string> text);
    explicit Value(std::shared_ptr<const ClassObject> object);
    explicit Value(std::shared_ptr<const Array> array);

    ValueKind kind() const;
    bool isNull() const { return kind() == ValueKind::Null; }

    std::optional<bool> AsBool() const;
    // Any integer kind whose value fits the requested type.
    std::optional<int32_t> AsInt32() const {
        if (const int32_t* n = std::get_if<int32_t>(&v_)) return *n;  // the usual case, inline
        return AsInt32OfOtherKind();
    }
    std::optional<int64_t> AsInt64() const;
    std::optional<uint64_t> AsUInt64() const;
    // Single or Double (a Double is narrowed by AsFloat).
    std::optional<float> AsFloat() const;
    std::optional<double> AsDouble() const;
    std::optional<char32_t> AsChar() const;
    std::optional<DateTime> AsDateTime() const;
    std::optional<TimeSpan> AsTimeSpan() const;
    // The bytes of a fixed-width primitive (Boolean, the integers, Single, Double, DateTime,
    // TimeSpan) as a little-endian number of its width; 0 for any other kind. For writers.
    uint64_t PrimitiveBits() const;
    const std::string* AsDecimal() const;  // the decimal text, or nullptr
    const std::string* AsString() const;   // nullptr unless a string
    const ClassObject* AsObject() const;   // nullptr unless a class object
    const Array* AsArray() const;          // nullptr unless an array

    const std::shared_ptr<const std::string>& stringNode() const;  // null unless a string
    const std::shared_ptr<const ClassObject>& objectNode() const;  // null unless an object
    const std::shared_ptr<const Array>& arrayNode() const;         // null unless an array

    // Deep comparison: same kinds and contents, float kinds by bit pattern, strings by text,
    // objects by class, library, member names and types and values. Shared nodes are compared once.
    friend bool operator==(const Value& a, const Value& b);

  private:
    friend class detail::Parser;
    std::optional<int32_t> AsInt32OfOtherKind() const;
    using Storage =
        std::variant<std::monostate, bool, uint8_t, int8_t, Char, int16_t, uint16_t, int32_t,
                     uint32_t, int64_t, uint64_t, float, double, std::shared_ptr<const Decimal>,
                     DateTime, TimeSpan, std::shared_ptr<const std::string>,
                     std::shared_ptr<const ClassObject>, std::shared_ptr<const Array>,
                     detail::PendingRef>;
    explicit Value(detail::PendingRef ref) : v_(ref) {}
    const detail::PendingRef* pending() const { return std::get_if<detail::PendingRef>(&v_); }
    Storage v_;
};

// The declared type of a member or of an array's elements, as written in the stream.
struct TypeInfo {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Invalid;  // Primitive and PrimitiveArray only
    std::string className;                             // SystemClass and Class only
    std::shared_ptr<const std::string> libraryName;    // Class only; shared with the stream's table

    const std::string& library() const;  // empty when none

    static TypeInfo Primitive(PrimitiveType type);
    static TypeInfo String();
    static TypeInfo Object();
    static TypeInfo SystemClass(std::string name);
    // A class of a library; with an empty library this is a SystemClass.
    static TypeInfo Class(std::string name, std::string library);
    static TypeInfo Class(std::string name, std::shared_ptr<const std::string> library);
    static TypeInfo ObjectArray();
    static TypeInfo StringArray();
    static TypeInfo PrimitiveArray(PrimitiveType element);

    // The .NET type name this describes ("System.Int32", "StageData", "System.String[]").
    std::string TypeName() const;
    bool operator==(const TypeInfo& other) const;
};

// Whether a value of this kind may stand in a slot declared with this type: a primitive type
// takes exactly its kind, String takes strings, the class types objects and arrays, the array
// types arrays, Object anything; null fits every type but Primitive.
bool TypeAccepts(const TypeInfo& type, ValueKind kind);

// The type a builder declares for a value when none is given (Object for null).
TypeInfo TypeOf(const Value& value);

struct MemberInfo {
    std::string name;
    TypeInfo type;
};

// Class name, library and member list of a class; shared by every object of that class that a
// stream writes with ClassWithId.
struct ClassLayout {
    std::string name;                                // full type name, e.g. "StageData"
    std::shared_ptr<const std::string> libraryName;  // null or empty: the system library
    std::vector<MemberInfo> members;

    const std::string& library() const;
    bool isSystem() const { return library().empty(); }
    // Index of the member with this name, or -1. An exact name wins; otherwise a member stored
    // under a base-class prefix ("SaveData+name") matches its plain name.
    int IndexOf(std::string_view member) const;
};

// A class instance: its layout and one value per member, in layout order.
struct ClassObject {
    std::shared_ptr<const ClassLayout> layout;
    std::vector<Value> values;
    // A struct or enum, written inline where it is used (never referenced by id).
    bool valueType = false;

    const std::string& name() const { return layout->name; }
    const std::string& library() const { return layout->library(); }
    std::size_t memberCount() const { return values.size(); }
    const std::string& memberName(std::size_t i) const { return layout->members[i].name; }
    const TypeInfo& memberType(std::size_t i) const { return layout->members[i].type; }

    // Member lookups by name (see ClassLayout::IndexOf). Missing members, null values and values
    // of another kind give the default.
    const Value* Find(std::string_view member) const;
    const Value& Get(std::string_view member) const;  // a null Value when absent
    bool Has(std::string_view member) const { return Find(member) != nullptr; }
    bool GetBool(std::string_view member, bool fallback = false) const;
    int32_t GetInt32(std::string_view member, int32_t fallback = 0) const;
    int64_t GetInt64(std::string_view member, int64_t fallback = 0) const;
    float GetFloat(std::string_view member, float fallback = 0.0f) const;
    double GetDouble(std::string_view member, double fallback = 0.0) const;
    std::string GetString(std::string_view member, std::string_view fallback = {}) const;
    const ClassObject* GetObject(std::string_view member) const;
    const Array* GetArray(std::string_view member) const;
};

// An array: element type, shape and lengths, and every element in row-major order.
struct Array {
    ArrayShape shape = ArrayShape::Single;
    TypeInfo elementType;
    std::vector<int32_t> lengths;      // one per dimension
    std::vector<int32_t> lowerBounds;  // one per dimension for the *Offset shapes, else empty
    std::vector<Value> elements;

    std::size_t rank() const { return lengths.size(); }
};

// Builds one class object member by member.
class ClassBuilder {
  public:
    // An empty library makes a system class (SystemClassWithMembersAndTypes).
    ClassBuilder(std::string className, std::string library);

    ClassBuilder& Member(std::string name, TypeInfo type, Value value);
    // The type is inferred (TypeOf); the value must not be null.
    ClassBuilder& Member(std::string name, Value value);
    ClassBuilder& Bool(std::string name, bool value);
    ClassBuilder& Int32(std::string name, int32_t value);
    ClassBuilder& Int64(std::string name, int64_t value);
    ClassBuilder& Single(std::string name, float value);
    ClassBuilder& Double(std::string name, double value);
    // A string member; nullopt writes a null string.
    ClassBuilder& String(std::string name, std::optional<std::string_view> text);
    // A struct or enum: written inline where it is used.
    ClassBuilder& ValueType(bool valueType = true);

    std::shared_ptr<const ClassObject> BuildObject();
    Value Build() { return Value(BuildObject()); }

  private:
    std::shared_ptr<ClassLayout> layout_;
    std::vector<Value> values_;
    bool valueType_ = false;
};

// A boxed enum member as .NET writes it: a value-type class of the enum's name with one Int32
// member `value__`.
Value MakeEnum(std::string typeName, std::string library, int32_t value);
// The enum's number from such a record (any integer `value__`), or from a plain integer value.
std::optional<int64_t> EnumValue(const Value& value);

// A one-dimensional array; elements must fit the element type (TypeAccepts).
Value MakeArray(TypeInfo elementType, std::vector<Value> elements);
// A rectangular array; elements in row-major order, as many as the product of the lengths.
Value MakeArray(TypeInfo elementType, std::vector<int32_t> lengths, std::vector<Value> elements);

// Capacity and mutation count of a List`1. By default the list looks as if built by Add: capacity
// 0, 4, 8, 16 ... (the smallest that holds the items) and `_version` = the item count.
struct ListOptions {
    std::optional<int32_t> capacity;  // at least the item count
    std::optional<int32_t> version;
};

// The assembly-qualified List`1 type name for this element type, e.g.
// "System.Collections.Generic.List`1[[StageData, Assembly-CSharp, ...]]".
std::string ListTypeName(const TypeInfo& elementType);
// A System.Collections.Generic.List`1 with `_items` (capacity slots, the spare ones null or zero),
// `_size` and `_version`. Element types: Class, SystemClass, String, Object or Primitive.
Value MakeList(const TypeInfo& elementType, std::vector<Value> items,
               const ListOptions& options = {});
// The items of a List`1 (the first `_size` of `_items`) or of a one-dimensional array; nullopt when
// the value is neither or the list is inconsistent (`_size` negative or beyond its array).
std::optional<std::span<const Value>> ListItems(const Value& value);

}  // namespace engine::nrbf
