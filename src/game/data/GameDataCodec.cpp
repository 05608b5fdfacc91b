// GameData <-> save bytes: written straight from the data, read straight for the usual shape and
// through the general MS-NRBF reader and its value tree otherwise, members matched by name.
#include "game/data/GameDataCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/BitCast.h"
#include "engine/storage/nrbf/ByteWriter.h"
#include "engine/storage/nrbf/Reader.h"
#include "engine/storage/nrbf/Records.h"
#include "engine/storage/nrbf/Value.h"

namespace nrbf = engine::nrbf;

namespace {

// --- writing -----------------------------------------------------------------------------------

using nrbf::detail::Code;
using nrbf::detail::Record;

constexpr std::uint8_t kPrimitive = 0, kString = 1, kSystemClass = 3, kClass = 4;
constexpr std::uint8_t kBoolean = static_cast<std::uint8_t>(nrbf::PrimitiveType::Boolean);
constexpr std::uint8_t kInt32 = static_cast<std::uint8_t>(nrbf::PrimitiveType::Int32);
constexpr std::uint8_t kSingle = static_cast<std::uint8_t>(nrbf::PrimitiveType::Single);

// The ids and records of .NET's binary formatter for a GameData graph, written straight from the
// data into one buffer. The walk is the general writer's: the root is id 1, objects are written
// in the order they are first met (user, then the list, its array, then every stage), one counter
// numbers libraries, objects and strings (each look-up advances it unless it repeats the previous
// one), enums are inline value records with negative ids, and equal texts share the first string
// record. A test holds these bytes equal to the general writer's output for the same graph.
class SaveWriter {
  public:
    explicit SaveWriter(const GameData& data)
        : data_(data), out_(EstimateSize(data)), texts_(data.stages.size() * 2 + 4) {}

    std::vector<std::uint8_t> Run() {
        const UserData* user = data_.user.get();
        // The root's id, then the library it needs before its record.
        const std::int32_t rootId = Next();
        out_.U8(Code(Record::SerializationHeader));
        out_.I32(rootId);
        out_.I32(-1);
        out_.I32(1);
        out_.I32(0);
        library_ = Next();
        out_.U8(Code(Record::BinaryLibrary));
        out_.I32(library_);
        out_.Lps(GameDataCodec::kLibraryName);
        WriteGameData(rootId, user);
        if (user) WriteUser(*user);
        WriteList();
        WriteItems();
        for (const StageData& s : data_.stages)
            WriteStage(s);
        out_.U8(Code(Record::MessageEnd));
        return out_.Take();
    }

  private:
    // A bound on the bytes, so the buffer is reserved once.
    static std::size_t EstimateSize(const GameData& data) {
        std::size_t n = 2048;
        if (data.user)
            n += data.user->dayReceiveDailyReward().size() + data.user->dayOpenApp().size() + 32;
        for (const StageData& s : data.stages)
            n += 160 + s.name.size() + s.id.size() + s.idThumb.size() + s.description.size();
        return n;
    }

    std::int32_t Next() {
        previousText_ = 0;
        return ++counter_;
    }

    void Member(std::string_view name) { out_.Lps(name); }
    void ClassType(std::string_view name) {
        out_.Lps(name);
        out_.I32(library_);
    }

    // A reference to an object written later; returns its id.
    std::int32_t Reference() {
        const std::int32_t id = Next();
        out_.U8(Code(Record::MemberReference));
        out_.I32(id);
        return id;
    }

    // A string member: a new string record, or a reference to the first record of equal text.
    void String(std::string_view text) {
        if (text.size() > 0x7FFFFFFFu) throw SaveFormatError("a text longer than 2^31-1 bytes");
        // Asking again for the text asked for just before (a stage's name and id) refers to it
        // without advancing the counter; no need to look it up.
        if (previousText_ != 0 && text == previousView_) {
            out_.U8(Code(Record::MemberReference));
            out_.I32(previousText_);
            return;
        }
        ++counter_;
        const std::int32_t first = texts_.FindOrAdd(text, counter_);
        previousView_ = text;
        if (first == 0) {
            previousText_ = counter_;
            out_.U8(Code(Record::BinaryObjectString));
            out_.I32(counter_);
            out_.Lps(text);
            return;
        }
        // Asking again for the text asked for just before does not advance the counter.
        if (first == previousText_) --counter_;
        previousText_ = first;
        out_.U8(Code(Record::MemberReference));
        out_.I32(first);
    }

    void WriteGameData(std::int32_t id, const UserData* user) {
        out_.U8(Code(Record::ClassWithMembersAndTypes));
        out_.I32(id);
        out_.Lps("GameData");
        out_.I32(4);
        for (const char* name : {"user", "stages", "typeMap", "isSetupRemoteConfig"})
            Member(name);
        for (std::uint8_t code : {kClass, kSystemClass, kPrimitive, kPrimitive})
            out_.U8(code);
        ClassType("UserData");
        out_.Lps(ListName());
        out_.U8(kInt32);
        out_.U8(kBoolean);
        out_.I32(library_);
        if (user)
            Reference();
        else
            out_.U8(Code(Record::ObjectNull));
        listId_ = Reference();
        out_.I32(data_.typeMap);
        out_.U8(data_.isSetupRemoteConfig ? 1 : 0);
    }

