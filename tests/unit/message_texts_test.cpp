#include "machine_dump/message_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace chipsheet {
namespace {

std::vector<std::pair<std::uint32_t, std::string>> entries(const MessageTexts& texts) {
    std::vector<std::pair<std::uint32_t, std::string>> all;
    for (const auto& [code, text] : texts) {
        all.emplace_back(code, text);
    }
    return all;
}

// chipsheet-dump sets a code's text as often as the topology logic asks for it.
TEST(MessageTexts, SettingACodeAgainReplacesItsText) {
    MessageTexts set;
    set.insert_or_assign(122, "old");
    set.insert_or_assign(8, "eight");
    set.insert_or_assign(122, "new");
    set.insert_or_assign(87, "");
    EXPECT_EQ(entries(set), (std::vector<std::pair<std::uint32_t, std::string>>{
                                {8, "eight"}, {87, ""}, {122, "new"}}));

    // Equal to the same texts added another way: the replaced bytes do not count.
    MessageTexts appended;
    appended.append(122, "new");
    appended.append(87, "");
    appended.append(8, "eight");
    EXPECT_TRUE(appended.sortAppended().empty());
    EXPECT_EQ(set, appended);
    appended.insert_or_assign(87, "x");
    EXPECT_NE(set, appended);
}

TEST(MessageTexts, SortingNamesEachRepeatedCodeOnceAndKeepsOneText) {
    MessageTexts texts;
    for (const std::uint32_t code : {7U, 3U, 7U, 1U, 3U, 7U, 0U}) {
        texts.append(code, std::to_string(code));
    }
    EXPECT_EQ(texts.sortAppended(), (std::vector<std::uint32_t>{3, 7}));
    EXPECT_EQ(entries(texts), (std::vector<std::pair<std::uint32_t, std::string>>{
                                  {0, "0"}, {1, "1"}, {3, "3"}, {7, "7"}}));
}

} // namespace
} // namespace chipsheet
