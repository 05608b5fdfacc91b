// Base record of every unlockable catalogue item, and the means by which items unlock.
#pragma once

#include <cstdint>
#include <string>

#include "engine/serialize/Reflect.h"

// The currency or means that unlocks a catalogue item. Numbers are stored in save files.
enum class UnlockType : std::int32_t { None = 0, Gold = 1, Gem = 2, Ads = 3, Star = 4, All = 9999 };

PW_ENUM_NAMES(UnlockType, {"None", 0}, {"Gold", 1}, {"Gem", 2}, {"Ads", 3}, {"Star", 4},
              {"All", 9999});

// One item of a catalogue with its unlock and selection state; every member reaches the save.
struct SaveData {
    std::string name;  // for stages: the level template's address
    std::string id;
    std::string idThumb;
    std::int32_t index = 0;  // position in the catalogue, from 0
    std::string description;
    UnlockType unlockType = UnlockType::Star;
    std::int32_t unlockPrice = 1;
    bool isUnlocked = false;
    bool isSelected = false;  // the catalogue's current item
    std::int32_t count = 0;
    std::int32_t countHit = 0;
    std::int32_t unlockPay = 0;  // amount already paid toward unlocking

    SaveData() = default;
    SaveData(std::int32_t index_, std::string id_, std::string name_, std::string description_,
             bool selected, bool unlocked, std::int32_t price, UnlockType type)
        : name(std::move(name_)),
          id(std::move(id_)),
          index(index_),
          description(std::move(description_)),
          unlockType(type),
          unlockPrice(price),
          isUnlocked(unlocked),
          isSelected(selected) {}

    // Every item can be unlocked in this game.
    bool isCanUnlock() const { return true; }

    static void Fields(engine::FieldList<SaveData>& f) {
        f.Add("name", &SaveData::name)
            .Add("id", &SaveData::id)
            .Add("idThumb", &SaveData::idThumb)
            .Add("index", &SaveData::index)
            .Add("description", &SaveData::description)
            .Add("unlockType", &SaveData::unlockType)
            .Add("unlockPrice", &SaveData::unlockPrice)
            .Add("isUnlocked", &SaveData::isUnlocked)
            .Add("isSelected", &SaveData::isSelected)
            .Add("count", &SaveData::count)
            .Add("countHit", &SaveData::countHit)
            .Add("unlockPay", &SaveData::unlockPay);
    }
};

struct ItemExtend {
    static bool IsCanUnlock(const SaveData&) { return true; }
};