    void WriteUser(const UserData& u) {
        out_.U8(Code(Record::ClassWithMembersAndTypes));
        out_.I32(listId_ - 1);  // the user was looked up just before the list
        out_.Lps("UserData");
        out_.I32(7);
        for (const char* name :
             {"_isRemovedAds", "_brainPoint", "_currentIndexReward", "_dayReceiveDailyReward",
              "_dayOpenApp", "_isReceivedDailyReward", "_isLockCheckIndex"})
            Member(name);
        for (std::uint8_t code :
             {kPrimitive, kPrimitive, kPrimitive, kString, kString, kPrimitive, kPrimitive})
            out_.U8(code);
        for (std::uint8_t type : {kBoolean, kInt32, kInt32, kBoolean, kBoolean})
            out_.U8(type);
        out_.I32(library_);
        out_.U8(u.isRemovedAds() ? 1 : 0);
        out_.I32(u.brainPoint());
        out_.I32(u.currentIndexReward());
        String(u.dayReceiveDailyReward());
        String(u.dayOpenApp());
        out_.U8(u.isReceivedDailyReward() ? 1 : 0);
        out_.U8(u.isLockCheckIndex() ? 1 : 0);
    }

    static std::string ListName() {
        return std::string("System.Collections.Generic.List`1[[StageData, ") +
               GameDataCodec::kLibraryName + "]]";
    }

    // A list made from a collection: capacity = count (no spare null slots), version 0.
    void WriteList() {
        out_.U8(Code(Record::SystemClassWithMembersAndTypes));
        out_.I32(listId_);
        out_.Lps(ListName());
        out_.I32(3);
        for (const char* name : {"_items", "_size", "_version"})
            Member(name);
        for (std::uint8_t code : {kClass, kPrimitive, kPrimitive})
            out_.U8(code);
        ClassType("StageData[]");
        out_.U8(kInt32);
        out_.U8(kInt32);
        itemsId_ = Reference();
        out_.I32(static_cast<std::int32_t>(data_.stages.size()));
        out_.I32(0);
    }

    void WriteItems() {
        out_.U8(Code(Record::BinaryArray));
        out_.I32(itemsId_);
        out_.U8(static_cast<std::uint8_t>(nrbf::ArrayShape::Single));
        out_.I32(1);
        out_.I32(static_cast<std::int32_t>(data_.stages.size()));
        out_.U8(kClass);
        ClassType("StageData");
        firstStageId_ = counter_ + 1;
        for (std::size_t i = 0; i < data_.stages.size(); ++i)
            Reference();
    }

    void WriteStage(const StageData& s) {
        const std::int32_t id = firstStageId_ + stagesWritten_++;
        if (stagesWritten_ == 1) {
            out_.U8(Code(Record::ClassWithMembersAndTypes));
            out_.I32(id);
            out_.Lps("StageData");
            out_.I32(16);
            for (const char* name : {"level", "percentPass", "failCount", "winCount", "name", "id",
                                     "idThumb", "index", "description", "unlockType", "unlockPrice",
                                     "isUnlocked", "isSelected", "count", "countHit", "unlockPay"})
                Member(name);
            for (std::uint8_t code : {kPrimitive, kPrimitive, kPrimitive, kPrimitive, kString,
                                      kString, kString, kPrimitive, kString, kClass, kPrimitive,
                                      kPrimitive, kPrimitive, kPrimitive, kPrimitive, kPrimitive})
                out_.U8(code);
            for (std::uint8_t type : {kInt32, kSingle, kInt32, kInt32, kInt32})
                out_.U8(type);
            ClassType("UnlockType");
            for (std::uint8_t type : {kInt32, kBoolean, kBoolean, kInt32, kInt32, kInt32})
                out_.U8(type);
            out_.I32(library_);
        } else {
            out_.U8(Code(Record::ClassWithId));
            out_.I32(id);
            out_.I32(firstStageId_);
        }
        out_.I32(s.level);
        out_.F32(s.percentPass);
        out_.I32(s.failCount);
        out_.I32(s.winCount);
        String(s.name);
        String(s.id);
        String(s.idThumb);
        out_.I32(s.index);
        String(s.description);
        WriteUnlockType(s.unlockType);
        out_.I32(s.unlockPrice);
        out_.U8(s.isUnlocked ? 1 : 0);
        out_.U8(s.isSelected ? 1 : 0);
        out_.I32(s.count);
        out_.I32(s.countHit);
        out_.I32(s.unlockPay);
    }

    // A boxed enum, inline: the first carries its class, later ones refer to it.
    void WriteUnlockType(UnlockType type) {
        const std::int32_t id = -Next();
        if (firstEnumId_ == 0) {
            firstEnumId_ = id;
            out_.U8(Code(Record::ClassWithMembersAndTypes));
            out_.I32(id);
            out_.Lps("UnlockType");
            out_.I32(1);
            Member("value__");
            out_.U8(kPrimitive);
            out_.U8(kInt32);
            out_.I32(library_);
        } else {
            out_.U8(Code(Record::ClassWithId));
            out_.I32(id);
            out_.I32(firstEnumId_);
        }
        out_.I32(static_cast<std::int32_t>(type));
    }

