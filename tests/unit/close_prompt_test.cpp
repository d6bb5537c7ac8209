#include "console_window/close_prompt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace chipsheet {
namespace {

// A stream that holds the given input, read from its start.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> inputOf(const std::string& text) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    std::fputs(text.c_str(), file.get());
    std::rewind(file.get());
    return file;
}

TEST(PromptAndWaitForEnter, WritesOneLineAPieceAndReturnsAtTheFirstLineOrTheEndOfInput) {
    const struct {
        const char* what;
        std::string input;
        int nextCharacter; // what is left for the next reader
    } cases[] = {
        {"Enter", "\n", EOF},
        {"a line typed", "abc\nrest", 'r'},
        {"no input at all", "", EOF},
        {"input that ends without a line end", "abc", EOF},
    };
    for (const auto& c : cases) {
        std::vector<std::string> pieces;
        const auto input = inputOf(c.input);
        promptAndWaitForEnter([&pieces](std::string_view piece) { pieces.emplace_back(piece); },
                              input.get());
        EXPECT_EQ(std::fgetc(input.get()), c.nextCharacter) << c.what;
        std::string written;
        for (const std::string& piece : pieces) {
            // The console turns a line feed inside a piece into U+FFFD.
            EXPECT_EQ(piece.find('\n'), piece.size() - 1) << c.what << ": '" << piece << "'";
            written += piece;
        }
        EXPECT_EQ(written, "\nPress Enter to close this window.\n") << c.what;
    }
}

} // namespace
} // namespace chipsheet
