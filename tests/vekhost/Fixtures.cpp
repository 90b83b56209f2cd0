/*
 * Runs vekhost commands inside the test process and hands back their status and text, next to
 * helpers for scratch files. A command prints into two temporary streams, which are then read back
 * from the start and closed. What a check or a drop prints is also tested for width and joined
 * into unwrapped lines, so that tests can search for text without knowing where it was broken.
 */
#include "tests/vekhost/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "hosting/EngineerLibrary.h"
#include "testing/BuiltLibraries.h"
#include "tools/vekhost/commands/Cli.h"

namespace vekhost::testing {

namespace fs = std::filesystem;

namespace {

std::string RunningTestName() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test != nullptr ? test->name() : "test";
    for (char& c : name)
        if (c == '/') c = '-';
    return name;
}

}  // namespace

ScratchFolder::ScratchFolder() : vek::testing::ScratchFolder("vekhost-" + RunningTestName() + "-") {
    if (!fs::is_directory(Folder())) ADD_FAILURE() << "cannot make a folder in " << fs::temp_directory_path().string();
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // A failed ASSERT leaves only this helper; the calling test is marked failed but goes on.
    ASSERT_TRUE(vek::testing::WriteBytes(path, bytes)) << path;
}

void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// This follows links, so a dangling link counts as missing.
bool FileExists(const std::string& path) { return fs::exists(path); }

size_t Lines(const std::string& text) {
    size_t count = 0;
    for (char c : text) count += c == '\n';
    return count;
}

std::string EngineersFolder() {
    std::string folder = vek::testing::ExtensionsFolder();
    // An empty name stays empty; adding a slash would turn it into the root folder.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

namespace {
std::string Drain(std::FILE* file) {
    std::string text;
    // Besides going back to the start, this allows the switch from writing to reading on the same
    // stream.
    std::rewind(file);
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
    return text;
}
}  // namespace

CommandResult RunCommand(const std::vector<std::string>& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (out == nullptr || err == nullptr) {
        ADD_FAILURE() << "no temporary file for the command's output";
        if (out != nullptr) std::fclose(out);
        if (err != nullptr) std::fclose(err);
        return {-1, {}, {}};
    }
    const int status = RunVekhost(args, out, err);
    CommandResult result{status, Drain(out), Drain(err), {}};
    // `printed` keeps the text as it was laid out, while `out` may be unwrapped below.
    result.printed = result.out;
    if (!args.empty() && (args[0] == "check" || IsDrop(args, {}))) {
        EXPECT_EQ(LineTooWide(result.printed), "") << result.printed;
        result.out = Unwrapped(result.printed);
    }
    return result;
}

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        // Text after the last newline still counts as a line, but a closing newline adds no empty
        // one: "a\nb" and "a\nb\n" both give two lines.
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

}  // namespace

std::string Unwrapped(const std::string& printed) {
    std::string text;
    for (const std::string& line : SplitLines(printed)) {
        const size_t indent = line.find_first_not_of(' ');
        const bool goesOn =
            indent != std::string::npos && indent >= 4 && !text.empty() && line.compare(indent, 11, "caching on:") != 0;
        if (goesOn) {
            // The newline just added becomes the joining space: "a" followed by "    b" gives "a
            // b".
            text.back() = ' ';
            text += line.substr(indent) + "\n";
        } else {
            text += line + "\n";
        }
    }
    return text;
}

std::string LineTooWide(const std::string& printed) {
    for (const std::string& line : SplitLines(printed)) {
        size_t columns = 0;
        // UTF-8 continuation bytes are skipped, so a two-byte letter counts as one column.
        for (char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        const size_t indent = std::min(line.find_first_not_of(' '), line.size());
        // A long line without a space after its indent, such as a path, has nowhere to break and
        // is allowed.
        if (columns > 80 && line.find(' ', indent) != std::string::npos) return line;
    }
    return {};
}

}  // namespace vekhost::testing
