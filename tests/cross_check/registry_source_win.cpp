#include "sources_win.h"

#include "row_rules.h"

namespace crosscheck {

namespace {

constexpr const wchar_t* processorKey = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

std::string utf8(const std::u16string& text) {
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, converted.data(), bytes, nullptr, nullptr);
    return converted;
}

std::string failure(const wchar_t* name, LSTATUS status) {
    std::string shown;
    for (const wchar_t* c = name; *c != 0; ++c) {
        shown += static_cast<char>(*c);
    }
    return "RegGetValueW of " + shown + ": " + systemText(static_cast<DWORD>(status));
}

Answer<std::optional<std::string>> readText(const wchar_t* name) {
    // The value may grow between the two calls; the second call then says so again.
    for (;;) {
        DWORD bytes = 0;
        LSTATUS status = RegGetValueW(HKEY_LOCAL_MACHINE, processorKey, name, RRF_RT_REG_SZ,
                                      nullptr, nullptr, &bytes);
        if (status == ERROR_FILE_NOT_FOUND) {
            return std::nullopt;
        }
        if (status != ERROR_SUCCESS) {
            return std::unexpected(failure(name, status));
        }
        std::u16string text(bytes / sizeof(char16_t) + 1, u'\0');
        bytes = static_cast<DWORD>(text.size() * sizeof(char16_t));
        status = RegGetValueW(HKEY_LOCAL_MACHINE, processorKey, name, RRF_RT_REG_SZ, nullptr,
                              text.data(), &bytes);
        if (status == ERROR_MORE_DATA) {
            continue;
        }
        if (status != ERROR_SUCCESS) {
            return std::unexpected(failure(name, status));
        }
        text.resize(bytes / sizeof(char16_t));
        while (!text.empty() && text.back() == u'\0') {
            text.pop_back();
        }
        return utf8(collapseWhiteSpace(text));
    }
}

Answer<std::optional<std::uint32_t>> readNumber(const wchar_t* name) {
    DWORD value = 0;
    DWORD bytes = sizeof(value);
    const LSTATUS status = RegGetValueW(HKEY_LOCAL_MACHINE, processorKey, name, RRF_RT_REG_DWORD,
                                        nullptr, &value, &bytes);
    if (status == ERROR_FILE_NOT_FOUND) {
        return std::nullopt;
    }
    if (status != ERROR_SUCCESS) {
        return std::unexpected(failure(name, status));
    }
    return value;
}

} // namespace

RegistryValues readRegistry() {
    return {
        .vendorIdentifier = readText(L"VendorIdentifier"),
        .processorNameString = readText(L"ProcessorNameString"),
        .identifier = readText(L"Identifier"),
        .megahertz = readNumber(L"~MHz"),
    };
}

} // namespace crosscheck
