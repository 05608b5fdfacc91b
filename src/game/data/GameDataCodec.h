// Conversion between GameData and its MS-NRBF save-file bytes. Members are matched by name, so
// files whose members come in another order, lack some (defaults are used) or carry extra ones
// still load.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "game/data/GameData.h"

// A save-file graph that is not a GameData (wrong root, a member of the wrong kind).
class SaveFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class GameDataCodec {
  public:
    // The library name recorded for the game's record types.
    static constexpr const char* kLibraryName =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    // The bytes of a stream rooted at `data`, laid out as .NET's binary formatter writes it.
    static std::vector<std::uint8_t> Encode(const GameData& data);
    // Reads a stream rooted at a GameData. Throws (with a message saying what is wrong) on a
    // damaged stream or another root. Bytes after the stream's end record are ignored.
    static std::unique_ptr<GameData> Decode(std::span<const std::uint8_t> bytes);
};
