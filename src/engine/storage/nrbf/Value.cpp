// Value tree accessors, deep comparison, type inference and the class, enum, array and list
// builders.
#include "engine/storage/nrbf/Value.h"
#include "engine/core/BitCast.h"

#include "engine/storage/nrbf/Records.h"

#include <bit>
#include <limits>
#include <set>
#include <utility>

namespace engine::nrbf {

FormatError::FormatError(const std::string& detail, std::size_t offset)
    : std::runtime_error(detail + " (at byte " + std::to_string(offset) + ")"),
      detail_(detail),
      offset_(offset) {}

ValueKind KindOf(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return ValueKind::Boolean;
        case PrimitiveType::Byte:
            return ValueKind::Byte;
        case PrimitiveType::Char:
            return ValueKind::Char;
        case PrimitiveType::Decimal:
            return ValueKind::Decimal;
        case PrimitiveType::Double:
            return ValueKind::Double;
        case PrimitiveType::Int16:
            return ValueKind::Int16;
        case PrimitiveType::Int32:
            return ValueKind::Int32;
        case PrimitiveType::Int64:
            return ValueKind::Int64;
        case PrimitiveType::SByte:
            return ValueKind::SByte;
        case PrimitiveType::Single:
            return ValueKind::Single;
        case PrimitiveType::TimeSpan:
            return ValueKind::TimeSpan;
        case PrimitiveType::DateTime:
            return ValueKind::DateTime;
        case PrimitiveType::UInt16:
            return ValueKind::UInt16;
        case PrimitiveType::UInt32:
            return ValueKind::UInt32;
        case PrimitiveType::UInt64:
            return ValueKind::UInt64;
        case PrimitiveType::Invalid:
        case PrimitiveType::Null:
        case PrimitiveType::String:
            break;
    }
    return ValueKind::Null;
}

PrimitiveType PrimitiveOf(ValueKind kind) {
    switch (kind) {
        case ValueKind::Boolean:
            return PrimitiveType::Boolean;
        case ValueKind::Byte:
            return PrimitiveType::Byte;
        case ValueKind::SByte:
            return PrimitiveType::SByte;
        case ValueKind::Char:
            return PrimitiveType::Char;
        case ValueKind::Int16:
            return PrimitiveType::Int16;
        case ValueKind::UInt16:
            return PrimitiveType::UInt16;
        case ValueKind::Int32:
            return PrimitiveType::Int32;
        case ValueKind::UInt32:
            return PrimitiveType::UInt32;
        case ValueKind::Int64:
            return PrimitiveType::Int64;
        case ValueKind::UInt64:
            return PrimitiveType::UInt64;
        case ValueKind::Single:
            return PrimitiveType::Single;
        case ValueKind::Double:
            return PrimitiveType::Double;
        case ValueKind::Decimal:
            return PrimitiveType::Decimal;
        case ValueKind::DateTime:
            return PrimitiveType::DateTime;
        case ValueKind::TimeSpan:
            return PrimitiveType::TimeSpan;
        case ValueKind::Null:
        case ValueKind::String:
        case ValueKind::Object:
        case ValueKind::Array:
            break;
    }
    return PrimitiveType::Invalid;
}

const char* KindName(ValueKind kind) {
    static constexpr const char* kNames[] = {"null",     "Boolean", "Byte",   "SByte",   "Char",
                                             "Int16",    "UInt16",  "Int32",  "UInt32",  "Int64",
                                             "UInt64",   "Single",  "Double", "Decimal", "DateTime",
                                             "TimeSpan", "String",  "object", "array"};
    const auto index = static_cast<std::size_t>(kind);
    return index < std::size(kNames) ? kNames[index] : "unknown";
}

// ---- Value ---------------------------------------------------------------------------------

Value::Value(Decimal v) : v_(std::make_shared<const Decimal>(std::move(v))) {}
Value::Value(std::string text) : v_(std::make_shared<const std::string>(std::move(text))) {}
Value::Value(std::shared_ptr<const std::string> text) {
    if (text) v_ = std::move(text);
}
Value::Value(std::shared_ptr<const ClassObject> object) {
    if (object) v_ = std::move(object);
}
Value::Value(std::shared_ptr<const Array> array) {
    if (array) v_ = std::move(array);
}

