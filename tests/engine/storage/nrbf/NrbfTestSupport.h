// Test support for the MS-NRBF tests: a GameData-shaped graph and a byte assembler for hand-made
// streams.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/nrbf/Value.h"

namespace nrbf_test {

namespace nrbf = engine::nrbf;

inline constexpr std::string_view kLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

inline std::string Lib() {
    return std::string(kLibrary);
}

struct StageFields {
    int32_t level = 1;
    float percentPass = 0.0f;
    std::optional<std::string> name;
    std::optional<std::string> id;
    std::optional<std::string> idThumb;
    std::optional<std::string> description;
    int32_t unlockType = 4;
    bool isUnlocked = false;
    bool isSelected = false;
};

// One StageData: its own members, then those of its base SaveData, as the game writes them.
// `shared` (when given) is used for `description` instead of a new string instance.
inline nrbf::Value MakeStage(const StageFields& s, const nrbf::Value* shared = nullptr) {
    nrbf::ClassBuilder b("StageData", Lib());
    b.Int32("level", s.level)
        .Single("percentPass", s.percentPass)
        .Int32("failCount", -1)
        .Int32("winCount", s.level % 3)
        .String("name", s.name)
        .String("id", s.id)
        .String("idThumb", s.idThumb)
        .Int32("index", s.level - 1);
    if (shared) {
        b.Member("description", nrbf::TypeInfo::String(), *shared);
    } else {
        b.String("description", s.description);
    }
    return b.Member("unlockType", nrbf::MakeEnum("UnlockType", Lib(), s.unlockType))
        .Int32("unlockPrice", 1)
        .Bool("isUnlocked", s.isUnlocked)
        .Bool("isSelected", s.isSelected)
        .Int32("count", 0)
        .Int32("countHit", 0)
        .Int32("unlockPay", 0)
        .Build();
}

inline nrbf::Value MakeUser(std::optional<std::string> dayReceive,
                            std::optional<std::string> dayOpen) {
    return nrbf::ClassBuilder("UserData", Lib())
        .Bool("_isRemovedAds", false)
        .Int32("_brainPoint", 35)
        .Int32("_currentIndexReward", 2)
        .String("_dayReceiveDailyReward", dayReceive)
        .String("_dayOpenApp", dayOpen)
        .Bool("_isReceivedDailyReward", true)
        .Bool("_isLockCheckIndex", false)
        .Build();
}

inline nrbf::Value MakeGameData(nrbf::Value user, std::vector<nrbf::Value> stages,
                                const nrbf::ListOptions& list = {}) {
    return nrbf::ClassBuilder("GameData", Lib())
        .Member("user", std::move(user))
        .Member("stages",
                nrbf::MakeList(nrbf::TypeInfo::Class("StageData", Lib()), std::move(stages), list))
        .Int32("typeMap", -1)
        .Bool("isSetupRemoteConfig", false)
        .Build();
}

// A save with `count` stages, every string distinct and non-null.
inline nrbf::Value MakeSave(int count) {
    std::vector<nrbf::Value> stages;
    for (int i = 1; i <= count; ++i) {
        StageFields s;
        s.level = i;
        s.percentPass = 0.25f * static_cast<float>(i % 5);
        s.name = "Level_" + std::to_string(i);
        s.id = "stage-" + std::to_string(i);
        s.idThumb = "thumb-" + std::to_string(i);
        s.description = "Stage " + std::to_string(i);
        s.unlockType = i == 1 ? 0 : 4;
        s.isUnlocked = i <= 2;
        s.isSelected = i == 2;
        stages.push_back(MakeStage(s));
    }
    return MakeGameData(MakeUser("05/01/2024", "05/02/2024"), std::move(stages));
}

// Little-endian byte assembler for expected and hand-made streams.
class Bytes {
  public:
    Bytes& u8(uint8_t b) {
        data.push_back(b);
        return *this;
    }
    Bytes& add(const Bytes& other) {
        data.insert(data.end(), other.data.begin(), other.data.end());
        return *this;
    }
    Bytes& u8s(std::initializer_list<uint8_t> bytes) {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Bytes& i32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& i64(int64_t v) {
        for (int i = 0; i < 8; ++i)
            data.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& f32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return i32(static_cast<int32_t>(bits));
    }
    // LengthPrefixedString: 7-bit groups of the UTF-8 length, then the bytes.
    Bytes& lps(std::string_view s) {
        auto n = static_cast<uint32_t>(s.size());
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            data.push_back(b);
        } while (n);
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& header(int32_t rootId = 1) { return u8(0).i32(rootId).i32(-1).i32(1).i32(0); }
    Bytes& library(int32_t id, std::string_view name) { return u8(0x0C).i32(id).lps(name); }
    Bytes& string(int32_t id, std::string_view text) { return u8(0x06).i32(id).lps(text); }
    Bytes& ref(int32_t id) { return u8(0x09).i32(id); }
    Bytes& end() { return u8(0x0B); }

    std::vector<uint8_t> data;
};

inline std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::filesystem::path VectorPath(std::string_view name) {
    return std::filesystem::path(PW_SHARED_DIR) / "nrbf-vectors" / name;
}

// True in a CI run (CI=true), where a test that cannot run must fail rather than skip.
inline bool InCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

}  // namespace nrbf_test

// The streams written by .NET live in ../shared/nrbf-vectors beside the checkout. Without them a
// developer's run skips these tests; CI must run them, so there they fail.
#define PW_REQUIRE_NRBF_VECTOR(file)                                                            \
    do {                                                                                        \
        if (!(file)) {                                                                          \
            if (nrbf_test::InCi())                                                              \
                FAIL() << "the .NET vectors are missing from " << PW_SHARED_DIR                 \
                       << "/nrbf-vectors (CI=true)";                                            \
            GTEST_SKIP() << "the .NET vectors are not in " << PW_SHARED_DIR << "/nrbf-vectors"; \
        }                                                                                       \
    } while (false)
