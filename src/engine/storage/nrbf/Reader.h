// MS-NRBF reader: parses a stream record by record into a Value tree, with hard limits.
//
// The reader accepts what .NET's BinaryFormatter and Mono's writers emit and anything else the
// format's grammar allows for object graphs: libraries before any record, positive or negative
// ids, forward references, ClassWithId on system classes, typed primitives in object members, null
// runs among array items, rectangular, jagged and offset arrays. It stops at MessageEnd and ignores
// whatever follows. Remoting records (MethodCall, MethodReturn) are not object graphs and are
// rejected.
//
// Damaged input gives a FormatError naming the byte offset: truncation, unknown record, type or
// array codes, references to missing ids or to inline value records, duplicate ids, reference
// cycles, a reference to an object of a type its member cannot hold, and counts or lengths beyond
// the limits below or beyond the bytes that remain. Nothing is allocated from a count in the file
// before the count is checked, so memory stays within a small multiple of the input size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/storage/nrbf/Value.h"

namespace engine::nrbf {

struct ReadLimits {
    // Deepest chain of nested records or references from any object (GameData -> List -> array
    // -> StageData -> enum is 5). Deeper graphs are rejected so that walking or freeing a tree
    // never recurses without bound.
    std::size_t maxDepth = 128;
    std::size_t maxStringBytes = std::size_t{16} << 20;  // one string, name or decimal, in bytes
    std::size_t maxMembers = std::size_t{1} << 16;       // members of one class
    // Slots that runs of nulls (ObjectNullMultiple, ObjectNullMultiple256) may fill over the whole
    // stream: nullRunSlack + nullRunsPerByte x input size. Every other array item costs at least
    // one byte of input; a run lets a few bytes stand for many slots, and this bounds what they
    // may cost. A List`1 grown by Add never has more spare slots than items.
    std::size_t nullRunSlack = 4096;
    std::size_t nullRunsPerByte = 1;
};

struct Document {
    Value root;
    int32_t rootId = 0;
    int32_t headerId = 0;
    std::size_t endOffset = 0;  // just past MessageEnd; bytes after it were not read
};

// Parses one object graph. Throws FormatError when the stream is damaged or exceeds a limit.
Document Read(std::span<const uint8_t> bytes, const ReadLimits& limits = {});

struct ReadResult {
    std::optional<Document> document;  // set on success
    std::string error;                 // FormatError::what() on failure
    std::size_t errorOffset = 0;
    explicit operator bool() const { return document.has_value(); }
};

// Read without exceptions.
ReadResult TryRead(std::span<const uint8_t> bytes, const ReadLimits& limits = {});

}  // namespace engine::nrbf
