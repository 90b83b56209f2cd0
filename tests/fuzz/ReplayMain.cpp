// Runs a fuzz target over its seeds and over every file of the corpus folders
// given, as a regression test: an input that once broke the target, or that
// reached new code, is run again on every build. A broken check or a
// sanitizer report ends the run with the input's name on the error stream.
//
//   replay_<target> FOLDER...          the seeds, then every file of each folder
//   replay_<target> --write-seeds DIR  writes the seeds into DIR, for the fuzzer to start from
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTarget.h"

namespace fs = std::filesystem;

namespace {

bool WriteSeeds(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    const std::vector<vek::fuzz::Bytes> seeds = vek::fuzz::Seeds();
    for (size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream out(folder / ("seed-" + std::to_string(i)), std::ios::binary);
        out.write(reinterpret_cast<const char*>(seeds[i].data()), std::streamsize(seeds[i].size()));
        if (!out) return false;
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), folder.string().c_str());
    return true;
}

void Run(const vek::fuzz::Bytes& input, const std::string& name) {
    std::fprintf(stderr, "%s\n", name.c_str());  // the last one named is the one that failed
    LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0) return WriteSeeds(argv[2]) ? 0 : 1;
    const std::vector<vek::fuzz::Bytes> seeds = vek::fuzz::Seeds();
    for (size_t i = 0; i < seeds.size(); ++i) Run(seeds[i], "seed " + std::to_string(i));
    size_t replayed = 0;
    for (int a = 1; a < argc; ++a) {
        std::error_code error;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(argv[a], error))
            if (entry.is_regular_file()) files.push_back(entry.path());
        if (error) {
            std::fprintf(stderr, "cannot read the corpus folder %s\n", argv[a]);
            return 1;
        }
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const vek::fuzz::Bytes input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Run(input, file.string());
            ++replayed;
        }
    }
    std::printf("%zu seeds and %zu corpus inputs replayed\n", seeds.size(), replayed);
    return 0;
}
