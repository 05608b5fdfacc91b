// The libpng codec: every PNG colour type decodes to the same 8-bit RGBA, what it writes reads
// back exactly, and broken files say what is wrong with them.
#include "engine/backend/headless/PngCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../storage/TempFolder.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Append32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift & 0xFF));
}

Bytes Chunk(const std::string& type, const Bytes& data) {
    Bytes body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    Bytes out;
    Append32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), body.begin(), body.end());
    Append32(out,
             static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A PNG file made by hand: IHDR, the `extra` chunks (PLTE, tRNS), one IDAT of `rows` (each row
// already packed at the bit depth, without its filter byte), IEND.
std::string HandMadePng(int width, int height, int depth, int colourType, const Bytes& extra,
                        const std::vector<Bytes>& rows) {
    Bytes raw;
    for (const Bytes& row : rows) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), row.begin(), row.end());
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(size);
    Bytes ihdr;
    Append32(ihdr, static_cast<std::uint32_t>(width));
    Append32(ihdr, static_cast<std::uint32_t>(height));
    for (int v : {depth, colourType, 0, 0, 0})  // no interlace
        ihdr.push_back(static_cast<std::uint8_t>(v));
    const Bytes file = Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'} + Chunk("IHDR", ihdr) +
                       extra + Chunk("IDAT", packed) + Chunk("IEND", {});
    return std::string(file.begin(), file.end());
}

class PngCodecTest : public ::testing::Test {
  protected:
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        const auto file = tmp.path() / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    engine::testing::TempFolder tmp;
    std::shared_ptr<ImageCodec> codec = MakePngCodec();
};

TEST_F(PngCodecTest, EveryColourTypeDecodesToStraightRgba) {
    const Bytes palette = Chunk("PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30});
    struct Case {
        const char* name;
        int width, depth, colourType;
        Bytes extra;
        Bytes row;
        Bytes rgba;
    };
    const Case cases[] = {
        // Fewer alpha entries than colours: the rest are opaque.
        {"palette with transparency",
         4,
         8,
         3,
         palette + Chunk("tRNS", {0, 128, 255}),
         {0, 1, 2, 3},
         {255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 255}},
        {"2-bit palette",
         3,
         2,
         3,
         palette,
         {0b00011011},
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}},
        {"grey",
         3,
         8,
         0,
         {},
         {0, 128, 255},
         {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}},
        // 4-bit grey 7 is 119 in 8 bits; the transparent grey hides exactly that value.
        {"4-bit grey with a transparent grey",
         3,
         4,
         0,
         Chunk("tRNS", {0, 7}),
         {0x07, 0xF0},
         {0, 0, 0, 255, 119, 119, 119, 0, 255, 255, 255, 255}},
        {"grey with alpha", 2, 8, 4, {}, {100, 50, 255, 0}, {100, 100, 100, 50, 255, 255, 255, 0}},
        {"RGB with a transparent colour",
         2,
         8,
         2,
         Chunk("tRNS", {0, 4, 0, 5, 0, 6}),
         {1, 2, 3, 4, 5, 6},
         {1, 2, 3, 255, 4, 5, 6, 0}},
        // 16-bit samples are sRGB like 8-bit ones (not linear light) and round to 8 bits.
        {"16-bit RGBA",
         1,
         16,
         6,
         {},
         {0x03, 0xE8, 0x07, 0xD0, 0x80, 0x80, 0x75, 0x30},
         {4, 8, 128, 117}},
    };
    for (const Case& c : cases) {
        const auto file =
            Write("case.png", HandMadePng(c.width, 1, c.depth, c.colourType, c.extra, {c.row}));
        Image out;
        std::string error;
        ASSERT_TRUE(codec->Decode(file, out, error)) << c.name << ": " << error;
        EXPECT_EQ(out.width, c.width) << c.name;
        EXPECT_EQ(out.height, 1) << c.name;
        EXPECT_EQ(out.rgba, c.rgba) << c.name;
    }
}

TEST_F(PngCodecTest, WrittenImagesReadBackExactly) {
    // Colour under full transparency and half-transparent pixels must survive unchanged.
    Image img = Image::Filled(5, 3, Color(0, 0, 0, 0));
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            std::uint8_t* p = img.at(x, y);
            p[0] = static_cast<std::uint8_t>(40 * x + 3);
            p[1] = static_cast<std::uint8_t>(70 * y + 1);
            p[2] = static_cast<std::uint8_t>(x * y * 11);
            p[3] = static_cast<std::uint8_t>((x + y) * 40);
        }
    const auto file = tmp.path() / "round.png";
    std::string error;
    ASSERT_TRUE(codec->WritePng(file, img, error)) << error;
    Image back;
    ASSERT_TRUE(codec->Decode(file, back, error)) << error;
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgba, img.rgba);

    EXPECT_FALSE(codec->WritePng(tmp.path() / "no-folder" / "x.png", img, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(codec->WritePng(tmp.path() / "empty.png", Image{}, error));
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "empty.png"));
}

TEST_F(PngCodecTest, BrokenFilesSayWhatIsWrong) {
    const std::string good = HandMadePng(2, 2, 8, 0, {}, {{1, 2}, {3, 4}});
    std::string badCrc = good;
    badCrc[29] ^= 0x55;  // a byte of the IHDR checksum
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file at all
        const char* reason;
    };
    const Case cases[] = {
        {"missing", "", "cannot open the file"},
        {"not a PNG", "hello, not an image\n", "not a PNG file"},
        {"cut short", good.substr(0, good.size() - 20), "ends early"},
        {"bad checksum", badCrc, "damaged PNG data"},
        {"absurd size", HandMadePng(20000, 1, 8, 0, {}, {Bytes(20000, 0)}), "invalid size"},
    };
    for (const Case& c : cases) {
        const auto file =
            c.bytes.empty() ? tmp.path() / "missing.png" : Write("broken.png", c.bytes);
        Image out;
        std::string error;
        EXPECT_FALSE(codec->Decode(file, out, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(out.empty()) << c.name;
    }
}

}  // namespace
}  // namespace engine
