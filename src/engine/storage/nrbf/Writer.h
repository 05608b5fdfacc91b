// MS-NRBF writer: serializes a Value tree with the records and ids .NET's BinaryFormatter emits.
//
// The walk follows .NET: the root gets id 1 and objects are written in the order they are first
// met (breadth first); strings are written where first met and referred to afterwards; structs
// and enums (ClassObject::valueType) are written inline with negative ids; one counter numbers
// objects, strings, arrays and libraries, and every look-up advances it. The first object of a
// class is a ClassWithMembersAndTypes (SystemClass... for the system library) and later objects
// with the same class, library, member names and types are ClassWithId records. A BinaryLibrary is
// written just before the first record that needs it. Runs of nulls in arrays become ObjectNull,
// ObjectNullMultiple256 or ObjectNullMultiple. Arrays of object, string and primitives use the
// ArraySingle* records, every other array a BinaryArray.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/storage/nrbf/Value.h"

namespace engine::nrbf {

struct WriteOptions {
    // Write equal strings once and refer to the first (smaller files; .NET shares only the same
    // string instance, which is what happens when this is off).
    bool shareEqualStrings = false;
    // Deepest nesting of inline value records; deeper trees (or value types that contain
    // themselves) are refused.
    std::size_t maxDepth = 128;
};

// Serializes the graph under root: a class object, an array or a string. Throws FormatError when
// the tree cannot be written (a member value that does not fit its declared type, array lengths
// that do not match the elements, a root of another kind).
std::vector<uint8_t> Write(const Value& root, const WriteOptions& options = {});

}  // namespace engine::nrbf
