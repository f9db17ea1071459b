#pragma once

// Compound files (OLE structured storage) on libgsf. This layer uses only the
// standard library in its interface so that GLib headers stay in one source file.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace lino {

class CompoundFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CompoundStream {
    std::string name;
    std::vector<std::uint8_t> data;
};

// The bytes of a compound file whose root storage holds the given streams,
// created in the order given. Throws CompoundFileError on failure.
std::vector<std::uint8_t> BuildCompoundFile(const std::vector<CompoundStream>& streams);

// Names and sizes of the streams in the root storage of a compound file, in
// the order the file's directory lists them. Throws CompoundFileError when the
// file is missing or not a compound file.
struct CompoundEntry {
    std::string name;
    std::int64_t size = 0;
    bool isStorage = false;
};
std::vector<CompoundEntry> ListCompoundFile(const std::string& path);

// The whole content of one stream of the root storage, its name compared without
// regard to case (an exact match first). Throws CompoundFileError when the file
// cannot be opened, the stream is missing, or its size exceeds maxSize (a damaged
// or hostile file must not make us allocate without bound).
std::vector<std::uint8_t> ReadCompoundStream(const std::string& path, const std::string& stream,
                                             std::int64_t maxSize);

} // namespace lino
