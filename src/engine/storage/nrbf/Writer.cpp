// MS-NRBF writer: breadth-first walk of the value tree assigning ids and emitting records as .NET
// does.
#include "engine/storage/nrbf/Writer.h"
#include "engine/core/BitCast.h"

#include <bit>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/storage/nrbf/Records.h"

namespace engine::nrbf {
namespace {

using detail::Code;
using detail::Record;

class Emitter {
  public:
    explicit Emitter(const WriteOptions& options) : options_(options) {}

    std::vector<uint8_t> Run(const Value& root) {
        const void* node = Identity(root);
        if (!node) {
            Fail(std::string("the root must be an object, an array or a string, not a ") +
                 KindName(root.kind()));
        }
        const int32_t rootId = LookUp(node, false).id;
        U8(Code(Record::SerializationHeader));
        I32(rootId);
        I32(-1);  // header id, as BinaryFormatter writes it
        I32(1);   // major version
        I32(0);   // minor version
        queue_.push_back(Pending{root, rootId});
        while (!queue_.empty()) {
            Pending next = std::move(queue_.front());
            queue_.pop_front();
            if (const std::string* text = next.value.AsString()) {
                U8(Code(Record::BinaryObjectString));
                I32(next.id);
                Lps(*text);
            } else if (const ClassObject* object = next.value.AsObject()) {
                WriteClass(*object, next.id);
            } else {
                WriteArray(*next.value.AsArray(), next.id);
            }
        }
        U8(Code(Record::MessageEnd));
        return std::move(out_);
    }

  private:
    struct Pending {
        Value value;
        int32_t id;
    };
    struct Id {
        int32_t id;
        bool isNew;
    };

    [[noreturn]] void Fail(const std::string& message) const {
        throw FormatError("nrbf: " + message, out_.size());
    }

    // ---- bytes ----