    const GameData& data_;
    nrbf::ByteWriter out_;
    nrbf::TextIds texts_;
    std::int32_t counter_ = 0;
    std::int32_t previousText_ = 0;  // first id of the text looked up last, 0 after anything else
    std::string_view previousView_;  // that text
    std::int32_t library_ = 0;
    std::int32_t listId_ = 0;
    std::int32_t itemsId_ = 0;
    std::int32_t firstStageId_ = 0;
    std::int32_t stagesWritten_ = 0;
    std::int32_t firstEnumId_ = 0;
};

// The class name without namespace or enclosing type ("Game.Data.UserData" -> "UserData").
std::string_view ShortName(std::string_view name) {
    const size_t cut = name.find_last_of(".+");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// --- reading a save of the usual shape ---------------------------------------------------------

// Thrown inside the straight reader when the stream is not of the shape it reads; Decode then
// reads it with the general reader, which accepts every graph the format allows and names what
// is wrong with a damaged one.
struct NotStraight {};

// The stored members of a player record, as read.
struct UserFields {
    bool isRemovedAds = false;
    std::int32_t brainPoint = 0;
    std::int32_t currentIndexReward = -1;
    std::string dayReceiveDailyReward;
    std::string dayOpenApp;
    bool isReceivedDailyReward = false;
    bool isLockCheckIndex = false;
};

// Reads the shape this game and .NET write for a GameData (root, player record, a List`1 of
// StageData with a BinaryArray of items, inline boxed enums, strings inline or referred to),
// without building a value tree: records go into flat tables, strings stay views of the input,
// and the data is filled in member by member by name. It accepts a stream only when the general
// reader would accept it and produce the same data; anything else (other records or member
// types, odd ids, limits reached, damage) is left to the general reader.
class SaveReader {
  public:
    explicit SaveReader(std::span<const std::uint8_t> bytes) : in_(bytes) {}

    // The player record read by Run (the codec stores it: its setters have side effects).
    const std::optional<UserFields>& user() const { return user_; }

    std::unique_ptr<GameData> Run() {
        if (in_.size() < 17 || in_[0] != Code(Record::SerializationHeader)) throw NotStraight{};
        pos_ = 1;
        const std::int32_t rootId = I32();
        I32();  // header id
        if (I32() != 1 || I32() != 0) throw NotStraight{};
        // Runs of nulls may fill this many slots, as the general reader allows by default.
        nullBudget_ =
            nrbf::ReadLimits{}.nullRunSlack + nrbf::ReadLimits{}.nullRunsPerByte * in_.size();
        records_.reserve(in_.size() / 48 + 8);
        slots_.reserve(in_.size() / 5 + 16);
        ids_.reserve(in_.size() / 12 + 16);
        for (;;) {
            const std::uint8_t code = U8();
            if (code == Code(Record::MessageEnd)) break;
            if (code == Code(Record::BinaryLibrary)) {
                Library();
            } else if (code == Code(Record::BinaryObjectString)) {
                String();
            } else if (code == Code(Record::BinaryArray)) {
                ItemsArray();
            } else {
                Class(code, false);
            }
        }
        IndexIds();
        CheckReferences();
        return Build(rootId);
    }

  private:
    enum class SlotKind : std::uint8_t { Null, Int32, Single, Bool, Text, Object, Enum };
    struct Slot {
        SlotKind kind = SlotKind::Null;
        // Int32, Bool, Enum; the bits of a Single; the string or object id for Text / Object.
        std::int32_t value = 0;
        float single() const { return engine::BitCast<float>(value); }
    };
    struct Layout {
        std::int32_t metadataId;
        nrbf::ClassLayout info;
        std::string_view shortName;  // of info.name
        bool boxedInt = false;       // one Int32 member `value__`: a boxed enum
    };
    struct ClassRecord {
        std::uint32_t layout;
        std::uint32_t firstSlot;
    };
    struct Items {
        std::uint32_t first = 0;
        std::uint32_t length = 0;
    };
    enum class IdKind : std::uint8_t { None, Text, Object, Items, Inline };
    struct IdEntry {
        std::int32_t id;
        IdKind kind;
        std::uint32_t index;  // into texts_, records_ or items_
    };

    // ---- bytes: one bounds check per field ----

    void Need(std::size_t n) const {
        if (in_.size() - pos_ < n) throw NotStraight{};
    }
    std::uint8_t U8() {
        Need(1);
        return in_[pos_++];
    }
    std::int32_t I32() {
        Need(4);
        std::uint32_t v;
        std::memcpy(&v, in_.data() + pos_, 4);
        pos_ += 4;
        if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
        return static_cast<std::int32_t>(v);
    }
    std::string_view Lps() {
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            const std::uint8_t b = U8();
            if (i == 4 && (b & 0xF8) != 0) throw NotStraight{};
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        if (length > nrbf::ReadLimits{}.maxStringBytes) throw NotStraight{};
        Need(length);
        std::string_view text(reinterpret_cast<const char*>(in_.data() + pos_), length);
        pos_ += length;
        return text;
    }

    // ---- records ----

    void AddId(std::int32_t id, IdKind kind, std::size_t index) {
        ids_.push_back(IdEntry{id, kind, static_cast<std::uint32_t>(index)});
    }

    void Library() {
        const std::int32_t id = I32();
        const std::string_view name = Lps();
        for (const auto& [known, text] : libraries_)
            if (known == id) throw NotStraight{};
        libraries_.emplace_back(id, std::make_shared<const std::string>(name));
    }

    std::int32_t String() {
        const std::int32_t id = I32();
        AddId(id, IdKind::Text, texts_.size());
        texts_.push_back(Lps());
        return id;
    }

    nrbf::TypeInfo ReadAdditional(std::uint8_t binaryType) {
        nrbf::TypeInfo t;
        t.binaryType = static_cast<nrbf::BinaryType>(binaryType);
        switch (binaryType) {
            case 0: {  // primitive: the kinds the save uses
                const std::uint8_t p = U8();
                if (p != kInt32 && p != kBoolean && p != kSingle) throw NotStraight{};
                t.primitive = static_cast<nrbf::PrimitiveType>(p);
                break;
            }
            case 1:  // string
                break;
            case 3:
                t.className = std::string(Lps());
                break;
            case 4: {
                t.className = std::string(Lps());
                t.libraryName = LibraryNamed(I32());
                if (t.library().empty()) throw NotStraight{};
                break;
            }
            default:
                throw NotStraight{};
        }
        return t;
    }

    std::shared_ptr<const std::string> LibraryNamed(std::int32_t id) const {
        for (const auto& [known, text] : libraries_)
            if (known == id) return text;
        throw NotStraight{};
    }

    // A class record at the top level or inline in a member (`nested`). Returns its record.
    std::size_t Class(std::uint8_t code, bool nested) {
        const std::int32_t id = I32();
        std::uint32_t layout;
        if (code == Code(Record::ClassWithId)) {
            const std::int32_t metadataId = I32();
            layout = FindLayout(metadataId);
        } else if (code == Code(Record::ClassWithMembersAndTypes) ||
                   code == Code(Record::SystemClassWithMembersAndTypes)) {
            Layout l{id, {}};
            l.info.name = std::string(Lps());
            const std::int32_t count = I32();
            if (count < 0 || count > 64 || static_cast<std::size_t>(count) > in_.size() - pos_)
                throw NotStraight{};
            l.info.members.resize(static_cast<std::size_t>(count));
            for (nrbf::MemberInfo& m : l.info.members)
                m.name = std::string(Lps());
            std::uint8_t types[64];
            for (std::int32_t i = 0; i < count; ++i)
                types[i] = U8();
            for (std::int32_t i = 0; i < count; ++i)
                l.info.members[static_cast<std::size_t>(i)].type = ReadAdditional(types[i]);
            if (code == Code(Record::ClassWithMembersAndTypes)) {
                l.info.libraryName = LibraryNamed(I32());
            }
            for (const Layout& known : layouts_)
                if (known.metadataId == id) throw NotStraight{};
            l.boxedInt = l.info.members.size() == 1 && l.info.members[0].name == "value__" &&
                         l.info.members[0].type.primitive == nrbf::PrimitiveType::Int32;
            layouts_.push_back(std::move(l));
            layouts_.back().shortName = ShortName(layouts_.back().info.name);
            layout = static_cast<std::uint32_t>(layouts_.size() - 1);
            layoutIds_.emplace_back(id, layout);
        } else {
            throw NotStraight{};
        }
        if (depth_ > 1) throw NotStraight{};  // the save nests one level: its enums
        const std::size_t record = records_.size();
        records_.push_back(ClassRecord{layout, static_cast<std::uint32_t>(slots_.size())});
        AddId(id, nested ? IdKind::Inline : IdKind::Object, record);
        // The record's slots are contiguous; an inline record in one of them puts its own after.
        const std::vector<nrbf::MemberInfo>& members = layouts_[layout].info.members;
        const std::size_t first = slots_.size();
        slots_.resize(first + members.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            const Slot slot = Member(members[i].type);
            slots_[first + i] = slot;
        }
        return record;
    }

    std::uint32_t FindLayout(std::int32_t metadataId) const {
        for (const auto& [id, index] : layoutIds_)
            if (id == metadataId) return index;
        throw NotStraight{};
    }

    Slot Member(const nrbf::TypeInfo& type) {
        Slot slot;
        if (type.binaryType == nrbf::BinaryType::Primitive) {
            switch (type.primitive) {
                case nrbf::PrimitiveType::Int32:
                    slot.kind = SlotKind::Int32;
                    slot.value = I32();
                    break;
                case nrbf::PrimitiveType::Boolean:
                    slot.kind = SlotKind::Bool;
                    slot.value = U8() != 0;
                    break;
                default: {
                    slot.kind = SlotKind::Single;
                    slot.value = I32();
                    break;
                }
            }
            return slot;
        }
        for (;;) {
            const std::uint8_t code = U8();
            if (code == Code(Record::BinaryLibrary)) {
                Library();
                continue;
            }
            if (code == Code(Record::ObjectNull)) return slot;
            if (code == Code(Record::BinaryObjectString)) {
                if (type.binaryType != nrbf::BinaryType::String) throw NotStraight{};
                slot.kind = SlotKind::Text;
                slot.value = String();
                return slot;
            }
            if (code == Code(Record::MemberReference)) {
                slot.kind =
                    type.binaryType == nrbf::BinaryType::String ? SlotKind::Text : SlotKind::Object;
                slot.value = I32();
                return slot;
            }
            if ((code == Code(Record::ClassWithId) ||
                 code == Code(Record::ClassWithMembersAndTypes)) &&
                type.binaryType == nrbf::BinaryType::Class) {
                // A boxed enum: one Int32 `value__`.
                ++depth_;
                const std::size_t record = Class(code, true);
                --depth_;
                const ClassRecord& r = records_[record];
                if (!layouts_[r.layout].boxedInt) throw NotStraight{};
                slot.kind = SlotKind::Enum;
                slot.value = slots_[r.firstSlot].value;
                return slot;
            }
            throw NotStraight{};
        }
    }

    // The List's `_items`: a single-dimension BinaryArray of a library class, items referred to
    // or null.
    void ItemsArray() {
        const std::int32_t id = I32();
        if (U8() != static_cast<std::uint8_t>(nrbf::ArrayShape::Single) || I32() != 1)
            throw NotStraight{};
        const std::int32_t length = I32();
        if (length < 0) throw NotStraight{};
        if (U8() != static_cast<std::uint8_t>(nrbf::BinaryType::Class)) throw NotStraight{};
        Lps();
        LibraryNamed(I32());
        // Every item is at least one byte, or part of a run of nulls.
        if (static_cast<std::size_t>(length) > in_.size() - pos_ + nullBudget_) throw NotStraight{};
        Items items;
        items.first = static_cast<std::uint32_t>(itemRefs_.size());
        items.length = static_cast<std::uint32_t>(length);
        itemRefs_.reserve(itemRefs_.size() + static_cast<std::size_t>(length));
        std::size_t filled = 0;
        while (filled < static_cast<std::size_t>(length)) {
            const std::uint8_t code = U8();
            if (code == Code(Record::MemberReference)) {
                itemRefs_.push_back(I32());
                ++filled;
                continue;
            }
            std::size_t nulls;
            if (code == Code(Record::ObjectNull)) {
                nulls = 1;
            } else if (code == Code(Record::ObjectNullMultiple256)) {
                nulls = U8();
            } else if (code == Code(Record::ObjectNullMultiple)) {
                const std::int32_t n = I32();
                if (n <= 0) throw NotStraight{};
                nulls = static_cast<std::size_t>(n);
            } else {
                throw NotStraight{};
            }
            if (nulls == 0 || nulls > static_cast<std::size_t>(length) - filled)
                throw NotStraight{};
            if (code != Code(Record::ObjectNull)) {
                if (nulls > nullBudget_) throw NotStraight{};
                nullBudget_ -= nulls;
            }
            itemRefs_.insert(itemRefs_.end(), nulls, 0);  // 0: a null slot (ids are never 0)
            filled += nulls;
        }
        AddId(id, IdKind::Items, items_.size());
        items_.push_back(items);
    }

    // ---- ids ----

    // Ids must be unique; references are resolved through a table over the ids' range. Ids
    // spread far wider than the records (legal, but not what writers do) go to the general
    // reader.
    void IndexIds() {
        std::int64_t low = 0, high = 0;
        for (const IdEntry& e : ids_) {
            low = std::min<std::int64_t>(low, e.id);
            high = std::max<std::int64_t>(high, e.id);
        }
        if (high - low > static_cast<std::int64_t>(ids_.size()) * 4 + 64) throw NotStraight{};
        idBase_ = low;
        byId_.assign(static_cast<std::size_t>(high - low + 1), kNoEntry);
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            std::uint32_t& cell = byId_[static_cast<std::size_t>(ids_[i].id - low)];
            if (cell != kNoEntry) throw NotStraight{};  // an id defined twice
            cell = static_cast<std::uint32_t>(i);
        }
    }

    // Every reference of the stream must lead to a record its slot can hold, as the general
    // reader demands, used by the data or not. References between objects are only those of
    // the usual shape (root -> player and list, list -> items, items -> stages), so the graph
    // cannot hold a cycle.
    void CheckReferences() {
        for (const Slot& slot : slots_) {
            if (slot.kind == SlotKind::Text) {
                const IdEntry* e = Lookup(slot.value);
                if (!e || e->kind != IdKind::Text) throw NotStraight{};
            } else if (slot.kind == SlotKind::Object) {
                const IdEntry* e = Lookup(slot.value);
                if (!e || (e->kind != IdKind::Object && e->kind != IdKind::Items))
                    throw NotStraight{};
                ++objectSlots_;
            }
        }
        for (std::int32_t ref : itemRefs_) {
            if (ref == 0) continue;
            const IdEntry* e = Lookup(ref);
            if (!e || e->kind != IdKind::Object) throw NotStraight{};
        }
    }

    const IdEntry* Lookup(std::int32_t id) const {
        const std::int64_t at = static_cast<std::int64_t>(id) - idBase_;
        if (at < 0 || at >= static_cast<std::int64_t>(byId_.size())) return nullptr;
        const std::uint32_t i = byId_[static_cast<std::size_t>(at)];
        return i == kNoEntry ? nullptr : &ids_[i];
    }

    // The top-level class record a reference leads to, checked to be of class `shortName`.
    const ClassRecord& ObjectAt(std::int32_t id, std::string_view shortName) const {
        const IdEntry* e = Lookup(id);
        if (!e || e->kind != IdKind::Object) throw NotStraight{};
        const ClassRecord& r = records_[e->index];
        if (layouts_[r.layout].shortName != shortName) throw NotStraight{};
        return r;
    }

    // ---- the data ----

    // Member slots of one record by name, as the general reader's ClassObject::Find matches them.
    class Members {
      public:
        Members(const SaveReader& reader, const ClassRecord& r)
            : reader_(reader), layout_(reader.layouts_[r.layout].info), first_(r.firstSlot) {}

        const Slot* Find(std::string_view name) const {
            const int i = layout_.IndexOf(name);
            return i < 0 ? nullptr : &reader_.slots_[first_ + static_cast<std::size_t>(i)];
        }
        std::int32_t Int32(std::string_view name, std::int32_t fallback) const {
            return Get(name, SlotKind::Int32, fallback);
        }
        bool Bool(std::string_view name, bool fallback) const {
            return Get(name, SlotKind::Bool, fallback ? 1 : 0) != 0;
        }
        float Single(std::string_view name, float fallback) const {
            const Slot* s = Find(name);
            if (!s) return fallback;
            if (s->kind != SlotKind::Single) throw NotStraight{};
            return s->single();
        }
        UnlockType Unlock(std::string_view name, UnlockType fallback) const {
            const Slot* s = Find(name);
            if (!s) return fallback;
            if (s->kind != SlotKind::Enum && s->kind != SlotKind::Int32) throw NotStraight{};
            return static_cast<UnlockType>(s->value);
        }
        void Text(std::string_view name, std::string& out) const {
            const Slot* s = Find(name);
            if (!s || s->kind == SlotKind::Null) {
                out.clear();
                return;
            }
            if (s->kind != SlotKind::Text) throw NotStraight{};
            const IdEntry* e = reader_.Lookup(s->value);
            if (!e || e->kind != IdKind::Text) throw NotStraight{};
            out.assign(reader_.texts_[e->index]);
        }

      private:
        std::int32_t Get(std::string_view name, SlotKind kind, std::int32_t fallback) const {
            const Slot* s = Find(name);
            if (!s) return fallback;
            if (s->kind != kind) throw NotStraight{};
            return s->value;
        }
        const SaveReader& reader_;
        const nrbf::ClassLayout& layout_;
        std::size_t first_;
    };

    // Member positions of StageData found once per layout, not once per record.
    struct StageIndex {
        int level, percentPass, failCount, winCount, name, id, idThumb, index, description,
            unlockType, unlockPrice, isUnlocked, isSelected, count, countHit, unlockPay;
    };

    std::unique_ptr<GameData> Build(std::int32_t rootId) {
        auto data = std::make_unique<GameData>();
        const ClassRecord& root = ObjectAt(rootId, "GameData");
        const Members game(*this, root);
        std::size_t expectedObjectSlots = 0;
        data->typeMap = game.Int32("typeMap", data->typeMap);
        data->isSetupRemoteConfig = game.Bool("isSetupRemoteConfig", data->isSetupRemoteConfig);
        if (const Slot* u = game.Find("user")) {
            if (u->kind == SlotKind::Null) {
                data->user = nullptr;
            } else {
                if (u->kind != SlotKind::Object) throw NotStraight{};
                ++expectedObjectSlots;
                const Members m(*this, ObjectAt(u->value, "UserData"));
                UserFields& f = user_.emplace();
                const UserData defaults;
                f.isRemovedAds = m.Bool("_isRemovedAds", defaults.isRemovedAds());
                f.brainPoint = m.Int32("_brainPoint", defaults.brainPoint());
                f.currentIndexReward =
                    m.Int32("_currentIndexReward", defaults.currentIndexReward());
                m.Text("_dayReceiveDailyReward", f.dayReceiveDailyReward);
                m.Text("_dayOpenApp", f.dayOpenApp);
                f.isReceivedDailyReward =
                    m.Bool("_isReceivedDailyReward", defaults.isReceivedDailyReward());
                f.isLockCheckIndex = m.Bool("_isLockCheckIndex", defaults.isLockCheckIndex());
            }
        }
        if (const Slot* s = game.Find("stages"); s && s->kind != SlotKind::Null) {
            if (s->kind != SlotKind::Object) throw NotStraight{};
            const IdEntry* e = Lookup(s->value);
            if (!e || e->kind != IdKind::Object) throw NotStraight{};
            const ClassRecord& list = records_[e->index];
            expectedObjectSlots += 2;  // the list and its items
            if (&list == &root || !layouts_[list.layout].info.isSystem() ||
                !layouts_[list.layout].info.name.starts_with("System.Collections.Generic.List`1"))
                throw NotStraight{};
            const Members m(*this, list);
            const Slot* items = m.Find("_items");
            const std::int32_t size = m.Int32("_size", -1);
            if (!items || items->kind != SlotKind::Object || size < 0) throw NotStraight{};
            const IdEntry* array = Lookup(items->value);
            if (!array || array->kind != IdKind::Items) throw NotStraight{};
            const Items& a = items_[array->index];
            if (static_cast<std::uint32_t>(size) > a.length) throw NotStraight{};
            ReadStages(a, static_cast<std::size_t>(size), *data);
        }
        if (objectSlots_ != expectedObjectSlots) throw NotStraight{};
        return data;
    }

    void ReadStages(const Items& a, std::size_t size, GameData& data) {
        data.stages.reserve(size);
        std::uint32_t indexedLayout = kNoEntry;
        StageIndex at{};
        for (std::size_t i = 0; i < size; ++i) {
            const std::int32_t ref = itemRefs_[a.first + i];
            if (ref == 0) continue;  // a null slot carries no stage
            const ClassRecord& r = ObjectAt(ref, "StageData");
            if (r.layout != indexedLayout) {
                at = IndexStage(layouts_[r.layout].info);
                indexedLayout = r.layout;
            }
            const Slot* slot = &slots_[r.firstSlot];
            StageData& s = data.stages.emplace_back();
            s.level = Int(slot, at.level, s.level);
            s.percentPass = Float(slot, at.percentPass, s.percentPass);
            s.failCount = Int(slot, at.failCount, s.failCount);
            s.winCount = Int(slot, at.winCount, s.winCount);
            Text(slot, at.name, s.name);
            Text(slot, at.id, s.id);
            Text(slot, at.idThumb, s.idThumb);
            s.index = Int(slot, at.index, s.index);
            Text(slot, at.description, s.description);
            if (at.unlockType >= 0) {
                const Slot& u = slot[at.unlockType];
                if (u.kind != SlotKind::Enum && u.kind != SlotKind::Int32) throw NotStraight{};
                s.unlockType = static_cast<UnlockType>(u.value);
            }
            s.unlockPrice = Int(slot, at.unlockPrice, s.unlockPrice);
            s.isUnlocked = Flag(slot, at.isUnlocked, s.isUnlocked);
            s.isSelected = Flag(slot, at.isSelected, s.isSelected);
            s.count = Int(slot, at.count, s.count);
            s.countHit = Int(slot, at.countHit, s.countHit);
            s.unlockPay = Int(slot, at.unlockPay, s.unlockPay);
        }
    }

    static StageIndex IndexStage(const nrbf::ClassLayout& l) {
        return StageIndex{
            l.IndexOf("level"),      l.IndexOf("percentPass"), l.IndexOf("failCount"),
            l.IndexOf("winCount"),   l.IndexOf("name"),        l.IndexOf("id"),
            l.IndexOf("idThumb"),    l.IndexOf("index"),       l.IndexOf("description"),
            l.IndexOf("unlockType"), l.IndexOf("unlockPrice"), l.IndexOf("isUnlocked"),
            l.IndexOf("isSelected"), l.IndexOf("count"),       l.IndexOf("countHit"),
            l.IndexOf("unlockPay")};
    }
    static std::int32_t Int(const Slot* slots, int at, std::int32_t fallback) {
        if (at < 0) return fallback;
        if (slots[at].kind != SlotKind::Int32) throw NotStraight{};
        return slots[at].value;
    }
    static bool Flag(const Slot* slots, int at, bool fallback) {
        if (at < 0) return fallback;
        if (slots[at].kind != SlotKind::Bool) throw NotStraight{};
        return slots[at].value != 0;
    }
    static float Float(const Slot* slots, int at, float fallback) {
        if (at < 0) return fallback;
        if (slots[at].kind != SlotKind::Single) throw NotStraight{};
        return slots[at].single();
    }
    void Text(const Slot* slots, int at, std::string& out) const {
        if (at < 0 || slots[at].kind == SlotKind::Null) {
            out.clear();
            return;
        }
        if (slots[at].kind != SlotKind::Text) throw NotStraight{};
        const IdEntry* e = Lookup(slots[at].value);
        if (!e || e->kind != IdKind::Text) throw NotStraight{};
        out.assign(texts_[e->index]);
    }

    static constexpr std::uint32_t kNoEntry = std::numeric_limits<std::uint32_t>::max();

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    std::size_t nullBudget_ = 0;
    std::vector<std::pair<std::int32_t, std::shared_ptr<const std::string>>> libraries_;
    std::deque<Layout> layouts_;  // stable: inline records add layouts while one is read
    std::vector<std::pair<std::int32_t, std::uint32_t>> layoutIds_;  // metadata id -> layout
    std::vector<ClassRecord> records_;
    std::vector<Slot> slots_;
    std::vector<std::string_view> texts_;
    std::vector<Items> items_;
    std::vector<std::int32_t> itemRefs_;
    std::vector<IdEntry> ids_;
    std::vector<std::uint32_t> byId_;
    std::int64_t idBase_ = 0;
    std::optional<UserFields> user_;
    std::size_t objectSlots_ = 0;
};

// --- reading -----------------------------------------------------------------------------------

[[noreturn]] void Fail(const std::string& message) {
    throw SaveFormatError(message);
}

const nrbf::ClassObject* ExpectObject(const nrbf::Value& v, std::string_view className,
                                      const std::string& where) {
    const nrbf::ClassObject* obj = v.AsObject();
    if (!obj)
        Fail(where + " is a " + nrbf::KindName(v.kind()) + ", not a " + std::string(className));
    if (ShortName(obj->name()) != className)
        Fail(where + " is a " + obj->name() + ", not a " + std::string(className));
    return obj;
}

// Member readers: an absent member keeps `fallback`; a member of the wrong kind is damage.
class MemberReader {
  public:
    MemberReader(const nrbf::ClassObject& obj, std::string where)
        : obj_(obj), where_(std::move(where)) {}