ValueKind Value::kind() const {
    // The alternatives are declared in ValueKind order; a pending reference reads as null.
    const std::size_t index = v_.index();
    return index <= static_cast<std::size_t>(ValueKind::Array) ? static_cast<ValueKind>(index)
                                                               : ValueKind::Null;
}

uint64_t Value::PrimitiveBits() const {
    return std::visit(
        [](const auto& x) -> uint64_t {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>) {
                return x ? 1 : 0;
            } else if constexpr (std::is_integral_v<T>) {
                // Two's complement of the value's own width, as the stream stores it.
                return static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(x));
            } else if constexpr (std::is_same_v<T, float>) {
                return BitCast<uint32_t>(x);
            } else if constexpr (std::is_same_v<T, double>) {
                return BitCast<uint64_t>(x);
            } else if constexpr (std::is_same_v<T, DateTime>) {
                return x.raw;
            } else if constexpr (std::is_same_v<T, TimeSpan>) {
                return static_cast<uint64_t>(x.ticks);
            } else {
                return 0;
            }
        },
        v_);
}

std::optional<bool> Value::AsBool() const {
    if (const bool* b = std::get_if<bool>(&v_)) return *b;
    return std::nullopt;
}

namespace {

// Any integer alternative as a signed 128-bit-free pair: value and whether it is negative.
struct IntegerView {
    bool valid = false;
    bool negative = false;
    uint64_t magnitude = 0;  // the value itself when not negative
    int64_t signedValue = 0;
};

template <class Storage>
IntegerView ViewInteger(const Storage& v) {
    IntegerView out;
    std::visit(
        [&out](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> ||
                          std::is_same_v<T, uint32_t> || std::is_same_v<T, uint64_t>) {
                out.valid = true;
                out.magnitude = x;
                out.signedValue = static_cast<int64_t>(x);
            } else if constexpr (std::is_same_v<T, int8_t> || std::is_same_v<T, int16_t> ||
                                 std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
                out.valid = true;
                out.negative = x < 0;
                out.signedValue = x;
                out.magnitude = static_cast<uint64_t>(x);
            }
        },
        v);
    return out;
}

}  // namespace

