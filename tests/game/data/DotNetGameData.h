// The graph a .NET writer produces for a save: every string instance written on its own and the
// stage list grown by Add (capacity a power of two, spare slots null). Tests compare our files
// with it and read it back; the save benchmark reports its size.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/data/GameData.h"
#include "game/data/GameDataCodec.h"
#include "engine/storage/nrbf/Value.h"
#include "engine/storage/nrbf/Writer.h"

namespace savetest {

// One stage's record, with `unlockType` as its enum member (a writer may share enum instances).
inline engine::nrbf::Value StageRecord(const StageData& s, engine::nrbf::Value unlockType) {
    namespace nrbf = engine::nrbf;
    const char* lib = GameDataCodec::kLibraryName;
    return nrbf::ClassBuilder("StageData", lib)
        .Int32("level", s.level)
        .Single("percentPass", s.percentPass)
        .Int32("failCount", s.failCount)
        .Int32("winCount", s.winCount)
        .String("name", s.name)
        .String("id", s.id)
        .String("idThumb", s.idThumb)
        .Int32("index", s.index)
        .String("description", s.description)
        .Member("unlockType", nrbf::TypeInfo::Class("UnlockType", lib), std::move(unlockType))
        .Int32("unlockPrice", s.unlockPrice)
        .Bool("isUnlocked", s.isUnlocked)
        .Bool("isSelected", s.isSelected)
        .Int32("count", s.count)
        .Int32("countHit", s.countHit)
        .Int32("unlockPay", s.unlockPay)
        .Build();
}

// The player's record.
inline engine::nrbf::Value UserRecord(const UserData& u) {
    return engine::nrbf::ClassBuilder("UserData", GameDataCodec::kLibraryName)
        .Bool("_isRemovedAds", u.isRemovedAds())
        .Int32("_brainPoint", u.brainPoint())
        .Int32("_currentIndexReward", u.currentIndexReward())
        .String("_dayReceiveDailyReward", u.dayReceiveDailyReward())
        .String("_dayOpenApp", u.dayOpenApp())
        .Bool("_isReceivedDailyReward", u.isReceivedDailyReward())
        .Bool("_isLockCheckIndex", u.isLockCheckIndex())
        .Build();
}

inline engine::nrbf::Value DotNetGraph(const GameData& data) {
    namespace nrbf = engine::nrbf;
    const char* lib = GameDataCodec::kLibraryName;
    const nrbf::TypeInfo stageType = nrbf::TypeInfo::Class("StageData", lib);
    std::vector<nrbf::Value> items;
    for (const StageData& s : data.stages)
        items.push_back(StageRecord(
            s, nrbf::MakeEnum("UnlockType", lib, static_cast<std::int32_t>(s.unlockType))));
    const UserData fresh;
    const UserData& u = data.user ? *data.user : fresh;
    nrbf::Value user = UserRecord(u);
    return nrbf::ClassBuilder("GameData", lib)
        .Member("user", nrbf::TypeInfo::Class("UserData", lib), std::move(user))
        .Member("stages", nrbf::TypeInfo::SystemClass(nrbf::ListTypeName(stageType)),
                nrbf::MakeList(stageType, std::move(items)))
        .Int32("typeMap", data.typeMap)
        .Bool("isSetupRemoteConfig", data.isSetupRemoteConfig)
        .Build();
}

}  // namespace savetest
