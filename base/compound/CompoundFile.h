#pragma once

// Compound files (OLE structured storage) on libgsf. This layer uses only the
// standard library in its interface so that GLib headers stay in one source file.
// No function here throws: each answers with its value or the reason it failed.

#include <cstdint>
#include <string>
#include <vector>

namespace lino {

struct CompoundStream {
    std::string name;
    std::vector<std::uint8_t> data;
};

struct CompoundEntry {
    std::string name;
    std::int64_t size = 0;
    bool isStorage = false;
};

// Bytes built or read, or why that failed (`error` is never empty on failure).
struct [[nodiscard]] CompoundBytes {
    std::vector<std::uint8_t> data;
    std::string error;
    bool ok() const { return error.empty(); }
};

// The streams of a compound file, or why they could not be listed.
struct [[nodiscard]] CompoundListing {
    std::vector<CompoundEntry> entries;
    std::string error;
    bool ok() const { return error.empty(); }
};

// The bytes of a compound file whose root storage holds the given streams,
// created in the order given.
CompoundBytes BuildCompoundFile(const std::vector<CompoundStream>& streams);

// Names and sizes of the streams in the root storage of a compound file, in
// the order the file's directory lists them. Fails when the file is missing or
// not a compound file.
CompoundListing ListCompoundFile(const std::string& path);

// The whole content of one stream of the root storage, its name compared without
// regard to case (an exact match first). Fails when the file cannot be opened,
// the stream is missing, or its size exceeds maxSize (a damaged or hostile file
// must not make us allocate without bound).
CompoundBytes ReadCompoundStream(const std::string& path, const std::string& stream, std::int64_t maxSize);

} // namespace lino
