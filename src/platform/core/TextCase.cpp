// Built-in upper-casing tables for the scripts the game's languages use, and the platform hook.
#include "platform/core/TextCase.h"

#include <cstdint>

namespace engine {
namespace {

// Converts UTF-8 text to capitals through a replaceable function. ToUpper uses the one stored in
// Caser when there is one and BuiltInUpper otherwise, which takes each code point from Decode,
// maps it with UpperOf and writes it with Append. Results that depend on the language or need two
// letters are settled in BuiltInUpper, since UpperOf sees just one code point and returns one.
TextCase::UpperCaser& Caser() {
    static TextCase::UpperCaser caser;
    return caser;
}

bool IsTurkic(std::string_view language) {
    // Matches the bare code or the code followed by a separator: tr and tr-TR pass, trv does not.
    // The comparison is case-sensitive.
    auto starts = [&](std::string_view p) {
        return language.size() >= 2 && language.substr(0, 2) == p &&
               (language.size() == 2 || language[2] == '-' || language[2] == '_');
    };
    return starts("tr") || starts("az");
}

// Simple one-to-one capital of a code point, or the code point itself.
char32_t UpperOf(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c < 0x80) return c;
    // 0xF7 is the division sign, which has no capital; without the exception it would become 0xD7,
    // the multiplication sign.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c == 0xB5) return 0x39C;
    // Latin Extended-A: pairs, capital first, except two runs where the capital is odd.
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return U'I';
        // In these two runs the capital has the odd number, so 0x13A gives 0x139, whereas
        // elsewhere in the block 0x101 gives 0x100.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c % 2 == 0) ? c - 1 : c;
        if (c == 0x17F) return U'S';
        if (c == 0x138 || c == 0x149) return c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    if (c == 0x1A1 || c == 0x1B0) return c - 1;  // Vietnamese ơ ư
    // Latin Extended Additional (Vietnamese tones): pairs, capital first.
    if (c >= 0x1E00 && c <= 0x1EFF && !(c >= 0x1E96 && c <= 0x1E9F))
        return (c % 2 == 1) ? c - 1 : c;
    // Greek.
    if (c == 0x3C2) return 0x3A3;
    // The final sigma 0x3C2 lies inside this range and must be handled first, as subtracting 0x20
    // would give the unassigned 0x3A2.
    if (c >= 0x3B1 && c <= 0x3CB) return c - 0x20;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    // Cyrillic.
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (c >= 0x460 && c <= 0x4FF && !(c >= 0x482 && c <= 0x489)) {
        if (c >= 0x4C1 && c <= 0x4CE) return (c % 2 == 0) ? c - 1 : c;
        if (c == 0x4CF) return 0x4C0;
        return (c % 2 == 1) ? c - 1 : c;
    }
    return c;
}

void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one code point at `i`; `length` 0 for an invalid sequence.
char32_t Decode(std::string_view s, size_t i, size_t& length) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Stays 0 on the invalid returns below, which is how a caller tells a bad sequence from a real
    // zero byte.
    length = 0;
    size_t n;
    char32_t c;
    if (b < 0x80) {
        length = 1;
        return b;
    } else if ((b & 0xE0) == 0xC0) {
        n = 2, c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, c = b & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80) return 0;
        c = (c << 6) | (cb & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, surrogates and values past the Unicode limit: the bytes C0 AF decode
    // to 0x2F, below the minimum of 0x80 for two bytes.
    if (c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    length = n;
    return c;
}

}  // namespace

std::string TextCase::ToUpper(std::string_view utf8, std::string_view language) {
    if (const auto& caser = Caser()) return caser(utf8, language);
    return BuiltInUpper(utf8, language);
}

void TextCase::SetUpperCaser(UpperCaser caser) {
    Caser() = std::move(caser);
}

std::string TextCase::BuiltInUpper(std::string_view utf8, std::string_view language) {
    const bool turkic = IsTurkic(language);
    std::string out;
    // A starting capacity only: a Turkic i grows from one byte to two.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        size_t length;
        const char32_t c = Decode(utf8, i, length);
        if (length == 0) {
            // Advancing by a single byte lets decoding pick up again at the next valid character.
            out += utf8[i++];  // not UTF-8: keep the byte as it is
            continue;
        }
        i += length;
        if (c == 0xDF) {
            out += "SS";
        } else if (c == U'i' && turkic) {
            Append(out, 0x130);
        } else {
            Append(out, UpperOf(c));
        }
    }
    return out;
}

}  // namespace engine
