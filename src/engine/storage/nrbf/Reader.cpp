// MS-NRBF reader: records to Value tree, then references resolved and checked for cycles.
#include "engine/storage/nrbf/Reader.h"
#include "engine/core/BitCast.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "engine/storage/nrbf/Records.h"

namespace engine::nrbf {
namespace detail {

namespace {
std::string Hex(uint8_t b) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02X", b);
    return buffer;
}
}  // namespace

class Parser {
  public:
    Parser(std::span<const uint8_t> data, const ReadLimits& limits) : data_(data), limits_(limits) {
        // Kept far below the type's maximum so that "budget + 1" never wraps.
        constexpr std::size_t kCeiling = std::numeric_limits<std::size_t>::max() / 4;
        const std::size_t perByte = std::min(limits.nullRunsPerByte, kCeiling);
        const std::size_t fromSize =
            perByte == 0 || data.size() <= kCeiling / perByte ? perByte * data.size() : kCeiling;
        nullBudget_ = std::min(kCeiling, std::min(limits.nullRunSlack, kCeiling) + fromSize);
    }

    Document Run() {
        Document doc;
        if (data_.empty()) Fail(0, "empty stream");
        if (data_[0] != Code(Record::SerializationHeader))
            Fail(0, "not an MS-NRBF stream: first record " + Hex(data_[0]) + " is not a header");
        pos_ = 1;
        doc.rootId = I32("header root id");
        doc.headerId = I32("header id");
        const std::size_t versionAt = pos_;
        const int32_t major = I32("header major version");
        const int32_t minor = I32("header minor version");
        if (major != 1 || minor != 0) {
            Fail(versionAt, "unsupported format version " + std::to_string(major) + "." +
                                std::to_string(minor));
        }
        for (bool done = false; !done;) {
            const std::size_t at = pos_;
            const uint8_t code = U8("record type");
            switch (static_cast<Record>(code)) {
                case Record::MessageEnd:
                    done = true;
                    break;
                case Record::BinaryLibrary:
                    ReadLibrary(at);
                    break;
                case Record::ClassWithId:
                case Record::SystemClassWithMembers:
                case Record::ClassWithMembers:
                case Record::SystemClassWithMembersAndTypes:
                case Record::ClassWithMembersAndTypes:
                    ReadClass(static_cast<Record>(code), at, false);
                    break;
                case Record::BinaryObjectString:
                    ReadString(at);
                    break;
                case Record::BinaryArray:
                case Record::ArraySinglePrimitive:
                case Record::ArraySingleObject:
                case Record::ArraySingleString:
                    ReadArray(static_cast<Record>(code), at);
                    break;
                case Record::SerializationHeader:
                    Fail(at, "second serialization header");
                case Record::MemberPrimitiveTyped:
                case Record::MemberReference:
                case Record::ObjectNull:
                case Record::ObjectNullMultiple256:
                case Record::ObjectNullMultiple:
                    Fail(at, "member record " + Hex(code) + " outside an object or array");
                case Record::MethodCall:
                case Record::MethodReturn:
                    Fail(at, "remoting method records are not supported");
                default:
                    Fail(at, "unknown record type " + Hex(code));
            }
        }
        doc.endOffset = pos_;
        Resolve();
        const Entry* root = FindEntry(doc.rootId);
        if (!root)
            Fail(1, "root object id " + std::to_string(doc.rootId) + " is not in the stream");
        if (root->inlineRecord) Fail(root->offset, "root object is an inline value record");
        doc.root = root->value;
        return doc;
    }

  private:
    static constexpr uint32_t kNoNode = std::numeric_limits<uint32_t>::max();
    static constexpr uint32_t kNoEntry = std::numeric_limits<uint32_t>::max();

    // Every record with an id: objects, arrays, strings, and inline value records (which may not
    // be referenced but whose ids must still be unique).
    struct Entry {
        int32_t id = 0;
        uint32_t node = kNoNode;  // index in nodes_, none for strings
        bool inlineRecord = false;
        std::size_t offset = 0;
        Value value;
    };