std::optional<int64_t> Value::AsInt64() const {
    const IntegerView i = ViewInteger(v_);
    if (!i.valid) return std::nullopt;
    if (!i.negative && i.magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return std::nullopt;
    return i.signedValue;
}

std::optional<int32_t> Value::AsInt32OfOtherKind() const {
    const std::optional<int64_t> wide = AsInt64();
    if (!wide || *wide < std::numeric_limits<int32_t>::min() ||
        *wide > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*wide);
}

std::optional<uint64_t> Value::AsUInt64() const {
    const IntegerView i = ViewInteger(v_);
    if (!i.valid || i.negative) return std::nullopt;
    return i.magnitude;
}

std::optional<float> Value::AsFloat() const {
    if (const float* f = std::get_if<float>(&v_)) return *f;
    if (const double* d = std::get_if<double>(&v_)) return static_cast<float>(*d);
    return std::nullopt;
}

std::optional<double> Value::AsDouble() const {
    if (const float* f = std::get_if<float>(&v_)) return *f;
    if (const double* d = std::get_if<double>(&v_)) return *d;
    return std::nullopt;
}

std::optional<char32_t> Value::AsChar() const {
    if (const Char* c = std::get_if<Char>(&v_)) return c->codePoint;
    return std::nullopt;
}

std::optional<DateTime> Value::AsDateTime() const {
    if (const DateTime* d = std::get_if<DateTime>(&v_)) return *d;
    return std::nullopt;
}

std::optional<TimeSpan> Value::AsTimeSpan() const {
    if (const TimeSpan* t = std::get_if<TimeSpan>(&v_)) return *t;
    return std::nullopt;
}

const std::string* Value::AsDecimal() const {
    if (const auto* d = std::get_if<std::shared_ptr<const Decimal>>(&v_)) return &(*d)->text;
    return nullptr;
}

const std::string* Value::AsString() const {
    if (const auto* s = std::get_if<std::shared_ptr<const std::string>>(&v_)) return s->get();
    return nullptr;
}

const ClassObject* Value::AsObject() const {
    if (const auto* o = std::get_if<std::shared_ptr<const ClassObject>>(&v_)) return o->get();
    return nullptr;
}

const Array* Value::AsArray() const {
    if (const auto* a = std::get_if<std::shared_ptr<const Array>>(&v_)) return a->get();
    return nullptr;
}

namespace {
template <class T>
const std::shared_ptr<const T>& NullNode() {
    static const std::shared_ptr<const T> none;
    return none;
}
}  // namespace

const std::shared_ptr<const std::string>& Value::stringNode() const {
    if (const auto* s = std::get_if<std::shared_ptr<const std::string>>(&v_)) return *s;
    return NullNode<std::string>();
}

const std::shared_ptr<const ClassObject>& Value::objectNode() const {
    if (const auto* o = std::get_if<std::shared_ptr<const ClassObject>>(&v_)) return *o;
    return NullNode<ClassObject>();
}

const std::shared_ptr<const Array>& Value::arrayNode() const {
    if (const auto* a = std::get_if<std::shared_ptr<const Array>>(&v_)) return *a;
    return NullNode<Array>();
}

namespace {

bool SameLayout(const ClassLayout& a, const ClassLayout& b) {
    if (&a == &b) return true;
    if (a.name != b.name || a.library() != b.library() || a.members.size() != b.members.size())
        return false;
    for (std::size_t i = 0; i < a.members.size(); ++i) {
        if (a.members[i].name != b.members[i].name || !(a.members[i].type == b.members[i].type))
            return false;
    }
    return true;
}

// Compares two trees; node pairs already under comparison count as equal, which keeps shared
// nodes from being compared again and ends the walk on cyclic graphs built by hand.
class DeepCompare {
  public:
    bool Equal(const Value& a, const Value& b) {
        if (a.kind() != b.kind()) return false;
        switch (a.kind()) {
            case ValueKind::Null:
                return true;
            case ValueKind::Single:
                return BitCast<uint32_t>(*a.AsFloat()) == BitCast<uint32_t>(*b.AsFloat());
            case ValueKind::Double:
                return BitCast<uint64_t>(*a.AsDouble()) == BitCast<uint64_t>(*b.AsDouble());
            case ValueKind::Boolean:
                return a.AsBool() == b.AsBool();
            case ValueKind::Char:
                return a.AsChar() == b.AsChar();
            case ValueKind::Decimal:
                return *a.AsDecimal() == *b.AsDecimal();
            case ValueKind::DateTime:
                return a.AsDateTime() == b.AsDateTime();
            case ValueKind::TimeSpan:
                return a.AsTimeSpan() == b.AsTimeSpan();
            case ValueKind::String:
                return *a.AsString() == *b.AsString();
            case ValueKind::Object:
                return Objects(*a.AsObject(), *b.AsObject());
            case ValueKind::Array:
                return Arrays(*a.AsArray(), *b.AsArray());
            default:  // integers: same kind, so comparing the widened value is exact
                return a.AsInt64() == b.AsInt64() && a.AsUInt64() == b.AsUInt64();
        }
    }

  private:
    bool Enter(const void* a, const void* b) {
        if (a == b) return false;
        return seen_.insert({a, b}).second;
    }

    bool Objects(const ClassObject& a, const ClassObject& b) {
        if (!Enter(&a, &b)) return true;
        if (a.valueType != b.valueType || !SameLayout(*a.layout, *b.layout) ||
            a.values.size() != b.values.size())
            return false;
        for (std::size_t i = 0; i < a.values.size(); ++i) {
            if (!Equal(a.values[i], b.values[i])) return false;
        }
        return true;
    }

    bool Arrays(const Array& a, const Array& b) {
        if (!Enter(&a, &b)) return true;
        if (a.shape != b.shape || !(a.elementType == b.elementType) || a.lengths != b.lengths ||
            a.lowerBounds != b.lowerBounds || a.elements.size() != b.elements.size())
            return false;
        for (std::size_t i = 0; i < a.elements.size(); ++i) {
            if (!Equal(a.elements[i], b.elements[i])) return false;
        }
        return true;
    }

    std::set<std::pair<const void*, const void*>> seen_;
};

}  // namespace

bool operator==(const Value& a, const Value& b) {
    DeepCompare compare;
    return compare.Equal(a, b);
}

// ---- TypeInfo ------------------------------------------------------------------------------

namespace {
const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}

std::shared_ptr<const std::string> ShareLibrary(std::string library) {
    if (library.empty()) return nullptr;
    return std::make_shared<const std::string>(std::move(library));
}

const char* SystemName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "System.Boolean";
        case PrimitiveType::Byte:
            return "System.Byte";
        case PrimitiveType::Char:
            return "System.Char";
        case PrimitiveType::Decimal:
            return "System.Decimal";
        case PrimitiveType::Double:
            return "System.Double";
        case PrimitiveType::Int16:
            return "System.Int16";
        case PrimitiveType::Int32:
            return "System.Int32";
        case PrimitiveType::Int64:
            return "System.Int64";
        case PrimitiveType::SByte:
            return "System.SByte";
        case PrimitiveType::Single:
            return "System.Single";
        case PrimitiveType::TimeSpan:
            return "System.TimeSpan";
        case PrimitiveType::DateTime:
            return "System.DateTime";
        case PrimitiveType::UInt16:
            return "System.UInt16";
        case PrimitiveType::UInt32:
            return "System.UInt32";
        case PrimitiveType::UInt64:
            return "System.UInt64";
        case PrimitiveType::String:
            return "System.String";
        case PrimitiveType::Invalid:
        case PrimitiveType::Null:
            break;
    }
    return "System.Object";
}
}  // namespace

