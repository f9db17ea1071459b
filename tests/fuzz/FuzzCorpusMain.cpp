// Runs a libFuzzer entry function over every file of its seed corpus as an ordinary
// program, so the suite replays the known inputs with any compiler. Arguments name
// further files or folders to replay (a crashing input found by the fuzzer, say);
// without arguments the corpus folder built in is read. Each file is named before it
// runs, so a crash or a sanitizer report points at its input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The files under `path` (itself when it is a file), sorted for a stable order.
std::vector<fs::path> inputs(const fs::path& path) {
    std::vector<fs::path> files;
    if (fs::is_regular_file(path))
        files.push_back(path);
    else if (fs::is_directory(path))
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(path))
            if (e.is_regular_file())
                files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> roots;
    for (int i = 1; i < argc; ++i)
        roots.emplace_back(argv[i]);
#ifdef LINO_FUZZ_CORPUS
    if (roots.empty())
        roots.emplace_back(LINO_FUZZ_CORPUS);
#endif
    int run = 0;
    for (const fs::path& root : roots) {
        const std::vector<fs::path> files = inputs(root);
        // A missing or empty corpus would let the test pass without replaying anything.
        if (files.empty()) {
            std::fprintf(stderr, "FAIL: no input files in %s\n", root.c_str());
            return 1;
        }
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
            if (!in.eof() && in.fail()) {
                std::fprintf(stderr, "FAIL: cannot read %s\n", file.c_str());
                return 1;
            }
            std::printf("%s (%zu bytes)\n", file.c_str(), bytes.size());
            std::fflush(stdout);
            // The entry gets its own copy of exactly the file's bytes (as under libFuzzer),
            // so a read past the end is caught by the sanitizers when they are on.
            std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
            static std::uint8_t none = 0;
            (void)LLVMFuzzerTestOneInput(data.empty() ? &none : data.data(), data.size());
            ++run;
        }
    }
    if (run == 0) {
        std::fprintf(stderr, "FAIL: no corpus given\n");
        return 1;
    }
    std::printf("PASS: %d inputs\n", run);
    return 0;
}
