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
    void operator()(void* p) const {
        if (p)
            g_object_unref(p);
    }
};
template <class T> using GPtr = std::unique_ptr<T, Unref>;

std::string takeMessage(GError* err, const std::string& fallback) {
    if (!err)
        return fallback;
    std::string text = err->message ? err->message : fallback;
    g_error_free(err);
    return text;
}

GPtr<GsfInfile> openCompound(const std::string& path) {
    GError* err = nullptr;
    GPtr<GsfInput> input(gsf_input_stdio_new(path.c_str(), &err));
    if (!input)
        throw CompoundFileError(takeMessage(err, "cannot open the file"));
    GPtr<GsfInfile> infile(gsf_infile_msole_new(input.get(), &err));
    if (!infile)
        throw CompoundFileError(takeMessage(err, "not a compound file"));
    return infile;
}

} // namespace

std::vector<std::uint8_t> BuildCompoundFile(const std::vector<CompoundStream>& streams) {
    GPtr<GsfOutput> sink(gsf_output_memory_new());
    if (!sink)
        throw CompoundFileError("cannot create the compound file");
    GPtr<GsfOutfile> outfile(gsf_outfile_msole_new(sink.get()));
    if (!outfile)
        throw CompoundFileError("cannot create the compound file");
    for (const CompoundStream& s : streams) {
        GPtr<GsfOutput> child(gsf_outfile_new_child(outfile.get(), s.name.c_str(), FALSE));
        if (!child)
            throw CompoundFileError("cannot create stream \"" + s.name + "\"");
        if (!s.data.empty() && !gsf_output_write(child.get(), s.data.size(), s.data.data()))
            throw CompoundFileError("cannot write stream \"" + s.name + "\"");
        if (!gsf_output_close(child.get()))
            throw CompoundFileError("cannot close stream \"" + s.name + "\"");
    }
    // Closing the outfile writes the directory and closes the sink as well.
    if (!gsf_output_close(GSF_OUTPUT(outfile.get())))
        throw CompoundFileError("cannot complete the compound file");
    const gsf_off_t size = gsf_output_size(sink.get());
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    if (size <= 0 || !bytes)
        throw CompoundFileError("the compound file is empty");
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

std::vector<CompoundEntry> ListCompoundFile(const std::string& path) {
    GPtr<GsfInfile> infile = openCompound(path);
    std::vector<CompoundEntry> entries;
    const int n = gsf_infile_num_children(infile.get());
    for (int i = 0; i < n; ++i) {
        CompoundEntry e;
        const char* name = gsf_infile_name_by_index(infile.get(), i);
        e.name = name ? name : "";
        GPtr<GsfInput> child(gsf_infile_child_by_index(infile.get(), i));
        if (child) {
            e.size = gsf_input_size(child.get());
            e.isStorage = GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<std::uint8_t> ReadCompoundStream(const std::string& path, const std::string& stream,
                                             std::int64_t maxSize) {
    GPtr<GsfInfile> infile = openCompound(path);
    GPtr<GsfInput> child(gsf_infile_child_by_name(infile.get(), stream.c_str()));
    if (!child) {
        // Stream names of compound files compare without regard to case.
        const int count = gsf_infile_num_children(infile.get());
        for (int i = 0; i < count && !child; ++i) {
            const char* name = gsf_infile_name_by_index(infile.get(), i);
            if (name && g_ascii_strcasecmp(name, stream.c_str()) == 0)
                child.reset(gsf_infile_child_by_index(infile.get(), i));
        }
    }
    if (!child)
        throw CompoundFileError("stream \"" + stream + "\" is missing");
    if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0)
        throw CompoundFileError("\"" + stream + "\" is a storage, not a stream");
    const gsf_off_t size = gsf_input_size(child.get());
    if (size < 0 || size > maxSize)
        throw CompoundFileError("stream \"" + stream + "\" has an implausible size (" + std::to_string(size) +
                                " bytes)");
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    gsf_off_t done = 0;
    while (done < size) {
        const gsf_off_t chunk = std::min<gsf_off_t>(size - done, 1 << 20);
        if (!gsf_input_read(child.get(), static_cast<size_t>(chunk), data.data() + done))
            throw CompoundFileError("stream \"" + stream + "\" cannot be read");
        done += chunk;
    }
    return data;
}

} // namespace lino
