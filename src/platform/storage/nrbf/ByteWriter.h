// Output buffer for MS-NRBF writers: little-endian fields and length-prefixed strings appended to
// one buffer reserved up front, plus a table that gives each distinct text one string id.
#pragma once

#include <algorithm>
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
        std::uint8_t* p = bytes_.data() + pos_;
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        p[2] = static_cast<std::uint8_t>(v >> 16);
        p[3] = static_cast<std::uint8_t>(v >> 24);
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
        std::size_t capacity = 16;
        while (capacity < expected * 2)
            capacity *= 2;
        slots_.resize(capacity);
    }

    // The id stored for `text`, or 0 after storing `id` for it.
    std::int32_t FindOrAdd(std::string_view text, std::int32_t id) {
        if (used_ * 2 >= slots_.size()) Rehash();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = std::hash<std::string_view>{}(text)&mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.id == 0) {
                s = Slot{text, id};
                ++used_;
                return 0;
            }
            if (s.text == text) return s.id;
        }
    }

  private:
    struct Slot {
        std::string_view text;
        std::int32_t id = 0;  // 0 = empty (string ids are never 0)
    };
    void Rehash() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        used_ = 0;
        for (const Slot& s : old)
            if (s.id != 0) FindOrAdd(s.text, s.id);
    }
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

}  // namespace engine::nrbf
