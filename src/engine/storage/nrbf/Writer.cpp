// MS-NRBF writer: breadth-first walk of the value tree assigning ids and emitting records as .NET
// does.
#include "engine/storage/nrbf/Writer.h"

#include <array>
#include <bit>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/storage/nrbf/ByteWriter.h"
#include "engine/storage/nrbf/LookupTables.h"
#include "engine/storage/nrbf/Records.h"

namespace engine::nrbf {
namespace {

using detail::Code;
using detail::Record;

class Emitter {
  public:
    explicit Emitter(const WriteOptions& options) : options_(options), out_(4096), texts_(64) {}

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
        queue_.push_back(Pending{&root, rootId});
        while (!queue_.empty()) {
            const Pending next = queue_.front();
            queue_.pop_front();
            if (const std::string* text = next.value->AsString()) {
                U8(Code(Record::BinaryObjectString));
                I32(next.id);
                Lps(*text);
            } else if (const ClassObject* object = next.value->AsObject()) {
                WriteClass(*object, next.id);
            } else {
                WriteArray(*next.value->AsArray(), next.id);
            }
        }
        U8(Code(Record::MessageEnd));
        return out_.Take();
    }

  private:
    // A node met in a slot and written later; the tree is not changed while it is written, so
    // the slot's address stays valid.
    struct Pending {
        const Value* value;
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

    void U8(uint8_t b) { out_.U8(b); }
    void Raw(uint64_t v, int bytes) { out_.Number(v, bytes); }
    void I32(int32_t v) { out_.I32(v); }
    void Lps(const std::string& text) {
        if (text.size() > 0x7FFFFFFFu) Fail("string longer than 2^31-1 bytes");
        out_.Lps(text);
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
        const ValueKind kind = v.kind();
        switch (kind) {
            case ValueKind::Boolean:
            case ValueKind::Byte:
            case ValueKind::SByte:
            case ValueKind::Int16:
            case ValueKind::UInt16:
            case ValueKind::Int32:
            case ValueKind::UInt32:
            case ValueKind::Single:
            case ValueKind::Int64:
            case ValueKind::UInt64:
            case ValueKind::Double:
            case ValueKind::DateTime:
            case ValueKind::TimeSpan:
                Raw(v.PrimitiveBits(), Width(kind));
                break;
            case ValueKind::Char:
                Utf8(*v.AsChar());
                break;
            case ValueKind::Decimal:
                Lps(*v.AsDecimal());
                break;
            default:
                Fail(std::string("a ") + KindName(kind) + " is not a primitive");
        }
    }

    // Bytes of a fixed-width primitive in the stream.
    static int Width(ValueKind kind) {
        switch (kind) {
            case ValueKind::Boolean:
            case ValueKind::Byte:
            case ValueKind::SByte:
                return 1;
            case ValueKind::Int16:
            case ValueKind::UInt16:
                return 2;
            case ValueKind::Int32:
            case ValueKind::UInt32:
            case ValueKind::Single:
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
        const int32_t known = ids_.FindOrAdd(node, counter_);
        previousId_ = known != 0 ? known : counter_;
        return Id{previousId_, known == 0};
    }

    int32_t LibraryId(const std::string& library) {
        // Nearly every look-up asks for the game's one library again, usually the very same
        // string of the tree (layouts share it), so its address is checked before its text.
        if (lastLibraryId_ != 0 && (&library == lastLibraryText_ || library == lastLibrary_)) {
            lastLibraryText_ = &library;
            return lastLibraryId_;
        }
        auto it = libraries_.find(library);
        if (it != libraries_.end()) {
            lastLibrary_ = library;
            lastLibraryText_ = &library;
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

    // The classes written last (a stage and its enum alternate), checked before the tables:
    // records built one by one each have their own, equal layout, and comparing it with a recent
    // one is cheaper than building its key.
    std::optional<int32_t> RecentMetadata(const ClassLayout& layout) const {
        for (const RecentLayout& r : recent_)
            if (r.layout == &layout) return r.metadataId;
        for (const RecentLayout& r : recent_)
            if (r.layout && SameLayout(*r.layout, layout)) return r.metadataId;
        return std::nullopt;
    }
    void Remember(const ClassLayout& layout, int32_t metadataId) {
        for (const RecentLayout& r : recent_)
            if (r.layout == &layout) return;
        recent_[nextRecent_] = RecentLayout{&layout, metadataId};
        nextRecent_ = (nextRecent_ + 1) % recent_.size();
    }

    static bool SameLayout(const ClassLayout& a, const ClassLayout& b) {
        if (a.name != b.name || a.library() != b.library() || a.members.size() != b.members.size())
            return false;
        for (std::size_t i = 0; i < a.members.size(); ++i) {
            const MemberInfo& x = a.members[i];
            const MemberInfo& y = b.members[i];
            if (x.name != y.name || x.type.binaryType != y.type.binaryType ||
                x.type.primitive != y.type.primitive || x.type.className != y.type.className ||
                x.type.library() != y.type.library())
                return false;
        }
        return true;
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
        std::optional<int32_t> metadataId = RecentMetadata(layout);
        if (!metadataId) {
            if (auto cached = layoutIds_.find(&layout); cached != layoutIds_.end()) {
                metadataId = cached->second;
            } else {
                auto [it, inserted] = metadataByKey_.try_emplace(LayoutKey(layout), id);
                layoutIds_.emplace(&layout, it->second);
                if (!inserted) metadataId = it->second;
            }
        }
        Remember(layout, metadataId ? *metadataId : id);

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
        if (node == lastText_) {
            node = lastTextFirst_;  // the same instance again (a stage's id that is its name)
        } else if (options_.shareEqualStrings) {
            lastText_ = node;
            // The texts live in the tree for the whole write, so the table keeps views of them.
            const int32_t first =
                texts_.FindOrAdd(*v.AsString(), static_cast<int32_t>(textNodes_.size() + 1));
            if (first == 0) {
                textNodes_.push_back(node);
            } else {
                node = textNodes_[static_cast<std::size_t>(first - 1)];
            }
            lastTextFirst_ = node;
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
        if (id.isNew) queue_.push_back(Pending{&v, id.id});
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
    ByteWriter out_;
    int32_t counter_ = 0;
    const void* previous_ = nullptr;
    int32_t previousId_ = 0;
    std::size_t depth_ = 0;
    NodeIds ids_;
    std::unordered_map<std::string, int32_t> libraries_;
    std::string lastLibrary_;
    const std::string* lastLibraryText_ = nullptr;  // a string of the tree holding lastLibrary_
    int32_t lastLibraryId_ = 0;
    struct RecentLayout {
        const ClassLayout* layout = nullptr;
        int32_t metadataId = 0;
    };
    std::array<RecentLayout, 4> recent_{};
    std::size_t nextRecent_ = 0;
    std::unordered_map<const ClassLayout*, int32_t> layoutIds_;
    std::unordered_map<std::string, int32_t> metadataByKey_;
    TextIds texts_;                        // text -> 1 + its index in textNodes_
    std::vector<const void*> textNodes_;   // the first string node of each text
    const void* lastText_ = nullptr;       // the string node written last when sharing texts
    const void* lastTextFirst_ = nullptr;  // and the first node of its text
    std::deque<Pending> queue_;
};

}  // namespace

std::vector<uint8_t> Write(const Value& root, const WriteOptions& options) {
    Emitter emitter(options);
    return emitter.Run(root);
}

}  // namespace engine::nrbf