    std::int32_t Int32(std::string_view name, std::int32_t fallback) const {
        const nrbf::Value* v = obj_.Find(name);
        if (!v) return fallback;
        if (auto n = v->AsInt32()) return *n;
        WrongKind(name, *v, "an Int32");
    }
    bool Bool(std::string_view name, bool fallback) const {
        const nrbf::Value* v = obj_.Find(name);
        if (!v) return fallback;
        if (auto b = v->AsBool()) return *b;
        WrongKind(name, *v, "a Boolean");
    }
    float Float(std::string_view name, float fallback) const {
        const nrbf::Value* v = obj_.Find(name);
        if (!v) return fallback;
        if (auto f = v->AsFloat()) return *f;
        WrongKind(name, *v, "a Single");
    }
    // A null string reads as empty.
    std::string String(std::string_view name) const {
        const nrbf::Value* v = obj_.Find(name);
        if (!v || v->isNull()) return {};
        if (const std::string* s = v->AsString()) return *s;
        WrongKind(name, *v, "a String");
    }
    UnlockType Unlock(std::string_view name, UnlockType fallback) const {
        const nrbf::Value* v = obj_.Find(name);
        if (!v) return fallback;
        std::optional<std::int64_t> n = nrbf::EnumValue(*v);
        if (!n || *n < std::numeric_limits<std::int32_t>::min() ||
            *n > std::numeric_limits<std::int32_t>::max())
            WrongKind(name, *v, "an UnlockType");
        return static_cast<UnlockType>(static_cast<std::int32_t>(*n));
    }
    const nrbf::Value* Find(std::string_view name) const { return obj_.Find(name); }
    const std::string& where() const { return where_; }

