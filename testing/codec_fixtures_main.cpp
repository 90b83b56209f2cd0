// Writes the codec fixtures and this build's 16-bit decode of each into a
// folder, for another build to compare its own decodes with:
//   vek-codec-fixtures FOLDER
#include <cstdio>
#include <string>

#include "testing/CodecFixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vek-codec-fixtures FOLDER\n");
        return 2;
    }
    const std::string problem = vek::testing::WriteCodecReference(argv[1]);
    if (!problem.empty()) {
        std::fprintf(stderr, "vek-codec-fixtures: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}
