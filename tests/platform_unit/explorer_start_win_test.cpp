#include "console_window/explorer_start_win.h"
#include "windows/owned_handle_win.h"
#include "windows/system_message_win.h"
#include "windows/wide_text_win.h"

#include <tlhelp32.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace chipsheet {
namespace {

// The parent as the process list names it: a second source for the same number.
DWORD parentInProcessList() {
    OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more != 0;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId()) {
            return entry.th32ParentProcessID;
        }
    }
    return 0xFFFFFFFF;
}

// Run from Wine's Unix side the parent is 0, from run.cmd on Windows it is cmd.exe: either way
// both sources must agree.
TEST(LiveStartSurroundings, NameTheParentThatTheProcessListNames) {
    const auto parent = liveStartSurroundings().parentProcessId();
    ASSERT_TRUE(parent) << parent.error().message;
    EXPECT_EQ(*parent, parentInProcessList());
}

TEST(LiveStartSurroundings, GiveTheFullPathOfAProcesssImage) {
    std::wstring own(32768, L'\0');
    own.resize(GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size())));
    const auto facts = liveStartSurroundings().processFacts(GetCurrentProcessId());
    ASSERT_TRUE(facts) << facts.error().message;
    EXPECT_TRUE(std::ranges::equal(facts->image, own, {}, towlower, towlower))
        << toNarrow(facts->image) << " is not " << toNarrow(own);
}

// Asked of this process by its id and as itself, the clock is one.
TEST(LiveStartSurroundings, GiveThisProcesssCreationTimeByIdAndAsItself) {
    const StartSurroundings live = liveStartSurroundings();
    const auto facts = live.processFacts(GetCurrentProcessId());
    ASSERT_TRUE(facts) << facts.error().message;
    const auto own = live.ownCreationTime();
    ASSERT_TRUE(own) << own.error().message;
    EXPECT_NE(*own, 0U);
    EXPECT_EQ(facts->creationTime, *own);
}

// A process that cannot be opened keeps the system's reason.
TEST(LiveStartSurroundings, SayWhyAProcessHasNoImage) {
    // Far beyond the ids that the system hands out.
    const auto facts = liveStartSurroundings().processFacts(0xFFFFFFF0);
    ASSERT_FALSE(facts);
    EXPECT_EQ(facts.error().message,
              "OpenProcess of process 4294967280: " + systemMessage(ERROR_INVALID_PARAMETER));
}

} // namespace
} // namespace chipsheet
