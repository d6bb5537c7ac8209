#include "text/white_space.h"

#include <gtest/gtest.h>

#include <string>

namespace chipsheet {
namespace {

TEST(TrimWhiteSpace, RemovesLeadingAndTrailingWhiteSpaceLineByLine) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", ""},
        {" \r\n\t\v\f ", ""},
        {"\r\nERROR: The system was unable to find the value.\r\n\r\n",
         "ERROR: The system was unable to find the value."},
        {"  a \n b  ", "a \n b"},
        {"\xC2\xA0\xE3\x80\x80 denied \xC2\xA0", "denied"},
        {"\xA0 denied \xA0", "\xA0 denied \xA0"},
        // The no-break space on its own line is white space; the line feeds around it too.
        {"\n\xC2\xA0\nx\n\xE2\x80\x83\n", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimWhiteSpace(c.text), c.expected) << "'" << c.text << "'";
    }
}

} // namespace
} // namespace chipsheet
