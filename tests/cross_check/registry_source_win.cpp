/*
 * Reads four values from the first processor's key under HKEY_LOCAL_MACHINE: three texts and the
 * clock in megahertz. readRaw fetches a value together with its stored type. readText and
 * readNumber each accept only their own type, so a value of another type becomes an error naming
 * both types instead of passing for a missing value. Texts lose their trailing NULs and have their
 * white space collapsed before they are converted to UTF-8.
 */
#include "sources_win.h"

#include "registry_types.h"
#include "row_rules.h"

#include <cstring>
#include <vector>

namespace crosscheck {

namespace {

constexpr const wchar_t* processorKey = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// Converts exactly the given UTF-16 units, so no terminator enters the result; an empty text gives
// an empty string.
std::string utf8(const std::u16string& text) {
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, converted.data(), bytes, nullptr, nullptr);
    return converted;
}

// The value names passed here are ASCII, so each wide character narrows to one byte.
std::string shownName(const wchar_t* name) {
    std::string shown;
    for (const wchar_t* c = name; *c != 0; ++c) {
        shown += static_cast<char>(*c);
    }
    return shown;
}

std::string failure(const wchar_t* name, LSTATUS status) {
    return "RegGetValueW of " + shownName(name) + ": " + systemText(static_cast<DWORD>(status));
}

struct RawValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// The value as it is stored, whatever its type: the type is the check's to judge, and a value of
// another type than the one asked for must be named, not mistaken for a missing one.
Answer<std::optional<RawValue>> readRaw(const wchar_t* name) {
    // RRF_RT_ANY lets every stored type through so the caller can judge it, and RRF_NOEXPAND keeps
    // REG_EXPAND_SZ reported as that type rather than expanded.
    constexpr DWORD flags = RRF_RT_ANY | RRF_NOEXPAND;
    // The value may grow between the two calls; the second call then says so again.
    for (;;) {
        RawValue value;
        DWORD bytes = 0;
        LSTATUS status = RegGetValueW(HKEY_LOCAL_MACHINE, processorKey, name, flags, &value.type,
                                      nullptr, &bytes);
        if (status == ERROR_FILE_NOT_FOUND) {
            return std::nullopt;
        }
        if (status != ERROR_SUCCESS) {
            return std::unexpected(failure(name, status));
        }
        // The two spare bytes leave room for a terminating NUL, and bytes then tells the call the
        // size of the whole buffer.
        value.data.resize(bytes + sizeof(char16_t));
        bytes = static_cast<DWORD>(value.data.size());
        status = RegGetValueW(HKEY_LOCAL_MACHINE, processorKey, name, flags, &value.type,
                              value.data.data(), &bytes);
        if (status == ERROR_MORE_DATA) {
            continue;
        }
        if (status != ERROR_SUCCESS) {
            return std::unexpected(failure(name, status));
        }
        // The data is trimmed back to the bytes the second call actually wrote.
        value.data.resize(bytes);
        return value;
    }
}

Answer<std::optional<std::string>> readText(const wchar_t* name) {
    const auto raw = readRaw(name);
    if (!raw) {
        return std::unexpected(raw.error());
    }
    if (!*raw) {
        return std::nullopt;
    }
    if ((*raw)->type != REG_SZ) {
        return std::unexpected(wrongRegistryType(shownName(name), (*raw)->type, registryText));
    }
    const std::vector<BYTE>& data = (*raw)->data;
    // The division drops an odd final byte, if there is one.
    std::u16string text(data.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(char16_t));
    // Every trailing NUL goes before collapsing, so "GenuineIntel" followed by NULs gives
    // GenuineIntel.
    while (!text.empty() && text.back() == u'\0') {
        text.pop_back();
    }
    return utf8(collapseWhiteSpace(text));
}

Answer<std::optional<std::uint32_t>> readNumber(const wchar_t* name) {
    const auto raw = readRaw(name);
    if (!raw) {
        return std::unexpected(raw.error());
    }
    if (!*raw) {
        return std::nullopt;
    }
    // Exactly four bytes are required, so a REG_DWORD of any other length is reported as the wrong
    // type instead of being read in part.
    if ((*raw)->type != REG_DWORD || (*raw)->data.size() != sizeof(DWORD)) {
        return std::unexpected(wrongRegistryType(shownName(name), (*raw)->type, registryNumber));
    }
    DWORD value = 0;
    std::memcpy(&value, (*raw)->data.data(), sizeof(value));
    return value;
}

} // namespace

// Each value is read on its own, so one missing or failing value leaves the other three answers
// intact.
RegistryValues readRegistry() {
    return {
        .vendorIdentifier = readText(L"VendorIdentifier"),
        .processorNameString = readText(L"ProcessorNameString"),
        .identifier = readText(L"Identifier"),
        .megahertz = readNumber(L"~MHz"),
    };
}

} // namespace crosscheck