  private:
    [[noreturn]] void WrongKind(std::string_view name, const nrbf::Value& v,
                                const char* expected) const {
        Fail(where_ + "." + std::string(name) + " is a " + nrbf::KindName(v.kind()) + ", not " +
             expected);
    }
    const nrbf::ClassObject& obj_;
    std::string where_;
};

StageData DecodeStage(const nrbf::ClassObject& obj, const std::string& where) {
    MemberReader m(obj, where);
    StageData s;
    s.level = m.Int32("level", s.level);
    s.percentPass = m.Float("percentPass", s.percentPass);
    s.failCount = m.Int32("failCount", s.failCount);
    s.winCount = m.Int32("winCount", s.winCount);
    s.name = m.String("name");
    s.id = m.String("id");
    s.idThumb = m.String("idThumb");
    s.index = m.Int32("index", s.index);
    s.description = m.String("description");
    s.unlockType = m.Unlock("unlockType", s.unlockType);
    s.unlockPrice = m.Int32("unlockPrice", s.unlockPrice);
    s.isUnlocked = m.Bool("isUnlocked", s.isUnlocked);
    s.isSelected = m.Bool("isSelected", s.isSelected);
    s.count = m.Int32("count", s.count);
    s.countHit = m.Int32("countHit", s.countHit);
    s.unlockPay = m.Int32("unlockPay", s.unlockPay);
    return s;
}

}  // namespace

