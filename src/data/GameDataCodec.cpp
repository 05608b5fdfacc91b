// GameData <-> MS-NRBF value tree <-> bytes, member by member and by name.
#include "data/GameDataCodec.h"

#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/storage/nrbf/ByteWriter.h"
#include "platform/storage/nrbf/Reader.h"
#include "platform/storage/nrbf/Records.h"
#include "platform/storage/nrbf/Value.h"
#include "platform/storage/nrbf/Writer.h"

namespace nrbf = engine::nrbf;

namespace {

// --- writing -----------------------------------------------------------------------------------

using nrbf::detail::Code;
using nrbf::detail::Record;

// Type codes as they stand in a class record's type table. ReadAdditional switches on the same
// four numbers as literals, so a change here must be made there too.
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
        : data_(data), out_(EstimateSize(data)), texts_(data.stages.size() * 5 + 4) {}

    // Ids depend on the order of these calls. With a player whose two day texts are equal and two
    // stages: root 1, library 2, player 3, list 4, the shared day text 5, items array 6, stages 7
    // and 8; counting then goes on from 9 with the first stage's name. The counters are not reset,
    // so one writer serves one Run.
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
            n += 112 + s.name.size() + s.id.size() + s.idThumb.size() + s.description.size();
        return n;
    }

    // Ids for anything but a text come from here. Clearing previousText_ makes the next String
    // call advance the counter even when its text equals the one looked up last.
    std::int32_t Next() {
        previousText_ = 0;
        return ++counter_;
    }

    void Member(std::string_view name) { out_.Lps(name); }
    // The extra type information of a kClass entry is a name and a library id. A kSystemClass
    // entry has the name alone, so WriteGameData writes the list's name with a bare Lps.
    void ClassType(std::string_view name) {
        out_.Lps(name);
        out_.I32(library_);
    }

    // A reference to an object written later; returns its id.
    std::int32_t Reference() {
        // The id is promised here and used later: the object's own record must carry this same id,
        // so the Write calls in Run have to follow the order of the references.
        const std::int32_t id = Next();
        out_.U8(Code(Record::MemberReference));
        out_.I32(id);
        return id;
    }

    // A string member: a new string record, or a reference to the first record of equal text.
    void String(std::string_view text) {
        ++counter_;
        const std::int32_t first = texts_.FindOrAdd(text, counter_);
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

    // Writes the member names, their type codes, the extra type information, the library and then
    // the values. Nothing in the stream separates these parts, so each must keep the members in
    // the same order.
    void WriteGameData(std::int32_t id, const UserData* user) {
        out_.U8(Code(Record::ClassWithMembersAndTypes));
        out_.I32(id);
        out_.Lps("GameData");
        out_.I32(4);
        for (const char* name : {"user", "stages", "typeMap", "isSetupRemoteConfig"})
            Member(name);
        // The codes of the four members come before the extra information, which follows in member
        // order: class name and library for user, a name for stages, then the primitive kinds of
        // typeMap and isSetupRemoteConfig.
        for (std::uint8_t code : {kClass, kSystemClass, kPrimitive, kPrimitive})
            out_.U8(code);
        ClassType("UserData");
        out_.Lps(ListName());
        out_.U8(kInt32);
        out_.U8(kBoolean);
        out_.I32(library_);
        // A null player takes no id, so the list then gets 3 instead of 4.
        if (user)
            Reference();
        else
            out_.U8(Code(Record::ObjectNull));
        listId_ = Reference();
        out_.I32(data_.typeMap);
        out_.U8(data_.isSetupRemoteConfig ? 1 : 0);
    }

    // Needs listId_, so it runs after WriteGameData, and only for a non-null player: without one,
    // listId_ - 1 would be the library's number.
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
        // Five kinds for seven members: the two day texts have the code kString, which carries no
        // extra information.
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
        // A system class belongs to no library record, so here, unlike in WriteGameData, no
        // library id stands between the types and the values.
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
        // The references below take consecutive ids from here on, so WriteStage can work out a
        // stage's id from its position: with the array at 6, stage 0 is 7 and stage 1 is 8.
        firstStageId_ = counter_ + 1;
        for (std::size_t i = 0; i < data_.stages.size(); ++i)
            Reference();
    }

    void WriteStage(const StageData& s) {
        // The count of written stages rises in this line, so the value 1 tested below means the
        // first stage. Stages must be passed in list order for the ids to match the references of
        // WriteItems.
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
            // Kinds for level, percentPass, failCount, winCount and index; the texts among them
            // need none. The enum's class comes next because unlockType is the tenth member, and
            // the six kinds after it belong to the remaining members.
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
        // The values carry no names, so their order has to be that of the name list above, also
        // for later stages, which do not repeat that list.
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
        // The id takes its number from the shared counter and is then negated: after 11 comes -12.
        // Going through Next also means that the next stage's name is looked up afresh, even if it
        // equals this stage's description.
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
    std::int32_t library_ = 0;
    std::int32_t listId_ = 0;
    std::int32_t itemsId_ = 0;
    std::int32_t firstStageId_ = 0;
    std::int32_t stagesWritten_ = 0;
    // Zero can stand for no enum written yet, because the ids given to enums are negative.
    std::int32_t firstEnumId_ = 0;
};

// --- reading -----------------------------------------------------------------------------------

// The class name without namespace or enclosing type ("Game.Data.UserData" -> "UserData").
std::string_view ShortName(std::string_view name) {
    // Cuts after the last dot or plus sign; a name with neither comes back whole. A generic name
    // with dots inside its brackets would be cut there, so Build tests the list by the start of
    // its full name instead. The result is a view into the argument.
    const size_t cut = name.find_last_of(".+");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

[[noreturn]] void Fail(const std::string& message) {
    throw SaveFormatError(message);
}

// The returned pointer leads into the value tree, so the document has to live as long as it is
// used. The path in where goes into the message: a stage at index 2 is reported as
// GameData.stages[2].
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
    // Keeps a reference to the object but its own copy of the path, so the object must outlive the
    // reader.
    MemberReader(const nrbf::ClassObject& obj, std::string where)
        : obj_(obj), where_(std::move(where)) {}

    std::int32_t Int32(std::string_view name, std::int32_t fallback) const {
        const nrbf::Value* v = obj_.Find(name);
        if (!v) return fallback;
        // WrongKind does not return, so a value of another kind ends in an exception here and
        // needs no return statement after it.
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
        // A missing member also reads as empty, so texts take no fallback.
        if (!v || v->isNull()) return {};
        if (const std::string* s = v->AsString()) return *s;
        WrongKind(name, *v, "a String");
    }
    UnlockType Unlock(std::string_view name, UnlockType fallback) const {
        const nrbf::Value* v = obj_.Find(name);
        if (!v) return fallback;
        std::optional<std::int64_t> n = nrbf::EnumValue(*v);
        // The enum's value comes as 64 bits, and one outside Int32 is refused before the cast
        // could cut it: 4294967296 would otherwise turn into 0.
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

// Has to give the same stage as ReadStages for the same members: defaults for missing numbers and
// flags, empty for missing or null texts.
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
    // The limit is 268435455 stages. A stage uses up at most six ids (one reference, four texts,
    // one enum), so the counter stays near 1.6 billion at most and neither it nor the Int32 count
    // fields overflow.
    if (data.stages.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 8))
        throw SaveFormatError("too many stages to save");
    return SaveWriter(data).Run();
}

std::unique_ptr<GameData> GameDataCodec::Decode(std::span<const std::uint8_t> bytes) {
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
