// MS-NRBF record type bytes and primitive sizes shared by the reader and the writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/storage/nrbf/Value.h"

namespace engine::nrbf::detail {

// RecordTypeEnumeration.
enum class Record : uint8_t {
    SerializationHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

constexpr uint8_t Code(Record r) {
    return static_cast<uint8_t>(r);
}

// A primitive type that may appear as a member, an array element or a typed primitive value
// (Null and String belong to method-call records only).
constexpr bool IsValuePrimitive(uint8_t code) {
    return code >= 1 && code <= 16 && code != 4;
}

// The fewest bytes one value of this primitive type takes (Char is 1-4 UTF-8 bytes, Decimal a
// length-prefixed string of at least one byte).
constexpr std::size_t MinPrimitiveSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::DateTime:
        case PrimitiveType::TimeSpan:
            return 8;
        default:
            return 1;
    }
}

constexpr bool IsOffsetShape(ArrayShape shape) {
    return shape == ArrayShape::SingleOffset || shape == ArrayShape::JaggedOffset ||
           shape == ArrayShape::RectangularOffset;
}

constexpr bool IsRectangular(ArrayShape shape) {
    return shape == ArrayShape::Rectangular || shape == ArrayShape::RectangularOffset;
}

// Number of elements the lengths describe, or `cap` + 1 when that is more than `cap` (no overflow).
inline uint64_t ElementCount(const std::vector<int32_t>& lengths, uint64_t cap) {
    for (int32_t length : lengths) {
        if (length == 0) return 0;
    }
    uint64_t count = 1;
    for (int32_t length : lengths) {
        const auto n = static_cast<uint64_t>(length < 0 ? 0 : length);
        if (count > cap / n) return cap + 1;
        count *= n;
    }
    return count;
}

// .NET arrays have at most 32 dimensions.
inline constexpr std::size_t kMaxArrayRank = 32;

}  // namespace engine::nrbf::detail
