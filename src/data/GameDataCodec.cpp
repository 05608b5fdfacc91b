// GameData <-> MS-NRBF value tree <-> bytes, member by member and by name.
#include "data/GameDataCodec.h"

#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/storage/nrbf/Reader.h"
#include "platform/storage/nrbf/Value.h"
#include "platform/storage/nrbf/Writer.h"

namespace nrbf = engine::nrbf;

namespace {

// --- writing -----------------------------------------------------------------------------------

// The layouts shared by every record of one stream.
struct Layouts {
    std::shared_ptr<const std::string> library;
    std::shared_ptr<const nrbf::ClassLayout> stage;
    std::shared_ptr<const nrbf::ClassLayout> unlockType;
    std::unordered_map<std::int32_t, nrbf::Value> enums;  // one boxed value per distinct number

    explicit Layouts(const std::string& lib) : library(std::make_shared<const std::string>(lib)) {
        using nrbf::PrimitiveType;
        using nrbf::TypeInfo;
        const TypeInfo i32 = TypeInfo::Primitive(PrimitiveType::Int32);
        const TypeInfo f32 = TypeInfo::Primitive(PrimitiveType::Single);
        const TypeInfo boolean = TypeInfo::Primitive(PrimitiveType::Boolean);
        const TypeInfo str = TypeInfo::String();

        auto e = std::make_shared<nrbf::ClassLayout>();
        e->name = "UnlockType";
        e->libraryName = library;
        e->members = {{"value__", i32}};
        unlockType = e;

        auto s = std::make_shared<nrbf::ClassLayout>();
        s->name = "StageData";
        s->libraryName = library;
        // The derived record's own members first, then those of SaveData.
        s->members = {
            {"level", i32},          {"percentPass", f32},
            {"failCount", i32},      {"winCount", i32},
            {"name", str},           {"id", str},
            {"idThumb", str},        {"index", i32},
            {"description", str},    {"unlockType", TypeInfo::Class("UnlockType", library)},
            {"unlockPrice", i32},    {"isUnlocked", boolean},
            {"isSelected", boolean}, {"count", i32},
            {"countHit", i32},       {"unlockPay", i32}};
        stage = s;
    }

    nrbf::Value Enum(UnlockType type) {
        const auto n = static_cast<std::int32_t>(type);
        auto it = enums.find(n);
        if (it != enums.end()) return it->second;
        auto obj = std::make_shared<nrbf::ClassObject>();
        obj->layout = unlockType;
        obj->values = {nrbf::Value(n)};
        obj->valueType = true;
        nrbf::Value v(std::shared_ptr<const nrbf::ClassObject>(std::move(obj)));
        enums.emplace(n, v);
        return v;
    }
};

nrbf::Value EncodeStage(const StageData& s, Layouts& layouts) {
    auto obj = std::make_shared<nrbf::ClassObject>();
    obj->layout = layouts.stage;
    obj->values = {
        nrbf::Value(s.level),       nrbf::Value(s.percentPass), nrbf::Value(s.failCount),
        nrbf::Value(s.winCount),    nrbf::Value(s.name),        nrbf::Value(s.id),
        nrbf::Value(s.idThumb),     nrbf::Value(s.index),       nrbf::Value(s.description),
        layouts.Enum(s.unlockType), nrbf::Value(s.unlockPrice), nrbf::Value(s.isUnlocked),
        nrbf::Value(s.isSelected),  nrbf::Value(s.count),       nrbf::Value(s.countHit),
        nrbf::Value(s.unlockPay)};
    return nrbf::Value(std::shared_ptr<const nrbf::ClassObject>(std::move(obj)));
}

// --- reading -----------------------------------------------------------------------------------

// The class name without namespace or enclosing type ("Game.Data.UserData" -> "UserData").
std::string_view ShortName(std::string_view name) {
    const size_t cut = name.find_last_of(".+");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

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
    using nrbf::PrimitiveType;
    using nrbf::TypeInfo;
    Layouts layouts(kLibraryName);
    const TypeInfo stageType = TypeInfo::Class("StageData", layouts.library);

    nrbf::Value user;  // null when there is no player record
    if (const UserData* u = data.user.get()) {
        user = nrbf::ClassBuilder("UserData", kLibraryName)
                   .Bool("_isRemovedAds", u->_isRemovedAds)
                   .Int32("_brainPoint", u->_brainPoint)
                   .Int32("_currentIndexReward", u->_currentIndexReward)
                   .Member("_dayReceiveDailyReward", TypeInfo::String(),
                           nrbf::Value(u->_dayReceiveDailyReward))
                   .Member("_dayOpenApp", TypeInfo::String(), nrbf::Value(u->_dayOpenApp))
                   .Bool("_isReceivedDailyReward", u->_isReceivedDailyReward)
                   .Bool("_isLockCheckIndex", u->_isLockCheckIndex)
                   .Build();
    }

    std::vector<nrbf::Value> items;
    items.reserve(data.stages.size());
    for (const StageData& s : data.stages)
        items.push_back(EncodeStage(s, layouts));
    // A list made from a collection: capacity = count (no spare null slots), version 0.
    nrbf::ListOptions listOptions;
    listOptions.capacity = static_cast<std::int32_t>(items.size());
    listOptions.version = 0;
    nrbf::Value stages = nrbf::MakeList(stageType, std::move(items), listOptions);

    nrbf::Value root =
        nrbf::ClassBuilder("GameData", kLibraryName)
            .Member("user", TypeInfo::Class("UserData", layouts.library), user)
            .Member("stages", TypeInfo::SystemClass(nrbf::ListTypeName(stageType)), stages)
            .Int32("typeMap", data.typeMap)
            .Bool("isSetupRemoteConfig", data.isSetupRemoteConfig)
            .Build();
    // Equal texts are written once and referred to afterwards ("Level_1" as name and id, the
    // empty strings), so the file is never larger than a .NET writer's.
    nrbf::WriteOptions options;
    options.shareEqualStrings = true;
    return nrbf::Write(root, options);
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
