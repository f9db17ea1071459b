/*
 * Builds, lists and reads OLE compound files through libgsf, keeping GLib types inside this
 * source. GPtr wraps each GObject so every early return releases it, and openCompound and
 * takeMessage turn GLib failures into the error strings of the returned structs. Building writes
 * each stream as a child of an in-memory msole outfile and copies the sink's bytes out after the
 * outfile is closed. Listing and reading open the file from disk and look only at the root
 * storage's direct children.
 */
#include "base/compound/CompoundFile.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>

#include <algorithm>
#include <memory>

namespace lino {

namespace {

struct Unref {
    // Deleter for GObjects of any type: drops one reference and skips null.
    void operator()(void* p) const {
        if (p)
            g_object_unref(p);
    }
};
template <class T> using GPtr = std::unique_ptr<T, Unref>;

// The text of a GLib error (freed here); `fallback` when it carries none.
std::string takeMessage(GError* err, const std::string& fallback) {
    if (!err)
        return fallback;
    // An empty message falls back as well.
    std::string text = err->message && *err->message ? err->message : fallback;
    g_error_free(err);
    return text;
}

// The root storage of the compound file at `path`; null with `error` set when
// the file cannot be opened or is no compound file.
GPtr<GsfInfile> openCompound(const std::string& path, std::string& error) {
    GError* err = nullptr;
    // err is reused for the msole parse only after this call succeeded, while it is still null.
    GPtr<GsfInput> input(gsf_input_stdio_new(path.c_str(), &err));
    if (!input) {
        error = takeMessage(err, "cannot open the file");
        return nullptr;
    }
    GPtr<GsfInfile> infile(gsf_infile_msole_new(input.get(), &err));
    if (!infile)
        error = takeMessage(err, "not a compound file");
    return infile;
}

CompoundBytes bytesFailure(std::string error) {
    CompoundBytes result;
    result.error = std::move(error);
    return result;
}

} // namespace

CompoundBytes BuildCompoundFile(const std::vector<CompoundStream>& streams) {
    GPtr<GsfOutput> sink(gsf_output_memory_new());
    if (!sink)
        return bytesFailure("cannot create the compound file");
    GPtr<GsfOutfile> outfile(gsf_outfile_msole_new(sink.get()));
    if (!outfile)
        return bytesFailure("cannot create the compound file");
    for (const CompoundStream& s : streams) {
        // FALSE makes each child a stream rather than a storage.
        GPtr<GsfOutput> child(gsf_outfile_new_child(outfile.get(), s.name.c_str(), FALSE));
        if (!child)
            return bytesFailure("cannot create stream \"" + s.name + "\"");
        // An empty stream skips the write but is still created when it is closed.
        if (!s.data.empty() && !gsf_output_write(child.get(), s.data.size(), s.data.data()))
            return bytesFailure("cannot write stream \"" + s.name + "\"");
        if (!gsf_output_close(child.get()))
            return bytesFailure("cannot close stream \"" + s.name + "\"");
    }
    // Closing the outfile writes the directory and closes the sink as well.
    if (!gsf_output_close(GSF_OUTPUT(outfile.get())))
        return bytesFailure("cannot complete the compound file");
    // Read only after closing, when the memory sink holds the complete file.
    const gsf_off_t size = gsf_output_size(sink.get());
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    if (size <= 0 || !bytes)
        return bytesFailure("the compound file is empty");
    CompoundBytes result;
    // Copied out because the sink's buffer is freed along with sink on return.
    result.data.assign(bytes, bytes + size);
    return result;
}

CompoundListing ListCompoundFile(const std::string& path) {
    CompoundListing result;
    GPtr<GsfInfile> infile = openCompound(path, result.error);
    if (!infile)
        return result;
    const int n = gsf_infile_num_children(infile.get());
    for (int i = 0; i < n; ++i) {
        CompoundEntry e;
        const char* name = gsf_infile_name_by_index(infile.get(), i);
        // A nameless child is listed with an empty name rather than skipped.
        e.name = name ? name : "";
        GPtr<GsfInput> child(gsf_infile_child_by_index(infile.get(), i));
        // When the child cannot be opened, its size stays 0 and it is listed as a stream.
        if (child) {
            e.size = gsf_input_size(child.get());
            // A child counts as a storage when it is an infile that reports a non-negative child
            // count.
            e.isStorage = GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0;
        }
        result.entries.push_back(std::move(e));
    }
    return result;
}

CompoundBytes ReadCompoundStream(const std::string& path, const std::string& stream, std::int64_t maxSize) {
    std::string error;
    GPtr<GsfInfile> infile = openCompound(path, error);
    if (!infile)
        return bytesFailure(std::move(error));
    GPtr<GsfInput> child(gsf_infile_child_by_name(infile.get(), stream.c_str()));
    if (!child) {
        // Stream names of compound files compare without regard to case.
        const int count = gsf_infile_num_children(infile.get());
        // When several names differ only by case, the first match in directory order wins.
        for (int i = 0; i < count && !child; ++i) {
            const char* name = gsf_infile_name_by_index(infile.get(), i);
            if (name && g_ascii_strcasecmp(name, stream.c_str()) == 0)
                child.reset(gsf_infile_child_by_index(infile.get(), i));
        }
    }
    if (!child)
        return bytesFailure("stream \"" + stream + "\" is missing");
    // Uses the same storage test as ListCompoundFile.
    if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0)
        return bytesFailure("\"" + stream + "\" is a storage, not a stream");
    const gsf_off_t size = gsf_input_size(child.get());
    // Negative sizes and sizes above maxSize are refused before allocating. A zero-size stream
    // yields empty data with ok().
    if (size < 0 || size > maxSize)
        return bytesFailure("stream \"" + stream + "\" has an implausible size (" + std::to_string(size) +
                            " bytes)");
    CompoundBytes result;
    result.data.resize(static_cast<std::size_t>(size));
    gsf_off_t done = 0;
    while (done < size) {
        // Reads in chunks of at most 1 MiB (1 << 20 bytes), so a 2.5 MiB stream takes three reads,
        // the last of 0.5 MiB.
        const gsf_off_t chunk = std::min<gsf_off_t>(size - done, 1 << 20);
        if (!gsf_input_read(child.get(), static_cast<size_t>(chunk), result.data.data() + done))
            return bytesFailure("stream \"" + stream + "\" cannot be read");
        done += chunk;
    }
    return result;
}

} // namespace lino