    void U8(uint8_t b) { out_.push_back(b); }
    void Raw(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { Raw(static_cast<uint32_t>(v), 4); }
    void Lps(const std::string& text) {
        if (text.size() > 0x7FFFFFFFu) Fail("string longer than 2^31-1 bytes");
        auto length = static_cast<uint32_t>(text.size());
        do {
            uint8_t b = length & 0x7F;
            length >>= 7;
            if (length != 0) b |= 0x80;
            U8(b);
        } while (length != 0);
        out_.insert(out_.end(), text.begin(), text.end());
    }

    void Utf8(char32_t cp) {
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) Fail("Char is not a Unicode scalar");
        if (cp < 0x80) {
            U8(static_cast<uint8_t>(cp));
        } else if (cp < 0x800) {
            U8(static_cast<uint8_t>(0xC0 | (cp >> 6)));
            U8(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            U8(static_cast<uint8_t>(0xE0 | (cp >> 12)));
            U8(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
            U8(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        } else {
            U8(static_cast<uint8_t>(0xF0 | (cp >> 18)));
            U8(static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
            U8(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
            U8(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        }
    }

    // The raw bytes of a primitive value (MemberPrimitiveUnTyped).
    void Primitive(const Value& v) {
        switch (v.kind()) {
            case ValueKind::Boolean:
                U8(*v.AsBool() ? 1 : 0);
                break;
            case ValueKind::Byte:
            case ValueKind::UInt16:
            case ValueKind::UInt32:
            case ValueKind::UInt64:
                Raw(*v.AsUInt64(), Width(v.kind()));
                break;
            case ValueKind::SByte:
            case ValueKind::Int16:
            case ValueKind::Int32:
            case ValueKind::Int64:
                Raw(static_cast<uint64_t>(*v.AsInt64()), Width(v.kind()));
                break;
            case ValueKind::Char:
                Utf8(*v.AsChar());
                break;
            case ValueKind::Single:
                Raw(BitCast<uint32_t>(*v.AsFloat()), 4);
                break;
            case ValueKind::Double:
                Raw(BitCast<uint64_t>(*v.AsDouble()), 8);
                break;
            case ValueKind::Decimal:
                Lps(*v.AsDecimal());
                break;
            case ValueKind::DateTime:
                Raw(v.AsDateTime()->raw, 8);
                break;
            case ValueKind::TimeSpan:
                Raw(static_cast<uint64_t>(v.AsTimeSpan()->ticks), 8);
                break;
            default:
                Fail(std::string("a ") + KindName(v.kind()) + " is not a primitive");
        }
    }

    static int Width(ValueKind kind) {
        switch (kind) {
            case ValueKind::Byte:
            case ValueKind::SByte:
                return 1;
            case ValueKind::Int16:
            case ValueKind::UInt16:
                return 2;
            case ValueKind::Int32:
            case ValueKind::UInt32:
                return 4;
            default:
                return 8;
        }
    }

    // ---- ids ----

    static const void* Identity(const Value& v) {
        if (const auto& s = v.stringNode()) return s.get();
        if (const auto& o = v.objectNode()) return o.get();
        if (const auto& a = v.arrayNode()) return a.get();
        return nullptr;
    }

    // One counter for everything; each look-up advances it except a repeat of the previous one.
    // Value types take the negated counter and are new every time (they are copies in .NET).
    Id LookUp(const void* node, bool valueType) {
        if (!valueType && node == previous_) return Id{previousId_, false};
        ++counter_;
        previous_ = node;
        if (valueType) {
            previousId_ = -counter_;
            return Id{previousId_, true};
        }
        auto [it, inserted] = ids_.try_emplace(node, counter_);
        previousId_ = it->second;
        return Id{it->second, inserted};
    }

    int32_t LibraryId(const std::string& library) {
        // Nearly every look-up asks for the game's one library again.
        if (lastLibraryId_ != 0 && library == lastLibrary_) return lastLibraryId_;
        auto it = libraries_.find(library);
        if (it != libraries_.end()) {
            lastLibrary_ = library;
            lastLibraryId_ = it->second;
            return it->second;
        }
        const int32_t id = ++counter_;
        previous_ = nullptr;
        libraries_.emplace(library, id);
        U8(Code(Record::BinaryLibrary));
        I32(id);
        Lps(library);
        return id;
    }

    void EnsureLibrary(const std::string& library) {
        if (!library.empty()) LibraryId(library);
    }

    // Class types with no library are written as system classes.
    static bool IsLibraryClass(const TypeInfo& type) {
        return type.binaryType == BinaryType::Class && !type.library().empty();
    }

    // ---- records ----

    void WriteTypeCode(const TypeInfo& type) {
        if (type.binaryType == BinaryType::Class && !IsLibraryClass(type)) {
            U8(static_cast<uint8_t>(BinaryType::SystemClass));
        } else {
            U8(static_cast<uint8_t>(type.binaryType));
        }
    }

    void WriteAdditionalInfo(const TypeInfo& type) {
        switch (type.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                if (!detail::IsValuePrimitive(static_cast<uint8_t>(type.primitive)))
                    Fail("invalid primitive type in a type description");
                U8(static_cast<uint8_t>(type.primitive));
                break;
            case BinaryType::SystemClass:
                Lps(type.className);
                break;
            case BinaryType::Class:
                Lps(type.className);
                if (IsLibraryClass(type)) I32(LibraryId(type.library()));
                break;
            default:
                break;
        }
    }

    // Metadata of classes already written in full, keyed by their description. Every part is
    // length-prefixed so that no two different layouts share a key, whatever bytes names hold.
    static void AppendKeyPart(std::string& key, std::string_view part) {
        const auto n = static_cast<uint32_t>(part.size());
        key.append(reinterpret_cast<const char*>(&n), sizeof n);
        key.append(part);
    }

    static std::string LayoutKey(const ClassLayout& layout) {
        std::string key;
        AppendKeyPart(key, layout.library());
        AppendKeyPart(key, layout.name);
        for (const MemberInfo& m : layout.members) {
            AppendKeyPart(key, m.name);
            key += static_cast<char>(m.type.binaryType);
            key += static_cast<char>(m.type.primitive);
            AppendKeyPart(key, m.type.className);
            AppendKeyPart(key, m.type.library());
        }
        return key;
    }

    void WriteClass(const ClassObject& object, int32_t id) {
        const ClassLayout& layout = *object.layout;
        if (object.values.size() != layout.members.size()) {
            Fail(layout.name + " has " + std::to_string(object.values.size()) + " values for " +
                 std::to_string(layout.members.size()) + " members");
        }
        // Libraries go before the record: its own, then those of its members' types.
        EnsureLibrary(layout.library());
        for (std::size_t i = 0; i < layout.members.size(); ++i) {
            const Value& v = object.values[i];
            if (const ClassObject* member = v.AsObject()) EnsureLibrary(member->library());
            if (const Array* array = v.AsArray()) {
                if (IsLibraryClass(array->elementType)) EnsureLibrary(array->elementType.library());
            }
            if (IsLibraryClass(layout.members[i].type))
                EnsureLibrary(layout.members[i].type.library());
        }

        // An earlier record of the same class and members lets this one be a ClassWithId.
        std::optional<int32_t> metadataId;
        if (auto cached = layoutIds_.find(&layout); cached != layoutIds_.end()) {
            metadataId = cached->second;
        } else {
            auto [it, inserted] = metadataByKey_.try_emplace(LayoutKey(layout), id);
            layoutIds_.emplace(&layout, it->second);
            if (!inserted) metadataId = it->second;
        }

        if (metadataId) {
            U8(Code(Record::ClassWithId));
            I32(id);
            I32(*metadataId);
        } else {
            const bool system = layout.isSystem();
            U8(Code(system ? Record::SystemClassWithMembersAndTypes
                           : Record::ClassWithMembersAndTypes));
            I32(id);
            Lps(layout.name);
            I32(static_cast<int32_t>(layout.members.size()));
            for (const MemberInfo& m : layout.members)
                Lps(m.name);
            for (const MemberInfo& m : layout.members)
                WriteTypeCode(m.type);
            for (const MemberInfo& m : layout.members)
                WriteAdditionalInfo(m.type);
            if (!system) I32(LibraryId(layout.library()));
        }

        for (std::size_t i = 0; i < layout.members.size(); ++i) {
            const MemberInfo& m = layout.members[i];
            const Value& v = object.values[i];
            if (!TypeAccepts(m.type, v.kind())) {
                Fail("member '" + m.name + "' of " + layout.name + " is declared " +
                     m.type.TypeName() + " but holds a " + KindName(v.kind()));
            }
            WriteSlot(m.type, v);
        }
    }

    void WriteSlot(const TypeInfo& type, const Value& v) {
        if (type.binaryType == BinaryType::Primitive) {
            Primitive(v);
            return;
        }
        switch (v.kind()) {
            case ValueKind::Null:
                U8(Code(Record::ObjectNull));
                return;
            case ValueKind::String:
                WriteString(v);
                return;
            case ValueKind::Object: {
                const ClassObject& object = *v.AsObject();
                if (object.valueType) {
                    if (depth_ >= options_.maxDepth) {
                        Fail("value records nested deeper than " +
                             std::to_string(options_.maxDepth));
                    }
                    ++depth_;
                    WriteClass(object, LookUp(&object, true).id);
                    --depth_;
                    return;
                }
                WriteReference(v);
                return;
            }
            case ValueKind::Array:
                WriteReference(v);
                return;
            default:
                // A primitive in an object-typed slot carries its type.
                U8(Code(Record::MemberPrimitiveTyped));
                U8(static_cast<uint8_t>(PrimitiveOf(v.kind())));
                Primitive(v);
                return;
        }
    }

    void WriteString(const Value& v) {
        const void* node = v.stringNode().get();
        if (options_.shareEqualStrings) {
            node = firstOfText_.try_emplace(*v.AsString(), node).first->second;
        }
        const Id id = LookUp(node, false);
        if (id.isNew) {
            U8(Code(Record::BinaryObjectString));
            I32(id.id);
            Lps(*v.AsString());
        } else {
            U8(Code(Record::MemberReference));
            I32(id.id);
        }
    }

    void WriteReference(const Value& v) {
        const Id id = LookUp(Identity(v), false);
        if (id.isNew) queue_.push_back(Pending{v, id.id});
        U8(Code(Record::MemberReference));
        I32(id.id);
    }

    void WriteNulls(std::size_t run) {
        if (run == 1) {
            U8(Code(Record::ObjectNull));
        } else if (run < 256) {
            U8(Code(Record::ObjectNullMultiple256));
            U8(static_cast<uint8_t>(run));
        } else {
            U8(Code(Record::ObjectNullMultiple));
            I32(static_cast<int32_t>(run));
        }
    }

    void WriteArray(const Array& array, int32_t id) {
        const std::size_t rank = array.lengths.size();
        const bool rectangular = detail::IsRectangular(array.shape);
        if (rank == 0 || rank > detail::kMaxArrayRank || (!rectangular && rank != 1))
            Fail("array of rank " + std::to_string(rank) + " cannot have this shape");
        if (detail::IsOffsetShape(array.shape) != !array.lowerBounds.empty() ||
            (!array.lowerBounds.empty() && array.lowerBounds.size() != rank))
            Fail("array lower bounds do not match its shape");
        for (int32_t length : array.lengths) {
            if (length < 0) Fail("negative array length");
        }
        if (detail::ElementCount(array.lengths, array.elements.size()) != array.elements.size())
            Fail("array lengths do not match its elements");

        const TypeInfo& type = array.elementType;
        if (IsLibraryClass(type)) EnsureLibrary(type.library());
        const bool single = array.shape == ArrayShape::Single;
        if (single && type.binaryType == BinaryType::Object) {
            U8(Code(Record::ArraySingleObject));
            I32(id);
            I32(array.lengths[0]);
        } else if (single && type.binaryType == BinaryType::String) {
            U8(Code(Record::ArraySingleString));
            I32(id);
            I32(array.lengths[0]);
        } else if (single && type.binaryType == BinaryType::Primitive) {
            U8(Code(Record::ArraySinglePrimitive));
            I32(id);
            I32(array.lengths[0]);
            WriteAdditionalInfo(type);
        } else {
            U8(Code(Record::BinaryArray));
            I32(id);
            U8(static_cast<uint8_t>(array.shape));
            I32(static_cast<int32_t>(rank));
            for (int32_t length : array.lengths)
                I32(length);
            for (int32_t bound : array.lowerBounds)
                I32(bound);
            WriteTypeCode(type);
            WriteAdditionalInfo(type);
        }

        for (const Value& element : array.elements) {
            if (!TypeAccepts(type, element.kind())) {
                Fail("array of " + type.TypeName() + " holds a " + KindName(element.kind()));
            }
        }
        if (type.binaryType == BinaryType::Primitive) {
            for (const Value& element : array.elements)
                Primitive(element);
            return;
        }
        std::size_t nulls = 0;
        for (const Value& element : array.elements) {
            if (element.isNull()) {
                ++nulls;
                continue;
            }
            if (nulls != 0) WriteNulls(nulls);
            nulls = 0;
            WriteSlot(type, element);
        }
        if (nulls != 0) WriteNulls(nulls);
    }

    WriteOptions options_;
    std::vector<uint8_t> out_;
    int32_t counter_ = 0;
    const void* previous_ = nullptr;
    int32_t previousId_ = 0;
    std::size_t depth_ = 0;
    std::unordered_map<const void*, int32_t> ids_;
    std::unordered_map<std::string, int32_t> libraries_;
    std::string lastLibrary_;
    int32_t lastLibraryId_ = 0;
    std::unordered_map<const ClassLayout*, int32_t> layoutIds_;
    std::unordered_map<std::string, int32_t> metadataByKey_;
    std::unordered_map<std::string, const void*> firstOfText_;
    std::deque<Pending> queue_;
};

}  // namespace

std::vector<uint8_t> Write(const Value& root, const WriteOptions& options) {
    Emitter emitter(options);
    return emitter.Run(root);
}

}  // namespace engine::nrbf