    // An object or array whose slots may hold references to resolve.
    struct Node {
        ClassObject* object = nullptr;
        Array* array = nullptr;
        int32_t id = 0;
        std::size_t offset = 0;
    };

    // A slot that leads to another node: a reference (child kUnresolved until the walk looks
    // its target up) or an object nested inline (child is its node).
    struct Edge {
        uint32_t node;
        uint32_t slot;
        uint32_t child;
    };
    static constexpr uint32_t kUnresolved = std::numeric_limits<uint32_t>::max() - 1;

    // One member or array slot: a value, or a run of nulls (arrays only).
    struct Slot {
        Value value;
        uint32_t nulls = 0;
    };

    // ---- bytes ----

    [[noreturn]] void Fail(std::size_t at, const std::string& message) const {
        throw FormatError("nrbf: " + message, at);
    }

    std::size_t Remaining() const { return data_.size() - pos_; }

    void Need(std::size_t n, const char* what) const {
        if (Remaining() < n) {
            Fail(pos_, std::string("stream truncated: ") + what + " needs " + std::to_string(n) +
                           " bytes, " + std::to_string(Remaining()) + " left");
        }
    }

    uint64_t Bytes(std::size_t n, const char* what) {
        Need(n, what);
        uint64_t v = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, data_.data() + pos_, n);
        } else {
            for (std::size_t i = 0; i < n; ++i)
                v |= uint64_t{data_[pos_ + i]} << (8 * i);
        }
        pos_ += n;
        return v;
    }

    uint8_t U8(const char* what) { return static_cast<uint8_t>(Bytes(1, what)); }
    int32_t I32(const char* what) {
        return static_cast<int32_t>(static_cast<uint32_t>(Bytes(4, what)));
    }

    int32_t Length(const char* what) {
        const std::size_t at = pos_;
        const int32_t v = I32(what);
        if (v < 0) Fail(at, std::string("negative ") + what + " " + std::to_string(v));
        return v;
    }

    // LengthPrefixedString: a 7-bit-group length of 1 to 5 bytes, then that many UTF-8 bytes.
    std::string Lps(const char* what) {
        const std::size_t at = pos_;
        uint32_t length = 0;
        for (int i = 0;; ++i) {
            const uint8_t b = U8(what);
            if (i == 4 && (b & 0xF8) != 0) Fail(at, std::string("bad length prefix of ") + what);
            length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        if (length > limits_.maxStringBytes) {
            Fail(at, std::string(what) + " of " + std::to_string(length) +
                         " bytes exceeds the limit of " + std::to_string(limits_.maxStringBytes));
        }
        Need(length, what);
        std::string text(reinterpret_cast<const char*>(data_.data() + pos_), length);
        pos_ += length;
        return text;
    }

    PrimitiveType PrimitiveCode(const char* what) {
        const std::size_t at = pos_;
        const uint8_t code = U8(what);
        if (!IsValuePrimitive(code))
            Fail(at, "invalid primitive type " + std::to_string(code) + " in " + what);
        return static_cast<PrimitiveType>(code);
    }

    // A char as .NET writes it: one code point in UTF-8, shortest form, no surrogates.
    Value ReadChar() {
        const std::size_t at = pos_;
        const uint8_t lead = U8("Char");
        if (lead < 0x80) return Value(Char{lead});
        int extra = 0;
        char32_t cp = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            Fail(at, "invalid UTF-8 in Char");
        }
        for (int i = 0; i < extra; ++i) {
            const uint8_t b = U8("Char");
            if ((b & 0xC0) != 0x80) Fail(at, "invalid UTF-8 in Char");
            cp = (cp << 6) | (b & 0x3F);
        }
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            Fail(at, "invalid UTF-8 in Char");
        return Value(Char{cp});
    }

    // The common fixed-width primitives are stored without building a temporary Value.
    void ReadPrimitiveInto(Value& out, PrimitiveType type) {
        switch (type) {
            case PrimitiveType::Boolean:
                out.v_ = U8("Boolean") != 0;
                return;
            case PrimitiveType::Int32:
                out.v_ = I32("Int32");
                return;
            case PrimitiveType::Single:
                out.v_ = BitCast<float>(static_cast<uint32_t>(Bytes(4, "Single")));
                return;
            default:
                out = ReadPrimitive(type);
        }
    }

    Value ReadPrimitive(PrimitiveType type) {
        switch (type) {
            case PrimitiveType::Boolean:
                return Value(U8("Boolean") != 0);
            case PrimitiveType::Byte:
                return Value(U8("Byte"));
            case PrimitiveType::SByte:
                return Value(static_cast<int8_t>(U8("SByte")));
            case PrimitiveType::Char:
                return ReadChar();
            case PrimitiveType::Int16:
                return Value(static_cast<int16_t>(static_cast<uint16_t>(Bytes(2, "Int16"))));
            case PrimitiveType::UInt16:
                return Value(static_cast<uint16_t>(Bytes(2, "UInt16")));
            case PrimitiveType::Int32:
                return Value(I32("Int32"));
            case PrimitiveType::UInt32:
                return Value(static_cast<uint32_t>(Bytes(4, "UInt32")));
            case PrimitiveType::Int64:
                return Value(static_cast<int64_t>(Bytes(8, "Int64")));
            case PrimitiveType::UInt64:
                return Value(Bytes(8, "UInt64"));
            case PrimitiveType::Single:
                return Value(BitCast<float>(static_cast<uint32_t>(Bytes(4, "Single"))));
            case PrimitiveType::Double:
                return Value(BitCast<double>(Bytes(8, "Double")));
            case PrimitiveType::Decimal:
                return Value(Decimal{Lps("Decimal")});
            case PrimitiveType::DateTime:
                return Value(DateTime{Bytes(8, "DateTime")});
            case PrimitiveType::TimeSpan:
                return Value(TimeSpan{static_cast<int64_t>(Bytes(8, "TimeSpan"))});
            default:
                Fail(pos_, "invalid primitive type " + std::to_string(static_cast<int>(type)));
        }
    }

    // ---- tables ----

    void Register(int32_t id, uint32_t node, bool inlineRecord, std::size_t at, Value value) {
        entries_.push_back(Entry{id, node, inlineRecord, at, std::move(value)});
    }

    uint32_t AddNode(ClassObject* object, Array* array, int32_t id, std::size_t at) {
        const auto index = static_cast<uint32_t>(nodes_.size());
        nodes_.push_back(Node{object, array, id, at});
        // Only objects nested inline are met again as values rather than by id.
        return index;
    }

    // Index in entries_ of the record with this id, or kNoEntry; valid once Resolve has sorted.
    uint32_t FindEntryIndex(int32_t id) const {
        if (!direct_.empty()) {
            const int64_t slot = int64_t{id} - directBase_;
            return slot >= 0 && slot < static_cast<int64_t>(direct_.size())
                       ? direct_[static_cast<std::size_t>(slot)]
                       : kNoEntry;
        }
        auto it = std::lower_bound(byId_.begin(), byId_.end(), id,
                                   [](const IdIndex& e, int32_t key) { return e.id < key; });
        return it != byId_.end() && it->id == id ? it->index : kNoEntry;
    }
    const Entry* FindEntry(int32_t id) const {
        const uint32_t i = FindEntryIndex(id);
        return i == kNoEntry ? nullptr : &entries_[i];
    }

    void ReadLibrary(std::size_t at) {
        const int32_t id = I32("library id");
        auto name = std::make_shared<const std::string>(Lps("library name"));
        if (!libraries_.emplace(id, std::move(name)).second)
            Fail(at, "library id " + std::to_string(id) + " defined twice");
    }

    std::shared_ptr<const std::string> Library(std::size_t at, int32_t id) const {
        auto it = libraries_.find(id);
        if (it == libraries_.end()) Fail(at, "unknown library id " + std::to_string(id));
        return it->second;
    }

    // The AdditionalInfo a binary type carries.
    void ReadAdditionalInfo(TypeInfo& type) {
        switch (type.binaryType) {
            case BinaryType::Primitive:
                type.primitive = PrimitiveCode("member type");
                break;
            case BinaryType::PrimitiveArray:
                type.primitive = PrimitiveCode("array member type");
                break;
            case BinaryType::SystemClass:
                type.className = Lps("class type name");
                break;
            case BinaryType::Class: {
                type.className = Lps("class type name");
                const std::size_t at = pos_;
                type.libraryName = Library(at, I32("class type library id"));
                // A library without a name cannot be told from the system library.
                if (type.library().empty()) type = TypeInfo::SystemClass(std::move(type.className));
                break;
            }
            default:
                break;
        }
    }

    BinaryType BinaryTypeCode() {
        const std::size_t at = pos_;
        const uint8_t code = U8("binary type");
        if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray))
            Fail(at, "unknown binary type " + std::to_string(code));
        return static_cast<BinaryType>(code);
    }

    // ClassInfo: object id, class name, member count and names.
    std::shared_ptr<ClassLayout> ReadClassInfo(int32_t& id) {
        id = I32("object id");
        auto layout = std::make_shared<ClassLayout>();
        layout->name = Lps("class name");
        const std::size_t at = pos_;
        const int32_t count = Length("member count");
        if (static_cast<std::size_t>(count) > limits_.maxMembers) {
            Fail(at, "member count " + std::to_string(count) + " exceeds the limit of " +
                         std::to_string(limits_.maxMembers));
        }
        // Each name takes at least one byte.
        if (static_cast<std::size_t>(count) > Remaining())
            Fail(at, "member count " + std::to_string(count) + " exceeds the bytes left");
        layout->members.reserve(static_cast<std::size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            layout->members.push_back(MemberInfo{Lps("member name"), TypeInfo::Object()});
        }
        return layout;
    }

    void ReadMemberTypes(ClassLayout& layout) {
        Need(layout.members.size(), "member types");
        for (MemberInfo& member : layout.members)
            member.type.binaryType = BinaryTypeCode();
        for (MemberInfo& member : layout.members)
            ReadAdditionalInfo(member.type);
    }

    // ---- records ----

    Value ReadString(std::size_t at) {
        const int32_t id = I32("string id");
        Value value(std::make_shared<const std::string>(Lps("string")));
        Register(id, kNoNode, false, at, value);
        return value;
    }

    Value ReadClass(Record code, std::size_t at, bool nested) {
        int32_t id = 0;
        std::shared_ptr<const ClassLayout> layout;
        if (code == Record::ClassWithId) {
            id = I32("object id");
            const std::size_t metaAt = pos_;
            const int32_t metadataId = I32("metadata id");
            auto it = metadata_.find(metadataId);
            if (it == metadata_.end()) {
                Fail(metaAt, "ClassWithId refers to unknown class metadata id " +
                                 std::to_string(metadataId));
            }
            layout = it->second;
        } else {
            std::shared_ptr<ClassLayout> info = ReadClassInfo(id);
            if (code == Record::SystemClassWithMembersAndTypes ||
                code == Record::ClassWithMembersAndTypes) {
                ReadMemberTypes(*info);
            }
            if (code == Record::ClassWithMembers || code == Record::ClassWithMembersAndTypes) {
                const std::size_t libAt = pos_;
                info->libraryName = Library(libAt, I32("library id"));
            }
            if (!metadata_.emplace(id, info).second)
                Fail(at, "class metadata id " + std::to_string(id) + " defined twice");
            layout = std::move(info);
        }

        struct DepthGuard {
            std::size_t& depth;
            explicit DepthGuard(std::size_t& d) : depth(d) { ++depth; }
            ~DepthGuard() { --depth; }
        } guard(depth_);
        if (depth_ > limits_.maxDepth) {
            Fail(at, "records nested deeper than " + std::to_string(limits_.maxDepth));
        }

        auto object = std::make_shared<ClassObject>();
        object->layout = layout;
        object->valueType = nested;
        const uint32_t node = AddNode(object.get(), nullptr, id, at);
        Value value{std::shared_ptr<const ClassObject>(object)};
        Register(id, node, nested, at, value);

        object->values.reserve(std::min(layout->members.size(), Remaining()));
        for (const MemberInfo& member : layout->members) {
            if (member.type.binaryType == BinaryType::Primitive) {
                // Most members are numbers: read them straight into their slot.
                ReadPrimitiveInto(object->values.emplace_back(), member.type.primitive);
            } else {
                const auto firstNode = static_cast<uint32_t>(nodes_.size());
                object->values.push_back(ReadSlot(member.type, false).value);
                NoteEdge(node, object->values, firstNode);
            }
        }
        return value;
    }

    void ReadArray(Record code, std::size_t at) {
        const int32_t id = I32("array id");
        auto array = std::make_shared<Array>();
        if (code == Record::BinaryArray) {
            const std::size_t shapeAt = pos_;
            const uint8_t shape = U8("array type");
            if (shape > static_cast<uint8_t>(ArrayShape::RectangularOffset))
                Fail(shapeAt, "unknown binary array type " + std::to_string(shape));
            array->shape = static_cast<ArrayShape>(shape);
            const std::size_t rankAt = pos_;
            const int32_t rank = I32("array rank");
            if (rank < 1 || static_cast<std::size_t>(rank) > kMaxArrayRank)
                Fail(rankAt, "array rank " + std::to_string(rank) + " out of range");
            if (!IsRectangular(array->shape) && rank != 1)
                Fail(rankAt, "single and jagged arrays have rank 1, not " + std::to_string(rank));
            for (int32_t i = 0; i < rank; ++i)
                array->lengths.push_back(Length("array length"));
            if (IsOffsetShape(array->shape)) {
                for (int32_t i = 0; i < rank; ++i)
                    array->lowerBounds.push_back(I32("array lower bound"));
            }
            array->elementType.binaryType = BinaryTypeCode();
            ReadAdditionalInfo(array->elementType);
        } else {
            array->lengths.push_back(Length("array length"));
            if (code == Record::ArraySingleString) {
                array->elementType = TypeInfo::String();
            } else if (code == Record::ArraySinglePrimitive) {
                array->elementType = TypeInfo::Primitive(PrimitiveCode("array element type"));
            }
        }

        // The slots are checked before anything is allocated: primitives against the bytes they
        // need, other items against one byte each plus what null runs may still fill.
        const bool primitive = array->elementType.binaryType == BinaryType::Primitive;
        const std::size_t cap = primitive
                                    ? Remaining() / MinPrimitiveSize(array->elementType.primitive)
                                    : Remaining() + nullBudget_;
        const uint64_t slots = ElementCount(array->lengths, cap);
        if (slots > cap) {
            Fail(at, "array too large for the " + std::to_string(Remaining()) + " bytes left");
        }
        const auto count = static_cast<std::size_t>(slots);

        const uint32_t node = AddNode(nullptr, array.get(), id, at);
        Register(id, node, false, at, Value(std::shared_ptr<const Array>(array)));
        array->elements.reserve(count);
        if (primitive) {
            for (std::size_t i = 0; i < count; ++i)
                array->elements.push_back(ReadPrimitive(array->elementType.primitive));
            return;
        }
        while (array->elements.size() < count) {
            const std::size_t slotAt = pos_;
            const auto firstNode = static_cast<uint32_t>(nodes_.size());
            Slot slot = ReadSlot(array->elementType, true);
            const std::size_t left = count - array->elements.size();
            if (slot.nulls == 0) {
                array->elements.push_back(std::move(slot.value));
                NoteEdge(node, array->elements, firstNode);
            } else if (slot.nulls > left) {
                Fail(slotAt, "run of " + std::to_string(slot.nulls) +
                                 " nulls overruns the array (" + std::to_string(left) +
                                 " slots left)");
            } else if (slot.nulls > nullBudget_) {
                Fail(slotAt, "runs of nulls exceed the limit for a stream of " +
                                 std::to_string(data_.size()) + " bytes");
            } else {
                nullBudget_ -= slot.nulls;
                array->elements.resize(array->elements.size() + slot.nulls);
            }
        }
    }

    // One member value or array item of the declared type.
    Slot ReadSlot(const TypeInfo& type, bool inArray) {
        if (type.binaryType == BinaryType::Primitive) return Slot{ReadPrimitive(type.primitive)};
        for (;;) {
            const std::size_t at = pos_;
            const uint8_t code = U8("record type");
            switch (static_cast<Record>(code)) {
                case Record::BinaryLibrary:
                    ReadLibrary(at);
                    continue;
                case Record::BinaryObjectString:
                    if (!TypeAccepts(type, ValueKind::String)) Unexpected(at, "a string", type);
                    return Slot{ReadString(at)};
                case Record::MemberReference: {
                    const int32_t id = I32("reference id");
                    return Slot{Value(PendingRef{id, UINT32_MAX, at})};
                }
                case Record::ObjectNull:
                    return Slot{};
                case Record::ObjectNullMultiple256:
                case Record::ObjectNullMultiple: {
                    if (!inArray) Fail(at, "run of nulls outside an array");
                    const int32_t n = code == Code(Record::ObjectNullMultiple256)
                                          ? U8("null count")
                                          : I32("null count");
                    if (n <= 0) Fail(at, "run of " + std::to_string(n) + " nulls");
                    return Slot{Value(), static_cast<uint32_t>(n)};
                }
                case Record::MemberPrimitiveTyped: {
                    if (type.binaryType != BinaryType::Object)
                        Unexpected(at, "a typed primitive", type);
                    return Slot{ReadPrimitive(PrimitiveCode("typed primitive"))};
                }
                case Record::ClassWithId:
                case Record::SystemClassWithMembers:
                case Record::ClassWithMembers:
                case Record::SystemClassWithMembersAndTypes:
                case Record::ClassWithMembersAndTypes:
                    if (!TypeAccepts(type, ValueKind::Object)) Unexpected(at, "an object", type);
                    return Slot{ReadClass(static_cast<Record>(code), at, true)};
                case Record::BinaryArray:
                case Record::ArraySinglePrimitive:
                case Record::ArraySingleObject:
                case Record::ArraySingleString:
                    Fail(at, "array record inside an object (arrays are referenced, not nested)");
                case Record::MessageEnd:
                    Fail(at, "stream ends inside an object");
                case Record::SerializationHeader:
                    Fail(at, "serialization header inside an object");
                default:
                    Fail(at, "unknown record type " + Hex(code));
            }
        }
    }

    [[noreturn]] void Unexpected(std::size_t at, const char* what, const TypeInfo& type) const {
        Fail(at, std::string(what) + " where a value of type " + type.TypeName() + " belongs");
    }

    // ---- references ----

    std::vector<Value>& Slots(const Node& n) {
        return n.object ? n.object->values : n.array->elements;
    }

    const TypeInfo& SlotType(const Node& n, std::size_t i) const {
        return n.object ? n.object->layout->members[i].type : n.array->elementType;
    }

    // The slot just added to a node's values, when it leads to another node: a reference, or an
    // object nested inline, which is the first node added while the slot was read.
    void NoteEdge(uint32_t node, const std::vector<Value>& slots, uint32_t firstNodeOfSlot) {
        const Value& v = slots.back();
        const auto slot = static_cast<uint32_t>(slots.size() - 1);
        if (v.pending()) {
            edges_.push_back(Edge{node, slot, kUnresolved});
        } else if (v.AsObject()) {
            edges_.push_back(Edge{node, slot, firstNodeOfSlot});
        }
    }

    // The node an edge leads to (kNoNode for a string), checking its reference on the way.
    uint32_t ChildOf(const Edge& edge) {
        if (edge.child != kUnresolved) return edge.child;
        const Node& n = nodes_[edge.node];
        Value& v = Slots(n)[edge.slot];
        if (PendingRef* ref = std::get_if<PendingRef>(&v.v_)) {
            ref->entry = FindEntryIndex(ref->id);
            if (ref->entry == kNoEntry)
                Fail(ref->offset, "reference to missing object id " + std::to_string(ref->id));
            const Entry* target = &entries_[ref->entry];
            if (target->inlineRecord) {
                Fail(ref->offset, "reference to id " + std::to_string(ref->id) +
                                      ", a value record written inline");
            }
            const TypeInfo& type = SlotType(n, edge.slot);
            if (!TypeAccepts(type, target->value.kind())) {
                Fail(ref->offset, "reference to id " + std::to_string(ref->id) + " (" +
                                      KindName(target->value.kind()) + ") where a value of type " +
                                      type.TypeName() + " belongs");
            }
            return target->node;
        }
        return kNoNode;
    }

    // Entries are registered in stream order, so the index breaks ties by offset.
    void SortIds() {
        byId_.reserve(entries_.size());
        for (std::size_t i = 0; i < entries_.size(); ++i)
            byId_.push_back(IdIndex{entries_[i].id, static_cast<uint32_t>(i)});
        std::sort(byId_.begin(), byId_.end(), [](const IdIndex& a, const IdIndex& b) {
            return a.id != b.id ? a.id < b.id : a.index < b.index;
        });
        for (std::size_t i = 1; i < byId_.size(); ++i) {
            if (byId_[i].id == byId_[i - 1].id) {
                const Entry& later = entries_[byId_[i].index];
                Fail(later.offset, "object id " + std::to_string(later.id) + " defined twice");
            }
        }
    }

    void Resolve() {
        // Ids are opaque and may come in any order. Writers number records 1, 2, 3... (inline
        // records negated), so a table indexed by id is the usual case; its size is bounded by
        // the number of records. Any other choice of ids is sorted once instead: duplicate
        // detection and logarithmic look-ups that no choice of ids can slow down.
        if (!entries_.empty()) {
            int64_t low = entries_[0].id, high = entries_[0].id;
            for (const Entry& e : entries_) {
                low = std::min<int64_t>(low, e.id);
                high = std::max<int64_t>(high, e.id);
            }
            if (high - low < 4 * static_cast<int64_t>(entries_.size()) + 64) {
                directBase_ = low;
                direct_.assign(static_cast<std::size_t>(high - low + 1), kNoEntry);
                for (std::size_t i = 0; i < entries_.size(); ++i) {
                    uint32_t& slot = direct_[static_cast<std::size_t>(entries_[i].id - low)];
                    if (slot != kNoEntry) {
                        Fail(entries_[i].offset,
                             "object id " + std::to_string(entries_[i].id) + " defined twice");
                    }
                    slot = static_cast<uint32_t>(i);
                }
            }
        }
        if (direct_.empty()) SortIds();

        // Each node's edges in slot order: edges were noted in stream order, where a nested
        // object's own edges come between those of its parent, so they are grouped by node.
        std::vector<uint32_t> firstEdge(nodes_.size() + 1, 0);
        for (const Edge& e : edges_)
            ++firstEdge[e.node + 1];
        for (std::size_t i = 1; i < firstEdge.size(); ++i)
            firstEdge[i] += firstEdge[i - 1];
        std::vector<Edge> byNode(edges_.size());
        {
            std::vector<uint32_t> fill(firstEdge.begin(), firstEdge.end() - 1);
            for (const Edge& e : edges_)
                byNode[fill[e.node]++] = e;
        }

        // Depth-first walk over every node: a reference back into the current path is a cycle;
        // the longest chain below each node is its height, bounded by maxDepth.
        enum : uint8_t { kUnseen, kOnPath, kDone };
        std::vector<uint8_t> state(nodes_.size(), kUnseen);
        std::vector<uint32_t> height(nodes_.size(), 0);
        struct Frame {
            uint32_t node;
            std::size_t next;
            uint32_t maxChild;
        };
        std::vector<Frame> path;
        for (uint32_t start = 0; start < nodes_.size(); ++start) {
            if (state[start] != kUnseen) continue;
            state[start] = kOnPath;
            path.push_back(Frame{start, firstEdge[start], 0});
            while (!path.empty()) {
                const uint32_t current = path.back().node;
                const Node& n = nodes_[current];
                if (path.back().next == firstEdge[current + 1]) {
                    const uint32_t h = path.back().maxChild + 1;
                    if (h > limits_.maxDepth) {
                        Fail(n.offset, "object graph deeper than " +
                                           std::to_string(limits_.maxDepth) + " levels");
                    }
                    height[current] = h;
                    state[current] = kDone;
                    path.pop_back();
                    if (!path.empty()) path.back().maxChild = std::max(path.back().maxChild, h);
                    continue;
                }
                const uint32_t child = ChildOf(byNode[path.back().next++]);
                if (child == kNoNode) continue;
                if (state[child] == kOnPath) {
                    Fail(nodes_[child].offset,
                         "reference cycle through object id " + std::to_string(nodes_[child].id));
                }
                if (state[child] == kDone) {
                    path.back().maxChild = std::max(path.back().maxChild, height[child]);
                    continue;
                }
                if (path.size() >= limits_.maxDepth) {
                    Fail(nodes_[child].offset, "object graph deeper than " +
                                                   std::to_string(limits_.maxDepth) + " levels");
                }
                state[child] = kOnPath;
                path.push_back(Frame{child, firstEdge[child], 0});
            }
        }

        // Only now, with the graph known to be acyclic, do nodes start sharing each other.
        for (const Edge& e : edges_) {
            if (e.child != kUnresolved) continue;
            Value& v = Slots(nodes_[e.node])[e.slot];
            v = entries_[v.pending()->entry].value;
        }
    }

    std::span<const uint8_t> data_;
    ReadLimits limits_;
    std::size_t pos_ = 0;
    std::size_t depth_ = 0;
    std::size_t nullBudget_ = 0;
    std::map<int32_t, std::shared_ptr<const std::string>> libraries_;
    std::map<int32_t, std::shared_ptr<const ClassLayout>> metadata_;
    struct IdIndex {
        int32_t id;
        uint32_t index;  // in entries_
    };
    std::vector<Entry> entries_;    // in stream order
    std::vector<IdIndex> byId_;     // sorted by id once the stream is read, unless direct_ is used
    std::vector<uint32_t> direct_;  // entries_ index by id - directBase_, for compact ids
    int64_t directBase_ = 0;
    std::vector<Node> nodes_;
    std::vector<Edge> edges_;  // in stream order
};

}  // namespace detail

Document Read(std::span<const uint8_t> bytes, const ReadLimits& limits) {
    detail::Parser parser(bytes, limits);
    return parser.Run();
}

ReadResult TryRead(std::span<const uint8_t> bytes, const ReadLimits& limits) {
    ReadResult result;
    try {
        result.document = Read(bytes, limits);
    } catch (const FormatError& e) {
        result.error = e.what();
        result.errorOffset = e.offset();
    }
    return result;
}

}  // namespace engine::nrbf
