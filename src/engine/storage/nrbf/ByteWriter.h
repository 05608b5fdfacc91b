// Output buffer for the MS-NRBF writer: little-endian fields and length-prefixed strings appended
// to one buffer that grows by doubling.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // The low `width` bytes (1 to 8) of `v`, little-endian.
    void Number(std::uint64_t v, int width) {
        Ensure(8);
        if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
        std::memcpy(bytes_.data() + pos_, &v, 8);  // the spare bytes are overwritten next
        pos_ += static_cast<std::size_t>(width);
    }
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

}  // namespace engine::nrbf
