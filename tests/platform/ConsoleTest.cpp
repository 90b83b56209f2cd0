// Text that does not go to a console keeps its bytes: a file or a pipe gets
// what a Windows console would show converted, untouched and whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/Console.h"

namespace {

std::string Contents(std::FILE* file) {
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
    return text;
}

TEST(Console, TextToAFileKeepsItsBytesWhole) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // Longer than any buffer a formatter might guess at first.
    const std::string longName(10000, 'x');
    vek::platform::PrintText(file, "%s|%d|%s\n", "caf\xE9.wav", 42, longName.c_str());
    vek::platform::PrintText(file, "%s", "");
    vek::platform::WriteText(file, std::string("a\0b\r\n", 5));
    EXPECT_EQ(Contents(file), "caf\xE9.wav|42|" + longName + "\n" + std::string("a\0b\r\n", 5));
    std::fclose(file);
}

}  // namespace
