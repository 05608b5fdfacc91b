// Open-addressing tables for the MS-NRBF writer's look-ups (text -> id, node address
// -> id): one array each, allocating only when it doubles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace engine::nrbf {

// Text -> the id of its first string record, over views of texts that outlive the table. Open
// addressing in one array sized up front, so filling it allocates once.
class TextIds {
  public:
    explicit TextIds(std::size_t expected) {
        std::size_t capacity = 64;
        while (capacity < expected)
            capacity *= 2;
        slots_.resize(capacity);
    }

    // The id stored for `text`, or 0 after storing `id` for it.
    std::int32_t FindOrAdd(std::string_view text, std::int32_t id) {
        if (used_ * 2 >= slots_.size()) Rehash();
        const std::size_t mask = slots_.size() - 1;
        const auto size = static_cast<std::uint32_t>(text.size());
        for (std::size_t i = std::hash<std::string_view>{}(text)&mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.id == 0) {
                s = Slot{text.data(), size, id};
                ++used_;
                return 0;
            }
            if (s.size == size && std::memcmp(s.data, text.data(), size) == 0) return s.id;
        }
    }

  private:
    struct Slot {
        const char* data = nullptr;
        std::uint32_t size = 0;
        std::int32_t id = 0;  // 0 = empty (string ids are never 0)
    };
    void Rehash() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        used_ = 0;
        for (const Slot& s : old)
            if (s.id != 0) FindOrAdd(std::string_view(s.data, s.size), s.id);
    }
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// Node address -> id.
class NodeIds {
  public:
    NodeIds() : slots_(256) {}

    // The id stored for `node`, or 0 after storing `id` for it (ids are never 0).
    std::int32_t FindOrAdd(const void* node, std::int32_t id) {
        if (used_ * 2 >= slots_.size()) Rehash();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(node) & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.id == 0) {
                s = Slot{node, id};
                ++used_;
                return 0;
            }
            if (s.node == node) return s.id;
        }
    }

  private:
    struct Slot {
        const void* node = nullptr;
        std::int32_t id = 0;
    };
    static std::size_t Hash(const void* p) {
        // Heap addresses differ mostly in their middle bits; mix them down.
        auto x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return static_cast<std::size_t>(x);
    }
    void Rehash() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        used_ = 0;
        for (const Slot& s : old)
            if (s.id != 0) FindOrAdd(s.node, s.id);
    }
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

}  // namespace engine::nrbf