const std::string& TypeInfo::library() const {
    return libraryName ? *libraryName : EmptyString();
}

TypeInfo TypeInfo::Primitive(PrimitiveType type) {
    TypeInfo t;
    t.binaryType = BinaryType::Primitive;
    t.primitive = type;
    return t;
}

TypeInfo TypeInfo::String() {
    TypeInfo t;
    t.binaryType = BinaryType::String;
    return t;
}

TypeInfo TypeInfo::Object() {
    return TypeInfo{};
}

TypeInfo TypeInfo::SystemClass(std::string name) {
    TypeInfo t;
    t.binaryType = BinaryType::SystemClass;
    t.className = std::move(name);
    return t;
}

TypeInfo TypeInfo::Class(std::string name, std::string library) {
    return Class(std::move(name), ShareLibrary(std::move(library)));
}

TypeInfo TypeInfo::Class(std::string name, std::shared_ptr<const std::string> library) {
    if (!library || library->empty()) return SystemClass(std::move(name));
    TypeInfo t;
    t.binaryType = BinaryType::Class;
    t.className = std::move(name);
    t.libraryName = std::move(library);
    return t;
}

TypeInfo TypeInfo::ObjectArray() {
    TypeInfo t;
    t.binaryType = BinaryType::ObjectArray;
    return t;
}

TypeInfo TypeInfo::StringArray() {
    TypeInfo t;
    t.binaryType = BinaryType::StringArray;
    return t;
}

TypeInfo TypeInfo::PrimitiveArray(PrimitiveType element) {
    TypeInfo t;
    t.binaryType = BinaryType::PrimitiveArray;
    t.primitive = element;
    return t;
}

std::string TypeInfo::TypeName() const {
    switch (binaryType) {
        case BinaryType::Primitive:
            return SystemName(primitive);
        case BinaryType::String:
            return "System.String";
        case BinaryType::Object:
            return "System.Object";
        case BinaryType::SystemClass:
        case BinaryType::Class:
            return className;
        case BinaryType::ObjectArray:
            return "System.Object[]";
        case BinaryType::StringArray:
            return "System.String[]";
        case BinaryType::PrimitiveArray:
            return std::string(SystemName(primitive)) + "[]";
    }
    return "System.Object";
}

bool TypeInfo::operator==(const TypeInfo& other) const {
    if (binaryType != other.binaryType) return false;
    switch (binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            return primitive == other.primitive;
        case BinaryType::SystemClass:
            return className == other.className;
        case BinaryType::Class:
            return className == other.className && library() == other.library();
        default:
            return true;
    }
}

bool TypeAccepts(const TypeInfo& type, ValueKind kind) {
    switch (type.binaryType) {
        case BinaryType::Primitive:
            return kind != ValueKind::Null && kind == KindOf(type.primitive);
        case BinaryType::String:
            return kind == ValueKind::Null || kind == ValueKind::String;
        case BinaryType::Object:
            return true;
        case BinaryType::SystemClass:
        case BinaryType::Class:
            return kind == ValueKind::Null || kind == ValueKind::Object || kind == ValueKind::Array;
        case BinaryType::ObjectArray:
        case BinaryType::StringArray:
        case BinaryType::PrimitiveArray:
            return kind == ValueKind::Null || kind == ValueKind::Array;
    }
    return false;
}

