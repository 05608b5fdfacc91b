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

    // Equal texts end up as one string record whatever the instances, so the common ones (empty
    // texts, an id equal to the name) share an instance and save the allocations.
    const nrbf::Value empty{std::string()};
    auto textOf = [&empty](const std::string& t) { return t.empty() ? empty : nrbf::Value(t); };
    std::vector<nrbf::Value> items;
    items.reserve(data.stages.size());
    for (const StageData& s : data.stages) {
        const nrbf::Value name = textOf(s.name);
        items.push_back(Record(
            stageLayout,
            {nrbf::Value(s.level), nrbf::Value(s.percentPass), nrbf::Value(s.failCount),
             nrbf::Value(s.winCount), name, s.id == s.name ? name : textOf(s.id), textOf(s.idThumb),
             nrbf::Value(s.index), textOf(s.description), unlock(s.unlockType),
             nrbf::Value(s.unlockPrice), nrbf::Value(s.isUnlocked), nrbf::Value(s.isSelected),
             nrbf::Value(s.count), nrbf::Value(s.countHit), nrbf::Value(s.unlockPay)}));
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

// Where a record is in the graph, for messages: "GameData.user", "GameData.stages[3]". Built only
// when something is wrong, so reading a sound save makes no such texts.
struct Where {
    std::string_view path;
    std::size_t index = SIZE_MAX;  // SIZE_MAX: not in a list
    std::string Text() const {
        std::string s(path);
        if (index != SIZE_MAX) s += "[" + std::to_string(index) + "]";
        return s;
    }
};

// Member readers over a record's values by position: an absent member (position -1) keeps
// `fallback`; a member of the wrong kind is damage.
class MemberReader {
  public:
    MemberReader(const nrbf::ClassObject& obj, Where where) : obj_(obj), where_(where) {}

    const nrbf::Value* At(int position) const {
        return position < 0 ? nullptr : &obj_.values[static_cast<std::size_t>(position)];
    }
    std::int32_t Int32(std::string_view name, int position, std::int32_t fallback) const {
        const nrbf::Value* v = At(position);
        if (!v) return fallback;
        if (auto n = v->AsInt32()) return *n;
        WrongKind(name, *v, "an Int32");
    }
    bool Bool(std::string_view name, int position, bool fallback) const {
        const nrbf::Value* v = At(position);
        if (!v) return fallback;
        if (auto b = v->AsBool()) return *b;
        WrongKind(name, *v, "a Boolean");
    }
    float Float(std::string_view name, int position, float fallback) const {
        const nrbf::Value* v = At(position);
        if (!v) return fallback;
        if (auto f = v->AsFloat()) return *f;
        WrongKind(name, *v, "a Single");
    }
    // A null string reads as empty.
    std::string String(std::string_view name, int position) const {
        const nrbf::Value* v = At(position);
        if (!v || v->isNull()) return {};
        if (const std::string* s = v->AsString()) return *s;
        WrongKind(name, *v, "a String");
    }
    UnlockType Unlock(std::string_view name, int position, UnlockType fallback) const {
        const nrbf::Value* v = At(position);
        if (!v) return fallback;
        std::optional<std::int64_t> n = nrbf::EnumValue(*v);
        if (!n || *n < std::numeric_limits<std::int32_t>::min() ||
            *n > std::numeric_limits<std::int32_t>::max())
            WrongKind(name, *v, "an UnlockType");
        return static_cast<UnlockType>(static_cast<std::int32_t>(*n));
    }

  private:
    [[noreturn]] void WrongKind(std::string_view name, const nrbf::Value& v,
                                const char* expected) const {
        Fail(where_.Text() + "." + std::string(name) + " is a " + nrbf::KindName(v.kind()) +
             ", not " + expected);
    }
    const nrbf::ClassObject& obj_;
    Where where_;
};

// The members a record of some class is read from, and where each sits in a layout. Records of a
// class share their layout, so the positions are looked up once per layout, not per record.
template <std::size_t N>
class Members {
  public:
    explicit constexpr Members(std::array<std::string_view, N> names) : names_(names) {}

    const std::array<int, N>& In(const nrbf::ClassLayout& layout) {
        if (&layout != layout_) {
            layout_ = &layout;
            for (std::size_t i = 0; i < N; ++i)
                at_[i] = layout.IndexOf(names_[i]);
        }
        return at_;
    }
    std::string_view operator[](std::size_t i) const { return names_[i]; }

  private:
    std::array<std::string_view, N> names_;
    const nrbf::ClassLayout* layout_ = nullptr;
    std::array<int, N> at_{};
};

enum StageMember {
    kLevel,
    kPercentPass,
    kFailCount,
    kWinCount,
    kName,
    kId,
    kIdThumb,
    kIndex,
    kDescription,
    kUnlockType,
    kUnlockPrice,
    kIsUnlocked,
    kIsSelected,
    kCount,
    kCountHit,
    kUnlockPay,
};
using StageMembers = Members<16>;
StageMembers StageMemberNames() {
    return StageMembers({"level", "percentPass", "failCount", "winCount", "name", "id", "idThumb",
                         "index", "description", "unlockType", "unlockPrice", "isUnlocked",
                         "isSelected", "count", "countHit", "unlockPay"});
}

StageData DecodeStage(const nrbf::ClassObject& obj, Where where, StageMembers& members) {
    const std::array<int, 16>& at = members.In(*obj.layout);
    MemberReader m(obj, where);
    auto i32 = [&](StageMember k, std::int32_t fallback) {
        return m.Int32(members[k], at[k], fallback);
    };
    auto flag = [&](StageMember k, bool fallback) { return m.Bool(members[k], at[k], fallback); };
    auto text = [&](StageMember k) { return m.String(members[k], at[k]); };
    StageData s;
    s.level = i32(kLevel, s.level);
    s.percentPass = m.Float(members[kPercentPass], at[kPercentPass], s.percentPass);
    s.failCount = i32(kFailCount, s.failCount);
    s.winCount = i32(kWinCount, s.winCount);
    s.name = text(kName);
    s.id = text(kId);
    s.idThumb = text(kIdThumb);
    s.index = i32(kIndex, s.index);
    s.description = text(kDescription);
    s.unlockType = m.Unlock(members[kUnlockType], at[kUnlockType], s.unlockType);
    s.unlockPrice = i32(kUnlockPrice, s.unlockPrice);
    s.isUnlocked = flag(kIsUnlocked, s.isUnlocked);
    s.isSelected = flag(kIsSelected, s.isSelected);
    s.count = i32(kCount, s.count);
    s.countHit = i32(kCountHit, s.countHit);
    s.unlockPay = i32(kUnlockPay, s.unlockPay);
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
    Members<4> gameMembers({"typeMap", "isSetupRemoteConfig", "user", "stages"});
    const std::array<int, 4>& g = gameMembers.In(*root->layout);
    MemberReader game(*root, Where{"GameData"});

    auto data = std::make_unique<GameData>();
    data->typeMap = game.Int32("typeMap", g[0], data->typeMap);
    data->isSetupRemoteConfig = game.Bool("isSetupRemoteConfig", g[1], data->isSetupRemoteConfig);

    if (const nrbf::Value* u = game.At(g[2])) {
        if (u->isNull()) {
            data->user = nullptr;
        } else {
            const nrbf::ClassObject& record = *ExpectObject(*u, "UserData", "GameData.user");
            Members<7> userMembers({"_isRemovedAds", "_brainPoint", "_currentIndexReward",
                                    "_dayReceiveDailyReward", "_dayOpenApp",
                                    "_isReceivedDailyReward", "_isLockCheckIndex"});
            const std::array<int, 7>& at = userMembers.In(*record.layout);
            MemberReader m(record, Where{"UserData"});
            UserData& user = *data->user;
            user._isRemovedAds = m.Bool(userMembers[0], at[0], user._isRemovedAds);
            user._brainPoint = m.Int32(userMembers[1], at[1], user._brainPoint);
            user._currentIndexReward = m.Int32(userMembers[2], at[2], user._currentIndexReward);
            user._dayReceiveDailyReward = m.String(userMembers[3], at[3]);
            user._dayOpenApp = m.String(userMembers[4], at[4]);
            user._isReceivedDailyReward =
                m.Bool(userMembers[5], at[5], user._isReceivedDailyReward);
            user._isLockCheckIndex = m.Bool(userMembers[6], at[6], user._isLockCheckIndex);
        }
    }

    if (const nrbf::Value* s = game.At(g[3]); s && !s->isNull()) {
        std::optional<std::span<const nrbf::Value>> items = nrbf::ListItems(*s);
        if (!items) Fail("GameData.stages is not a list of StageData");
        data->stages.reserve(items->size());
        StageMembers stageMembers = StageMemberNames();
        for (size_t i = 0; i < items->size(); ++i) {
            const nrbf::Value& item = (*items)[i];
            if (item.isNull()) continue;  // a null slot carries no stage
            const Where where{"GameData.stages", i};
            const nrbf::ClassObject* stage = item.AsObject();
            if (!stage || ShortName(stage->name()) != "StageData")
                stage = ExpectObject(item, "StageData", where.Text());  // says what is wrong
            data->stages.push_back(DecodeStage(*stage, where, stageMembers));
        }
    }
    return data;
}
