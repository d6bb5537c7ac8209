#pragma once

#include <string>
#include <string_view>

// What chipsheet-dump saves and says when it is double-clicked.

namespace chipsheet {

// A moment on the local clock, as the system's calendar gives it.
struct LocalDateTime {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

// The name a double-clicked chipsheet-dump saves under:
// chipsheet-<computer name>-<YYYY-MM-DD-HHMMSS>.dump. It sorts by time, and two runs in the
// same minute do not replace each other. A character that no file name may hold becomes '_',
// and a machine without a name is "unknown".
std::wstring defaultDumpFileName(std::wstring_view computerName, const LocalDateTime& when);

// What a double-clicked chipsheet-dump tells the user after saving the dump at fullPath
// (UTF-8): where it is and what to do with it.
std::string savedDumpInstructions(std::string_view fullPath);

} // namespace chipsheet