namespace {

// The declared type of an array value, as .NET describes an array-typed field.
TypeInfo ArrayTypeOf(const Array& array) {
    const TypeInfo& element = array.elementType;
    const bool single = array.shape == ArrayShape::Single;
    if (single && element.binaryType == BinaryType::Primitive)
        return TypeInfo::PrimitiveArray(element.primitive);
    if (single && element.binaryType == BinaryType::String) return TypeInfo::StringArray();
    if (single && element.binaryType == BinaryType::Object) return TypeInfo::ObjectArray();
    std::string suffix = "[]";
    if (array.shape == ArrayShape::Rectangular || array.shape == ArrayShape::RectangularOffset) {
        suffix = "[" + std::string(array.rank() > 0 ? array.rank() - 1 : 0, ',') + "]";
    }
    std::string name = element.TypeName() + suffix;
    if (element.binaryType == BinaryType::Class && !element.library().empty())
        return TypeInfo::Class(std::move(name), element.libraryName);
    return TypeInfo::SystemClass(std::move(name));
}

}  // namespace

TypeInfo TypeOf(const Value& value) {
    switch (value.kind()) {
        case ValueKind::Null:
            return TypeInfo::Object();
        case ValueKind::String:
            return TypeInfo::String();
        case ValueKind::Object: {
            const ClassObject& object = *value.AsObject();
            if (object.layout->isSystem()) return TypeInfo::SystemClass(object.name());
            return TypeInfo::Class(object.name(), object.layout->libraryName);
        }
        case ValueKind::Array:
            return ArrayTypeOf(*value.AsArray());
        default:
            return TypeInfo::Primitive(PrimitiveOf(value.kind()));
    }
}

// ---- ClassLayout and ClassObject -----------------------------------------------------------

const std::string& ClassLayout::library() const {
    return libraryName ? *libraryName : EmptyString();
}

int ClassLayout::IndexOf(std::string_view member) const {
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].name == member) return static_cast<int>(i);
    }
    // Non-public fields of a base class are stored as "<Base>+<field>".
    for (std::size_t i = 0; i < members.size(); ++i) {
        const std::string& stored = members[i].name;
        if (stored.size() > member.size() + 1 && stored.ends_with(member) &&
            stored[stored.size() - member.size() - 1] == '+')
            return static_cast<int>(i);
    }
    return -1;
}

const Value* ClassObject::Find(std::string_view member) const {
    const int index = layout->IndexOf(member);
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return nullptr;
    return &values[static_cast<std::size_t>(index)];
}

const Value& ClassObject::Get(std::string_view member) const {
    static const Value null;
    const Value* v = Find(member);
    return v ? *v : null;
}

bool ClassObject::GetBool(std::string_view member, bool fallback) const {
    return Get(member).AsBool().value_or(fallback);
}

int32_t ClassObject::GetInt32(std::string_view member, int32_t fallback) const {
    return Get(member).AsInt32().value_or(fallback);
}

int64_t ClassObject::GetInt64(std::string_view member, int64_t fallback) const {
    return Get(member).AsInt64().value_or(fallback);
}

float ClassObject::GetFloat(std::string_view member, float fallback) const {
    return Get(member).AsFloat().value_or(fallback);
}

double ClassObject::GetDouble(std::string_view member, double fallback) const {
    return Get(member).AsDouble().value_or(fallback);
}

std::string ClassObject::GetString(std::string_view member, std::string_view fallback) const {
    const std::string* s = Get(member).AsString();
    return s ? *s : std::string(fallback);
}

const ClassObject* ClassObject::GetObject(std::string_view member) const {
    return Get(member).AsObject();
}

const Array* ClassObject::GetArray(std::string_view member) const {
    return Get(member).AsArray();
}

// ---- Builders ------------------------------------------------------------------------------

ClassBuilder::ClassBuilder(std::string className, std::string library)
    : layout_(std::make_shared<ClassLayout>()) {
    layout_->name = std::move(className);
    layout_->libraryName = ShareLibrary(std::move(library));
}

