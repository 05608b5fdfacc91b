// Output buffer for MS-NRBF writers: little-endian fields and length-prefixed strings appended to
// one buffer reserved up front, plus a table that gives each distinct text one string id.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace engine::nrbf {

class ByteWriter {
  public:
    // `reserve`: the expected size; writing past it grows the buffer (rarely, never per byte).
    explicit ByteWriter(std::size_t reserve) { bytes_.resize(reserve); }

    void U8(std::uint8_t v) {
        Ensure(1);
        bytes_[pos_++] = v;
    }
    void I32(std::int32_t v) { Fixed(static_cast<std::uint32_t>(v)); }
    void F32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Fixed(bits);
    }
    // LengthPrefixedString: a 7-bit-group length, then the UTF-8 bytes.
    void Lps(std::string_view text) {
        Ensure(5 + text.size());
        auto length = static_cast<std::uint32_t>(text.size());
        do {
            std::uint8_t b = length & 0x7F;
            length >>= 7;
            if (length != 0) b |= 0x80;
            bytes_[pos_++] = b;
        } while (length != 0);
        if (!text.empty()) std::memcpy(bytes_.data() + pos_, text.data(), text.size());
        pos_ += text.size();
    }
    // Bytes written so far.
    std::size_t size() const { return pos_; }

    // The bytes written; the writer is empty afterwards.
    std::vector<std::uint8_t> Take() {
        bytes_.resize(pos_);
        pos_ = 0;
        return std::move(bytes_);
    }

  private:
    void Fixed(std::uint32_t v) {
        Ensure(4);
        if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
        std::memcpy(bytes_.data() + pos_, &v, 4);
        pos_ += 4;
    }
    void Ensure(std::size_t n) {
        if (n > bytes_.size() - pos_) [[unlikely]]
            bytes_.resize(std::max(bytes_.size() * 2, pos_ + n));
    }

    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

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

}  // namespace engine::nrbf
