// GameData <-> save bytes through the general MS-NRBF writer and reader: the data is laid out as
// the value tree .NET's binary formatter would write, and read back with members matched by name.
#include "game/data/GameDataCodec.h"

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/storage/nrbf/Reader.h"
#include "engine/storage/nrbf/Value.h"
#include "engine/storage/nrbf/Writer.h"

namespace nrbf = engine::nrbf;

namespace {

// --- writing -----------------------------------------------------------------------------------

using nrbf::PrimitiveType;
using nrbf::TypeInfo;

// One layout per class for the whole save, so the writer meets each class once and every later
// record of it is a ClassWithId.
std::shared_ptr<const nrbf::ClassLayout> Layout(
    const char* name, const std::shared_ptr<const std::string>& library,
    std::initializer_list<std::pair<const char*, TypeInfo>> members) {
    auto layout = std::make_shared<nrbf::ClassLayout>();
    layout->name = name;
    layout->libraryName = library;
    layout->members.reserve(members.size());
    for (const auto& [member, type] : members)
        layout->members.push_back(nrbf::MemberInfo{member, type});
    return layout;
}

nrbf::Value Record(const std::shared_ptr<const nrbf::ClassLayout>& layout,
                   std::vector<nrbf::Value> values, bool valueType = false) {
    auto object = std::make_shared<nrbf::ClassObject>();
    object->layout = layout;
    object->values = std::move(values);
    object->valueType = valueType;
    return nrbf::Value(std::shared_ptr<const nrbf::ClassObject>(std::move(object)));
}

// The graph of a save: one string instance per member (the writer shares equal texts), the stage
// list with capacity = count and version 0, no player record when there is none.
nrbf::Value SaveGraph(const GameData& data) {
    const auto library = std::make_shared<const std::string>(GameDataCodec::kLibraryName);
    const TypeInfo i32 = TypeInfo::Primitive(PrimitiveType::Int32);
    const TypeInfo boolean = TypeInfo::Primitive(PrimitiveType::Boolean);
    const TypeInfo single = TypeInfo::Primitive(PrimitiveType::Single);
    const TypeInfo text = TypeInfo::String();
    const TypeInfo unlockType = TypeInfo::Class("UnlockType", library);
    const TypeInfo stageType = TypeInfo::Class("StageData", library);

    const auto unlockLayout = Layout("UnlockType", library, {{"value__", i32}});
    const auto stageLayout = Layout("StageData", library,
                                    {{"level", i32},
                                     {"percentPass", single},
                                     {"failCount", i32},
                                     {"winCount", i32},
                                     {"name", text},
                                     {"id", text},
                                     {"idThumb", text},
                                     {"index", i32},
                                     {"description", text},
                                     {"unlockType", unlockType},
                                     {"unlockPrice", i32},
                                     {"isUnlocked", boolean},
                                     {"isSelected", boolean},
                                     {"count", i32},
                                     {"countHit", i32},
                                     {"unlockPay", i32}});
    // Enums are written inline wherever they stand; one instance per value is enough.
    std::vector<std::pair<std::int32_t, nrbf::Value>> enums;
    auto unlock = [&](UnlockType type) -> const nrbf::Value& {
        const auto v = static_cast<std::int32_t>(type);
        for (const auto& [value, record] : enums)
            if (value == v) return record;
        enums.emplace_back(v, Record(unlockLayout, {nrbf::Value(v)}, true));
        return enums.back().second;
    };

    std::vector<nrbf::Value> items;
    items.reserve(data.stages.size());
    for (const StageData& s : data.stages) {
        items.push_back(
            Record(stageLayout,
                   {nrbf::Value(s.level), nrbf::Value(s.percentPass), nrbf::Value(s.failCount),
                    nrbf::Value(s.winCount), nrbf::Value(s.name), nrbf::Value(s.id),
                    nrbf::Value(s.idThumb), nrbf::Value(s.index), nrbf::Value(s.description),
                    unlock(s.unlockType), nrbf::Value(s.unlockPrice), nrbf::Value(s.isUnlocked),
                    nrbf::Value(s.isSelected), nrbf::Value(s.count), nrbf::Value(s.countHit),
                    nrbf::Value(s.unlockPay)}));
    }

    nrbf::Value user;
    if (const UserData* u = data.user.get()) {
        user =
            Record(Layout("UserData", library,
                          {{"_isRemovedAds", boolean},
                           {"_brainPoint", i32},
                           {"_currentIndexReward", i32},
                           {"_dayReceiveDailyReward", text},
                           {"_dayOpenApp", text},
                           {"_isReceivedDailyReward", boolean},
                           {"_isLockCheckIndex", boolean}}),
                   {nrbf::Value(u->isRemovedAds()), nrbf::Value(u->brainPoint()),
                    nrbf::Value(u->currentIndexReward()), nrbf::Value(u->dayReceiveDailyReward()),
                    nrbf::Value(u->dayOpenApp()), nrbf::Value(u->isReceivedDailyReward()),
                    nrbf::Value(u->isLockCheckIndex())});
    }
    nrbf::ListOptions list;
    list.capacity = static_cast<std::int32_t>(items.size());
    list.version = 0;
    return Record(Layout("GameData", library,
                         {{"user", TypeInfo::Class("UserData", library)},
                          {"stages", TypeInfo::SystemClass(nrbf::ListTypeName(stageType))},
                          {"typeMap", i32},
                          {"isSetupRemoteConfig", boolean}}),
                  {std::move(user), nrbf::MakeList(stageType, std::move(items), list),
                   nrbf::Value(data.typeMap), nrbf::Value(data.isSetupRemoteConfig)});
}

// The class name without namespace or enclosing type ("Game.Data.UserData" -> "UserData").
std::string_view ShortName(std::string_view name) {
    const size_t cut = name.find_last_of(".+");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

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
    nrbf::WriteOptions options;
    options.shareEqualStrings = true;  // a stage's name and id are usually the same text
    try {
        return nrbf::Write(SaveGraph(data), options);
    } catch (const nrbf::FormatError& e) {
        throw SaveFormatError(e.what());
    }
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