ClassBuilder& ClassBuilder::Member(std::string name, TypeInfo type, Value value) {
    if (!TypeAccepts(type, value.kind())) {
        throw std::invalid_argument("nrbf: member '" + name + "' of " + layout_->name +
                                    " is declared " + type.TypeName() + " but given a " +
                                    KindName(value.kind()));
    }
    layout_->members.push_back(MemberInfo{std::move(name), std::move(type)});
    values_.push_back(std::move(value));
    return *this;
}

ClassBuilder& ClassBuilder::Member(std::string name, Value value) {
    if (value.isNull()) {
        throw std::invalid_argument("nrbf: member '" + name + "' of " + layout_->name +
                                    " is null; give its declared type");
    }
    TypeInfo type = TypeOf(value);
    return Member(std::move(name), std::move(type), std::move(value));
}

ClassBuilder& ClassBuilder::Bool(std::string name, bool value) {
    return Member(std::move(name), TypeInfo::Primitive(PrimitiveType::Boolean), Value(value));
}

ClassBuilder& ClassBuilder::Int32(std::string name, int32_t value) {
    return Member(std::move(name), TypeInfo::Primitive(PrimitiveType::Int32), Value(value));
}

ClassBuilder& ClassBuilder::Int64(std::string name, int64_t value) {
    return Member(std::move(name), TypeInfo::Primitive(PrimitiveType::Int64), Value(value));
}

ClassBuilder& ClassBuilder::Single(std::string name, float value) {
    return Member(std::move(name), TypeInfo::Primitive(PrimitiveType::Single), Value(value));
}

ClassBuilder& ClassBuilder::Double(std::string name, double value) {
    return Member(std::move(name), TypeInfo::Primitive(PrimitiveType::Double), Value(value));
}

ClassBuilder& ClassBuilder::String(std::string name, std::optional<std::string_view> text) {
    return Member(std::move(name), TypeInfo::String(), text ? Value(std::string(*text)) : Value());
}

ClassBuilder& ClassBuilder::ValueType(bool valueType) {
    valueType_ = valueType;
    return *this;
}

std::shared_ptr<const ClassObject> ClassBuilder::BuildObject() {
    auto object = std::make_shared<ClassObject>();
    object->layout = std::move(layout_);
    object->values = std::move(values_);
    object->valueType = valueType_;
    // The builder starts over with an empty layout of the same class.
    layout_ = std::make_shared<ClassLayout>();
    layout_->name = object->layout->name;
    layout_->libraryName = object->layout->libraryName;
    values_.clear();
    return object;
}

Value MakeEnum(std::string typeName, std::string library, int32_t value) {
    return ClassBuilder(std::move(typeName), std::move(library))
        .Int32("value__", value)
        .ValueType()
        .Build();
}

std::optional<int64_t> EnumValue(const Value& value) {
    if (const ClassObject* object = value.AsObject()) {
        const Value* inner = object->Find("value__");
        return inner ? inner->AsInt64() : std::nullopt;
    }
    return value.AsInt64();
}

Value MakeArray(TypeInfo elementType, std::vector<Value> elements) {
    const auto count = static_cast<int32_t>(elements.size());
    return MakeArray(std::move(elementType), {count}, std::move(elements));
}

Value MakeArray(TypeInfo elementType, std::vector<int32_t> lengths, std::vector<Value> elements) {
    if (lengths.empty()) throw std::invalid_argument("nrbf: an array needs at least one length");
    for (int32_t length : lengths) {
        if (length < 0) throw std::invalid_argument("nrbf: negative array length");
    }
    if (detail::ElementCount(lengths, elements.size()) != elements.size())
        throw std::invalid_argument("nrbf: array lengths do not match the element count");
    for (const Value& element : elements) {
        if (!TypeAccepts(elementType, element.kind())) {
            throw std::invalid_argument("nrbf: array of " + elementType.TypeName() + " given a " +
                                        KindName(element.kind()));
        }
    }
    auto array = std::make_shared<Array>();
    array->shape = lengths.size() == 1 ? ArrayShape::Single : ArrayShape::Rectangular;
    array->elementType = std::move(elementType);
    array->lengths = std::move(lengths);
    array->elements = std::move(elements);
    return Value(std::shared_ptr<const Array>(std::move(array)));
}