std::vector<std::uint8_t> GameDataCodec::Encode(const GameData& data) {
    if (data.stages.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 8))
        throw SaveFormatError("too many stages to save");
    return SaveWriter(data).Run();
}

std::unique_ptr<GameData> GameDataCodec::Decode(std::span<const std::uint8_t> bytes) {
    std::unique_ptr<GameData> data;
    SaveReader reader(bytes);
    try {
        data = reader.Run();
    } catch (const NotStraight&) {
        return DecodeGeneral(bytes);
    }
    if (const std::optional<UserFields>& f = reader.user()) {
        UserData& user = *data->user;
        user._isRemovedAds = f->isRemovedAds;
        user._brainPoint = f->brainPoint;
        user._currentIndexReward = f->currentIndexReward;
        user._dayReceiveDailyReward = f->dayReceiveDailyReward;
        user._dayOpenApp = f->dayOpenApp;
        user._isReceivedDailyReward = f->isReceivedDailyReward;
        user._isLockCheckIndex = f->isLockCheckIndex;
    }
    return data;
}

std::unique_ptr<GameData> GameDataCodec::DecodeGeneral(std::span<const std::uint8_t> bytes) {
    nrbf::Document doc = nrbf::Read(bytes);
    const nrbf::ClassObject* root = ExpectObject(doc.root, "GameData", "the root");
    MemberReader game(*root, "GameData");

    auto data = std::make_unique<GameData>();
    data->typeMap = game.Int32("typeMap", data->typeMap);
    data->isSetupRemoteConfig = game.Bool("isSetupRemoteConfig", data->isSetupRemoteConfig);

    if (const nrbf::Value* u = game.Find("user")) {
        if (u->isNull()) {
            data->user = nullptr;
        } else {
            MemberReader m(*ExpectObject(*u, "UserData", "GameData.user"), "UserData");
            UserData& user = *data->user;
            user._isRemovedAds = m.Bool("_isRemovedAds", user._isRemovedAds);
            user._brainPoint = m.Int32("_brainPoint", user._brainPoint);
            user._currentIndexReward = m.Int32("_currentIndexReward", user._currentIndexReward);
            user._dayReceiveDailyReward = m.String("_dayReceiveDailyReward");
            user._dayOpenApp = m.String("_dayOpenApp");
            user._isReceivedDailyReward =
                m.Bool("_isReceivedDailyReward", user._isReceivedDailyReward);
            user._isLockCheckIndex = m.Bool("_isLockCheckIndex", user._isLockCheckIndex);
        }
    }

    if (const nrbf::Value* s = game.Find("stages"); s && !s->isNull()) {
        std::optional<std::span<const nrbf::Value>> items = nrbf::ListItems(*s);
        if (!items) Fail("GameData.stages is not a list of StageData");
        data->stages.reserve(items->size());
        for (size_t i = 0; i < items->size(); ++i) {
            const nrbf::Value& item = (*items)[i];
            if (item.isNull()) continue;  // a null slot carries no stage
            const std::string where = "GameData.stages[" + std::to_string(i) + "]";
            data->stages.push_back(DecodeStage(*ExpectObject(item, "StageData", where), where));
        }
    }
    return data;
}
