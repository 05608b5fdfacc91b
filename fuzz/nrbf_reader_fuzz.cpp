// libFuzzer target: the MS-NRBF reader on any bytes, and the writer on every tree the reader
// accepts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/storage/nrbf/Reader.h"
#include "engine/storage/nrbf/Writer.h"

namespace {

[[noreturn]] void Fault(const char* what, const char* detail) {
    std::fprintf(stderr, "nrbf fuzz: %s %s\n", what, detail);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    namespace nrbf = engine::nrbf;
    const nrbf::ReadResult first = nrbf::TryRead(std::span<const uint8_t>(data, size));
    if (!first) return 0;

    // Whatever the reader accepts the writer must write, and that stream must read back to the
    // same tree and write again to the same bytes.
    std::vector<uint8_t> bytes;
    try {
        bytes = nrbf::Write(first.document->root);
    } catch (const nrbf::FormatError& e) {
        Fault("writer refused an accepted tree:", e.what());
    }
    // The rewrite drops trailing bytes and unreferenced records and merges single nulls into
    // runs, so give it the null-run budget of the input and room for those merges.
    nrbf::ReadLimits limits;
    limits.nullRunSlack += 2 * limits.nullRunsPerByte * size;
    const nrbf::ReadResult second = nrbf::TryRead(bytes, limits);
    if (!second) Fault("rewritten stream does not read:", second.error.c_str());
    if (!(second.document->root == first.document->root)) Fault("rewritten tree differs", "");
    if (nrbf::Write(second.document->root) != bytes) Fault("second rewrite differs", "");
    return 0;
}