std::string ListTypeName(const TypeInfo& elementType) {
    std::string library = elementType.binaryType == BinaryType::Class ? elementType.library() : "";
    if (library.empty()) library = std::string(kSystemLibrary);
    return "System.Collections.Generic.List`1[[" + elementType.TypeName() + ", " + library + "]]";
}

Value MakeList(const TypeInfo& elementType, std::vector<Value> items, const ListOptions& options) {
    const std::size_t count = items.size();
    if (count > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw std::invalid_argument("nrbf: list too long");
    std::size_t capacity = 0;
    if (options.capacity) {
        if (*options.capacity < 0 || static_cast<std::size_t>(*options.capacity) < count)
            throw std::invalid_argument("nrbf: list capacity below its item count");
        capacity = static_cast<std::size_t>(*options.capacity);
    } else if (count > 0) {
        // Growth by Add: 4 on the first item, then doubling.
        capacity = 4;
        while (capacity < count)
            capacity *= 2;
    }
    const int32_t version = options.version.value_or(static_cast<int32_t>(count));

    // Spare capacity holds the element type's default: null, or zero for primitives.
    Value spare;
    if (elementType.binaryType == BinaryType::Primitive) {
        switch (elementType.primitive) {
            case PrimitiveType::Boolean:
                spare = Value(false);
                break;
            case PrimitiveType::Byte:
                spare = Value(uint8_t{0});
                break;
            case PrimitiveType::SByte:
                spare = Value(int8_t{0});
                break;
            case PrimitiveType::Char:
                spare = Value(Char{});
                break;
            case PrimitiveType::Int16:
                spare = Value(int16_t{0});
                break;
            case PrimitiveType::UInt16:
                spare = Value(uint16_t{0});
                break;
            case PrimitiveType::Int32:
                spare = Value(int32_t{0});
                break;
            case PrimitiveType::UInt32:
                spare = Value(uint32_t{0});
                break;
            case PrimitiveType::Int64:
                spare = Value(int64_t{0});
                break;
            case PrimitiveType::UInt64:
                spare = Value(uint64_t{0});
                break;
            case PrimitiveType::Single:
                spare = Value(0.0f);
                break;
            case PrimitiveType::Double:
                spare = Value(0.0);
                break;
            case PrimitiveType::Decimal:
                spare = Value(Decimal{"0"});
                break;
            case PrimitiveType::DateTime:
                spare = Value(DateTime{});
                break;
            case PrimitiveType::TimeSpan:
                spare = Value(TimeSpan{});
                break;
            default:
                throw std::invalid_argument("nrbf: no list of this primitive type");
        }
    } else if (elementType.binaryType != BinaryType::Class &&
               elementType.binaryType != BinaryType::SystemClass &&
               elementType.binaryType != BinaryType::String &&
               elementType.binaryType != BinaryType::Object) {
        throw std::invalid_argument("nrbf: lists of arrays are not supported");
    }
    items.resize(capacity, spare);

    // `_items` is declared as the element type's array type (Class "StageData[]" for a class).
    Value itemsArray = MakeArray(elementType, std::move(items));
    TypeInfo itemsType = TypeOf(itemsArray);
    return ClassBuilder(ListTypeName(elementType), "")
        .Member("_items", std::move(itemsType), std::move(itemsArray))
        .Int32("_size", static_cast<int32_t>(count))
        .Int32("_version", version)
        .Build();
}

std::optional<std::span<const Value>> ListItems(const Value& value) {
    if (const Array* array = value.AsArray()) {
        if (array->rank() != 1) return std::nullopt;
        return std::span<const Value>(array->elements);
    }
    const ClassObject* list = value.AsObject();
    if (!list) return std::nullopt;
    const Array* items = list->GetArray("_items");
    const std::optional<int32_t> size = list->Get("_size").AsInt32();
    if (!size || *size < 0) return std::nullopt;
    if (!items) {
        if (*size == 0) return std::span<const Value>();
        return std::nullopt;
    }
    if (items->rank() != 1 || static_cast<std::size_t>(*size) > items->elements.size())
        return std::nullopt;
    return std::span<const Value>(items->elements.data(), static_cast<std::size_t>(*size));
}

}  // namespace engine::nrbf
