// The Windows metadata of the shipped programs, read back from the built executables the way
// Explorer and the loader read it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace chipsheet {
namespace {

// What one shipped program's version resource must hold: its file name, its InternalName and its
// FileDescription.
struct ShippedProgram {
    const wchar_t* file;
    const wchar_t* internalName;
    const wchar_t* description;
};

// Each test below loops over both programs, and SCOPED_TRACE names the program that failed.
constexpr ShippedProgram shippedPrograms[] = {
    {L"chipsheet.exe", L"chipsheet", L"Processor description table"},
    {L"chipsheet-dump.exe", L"chipsheet-dump", L"Machine dump for chipsheet reports"},
};

// In the Windows suite's folder the shipped programs lie beside this test program; in the build
// tree the tests are built in its tests folder and the shipped programs at its top. A suite
// folder without them must fail rather than test the build tree's, so the folder decides.
std::wstring builtProgram(const wchar_t* file) {
    // The path of this test program itself is cut back to its folder, keeping the trailing
    // separator.
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    path.resize(path.find_last_of(L"\\/") + 1);
    if (GetFileAttributesW((path + L"run.cmd").c_str()) != INVALID_FILE_ATTRIBUTES) {
        return path + file;
    }
    // In the build tree, the trailing separator is dropped and the path is cut back one more
    // folder: "C:\b\tests\" becomes "C:\b\tests", then "C:\b\".
    path.resize(path.size() - 1);
    path.resize(path.find_last_of(L"\\/") + 1);
    return path + file;
}

// Widens each byte into one wide character, which keeps the meaning of the text only for ASCII.
std::wstring widen(const char* text) {
    return {text, text + std::strlen(text)};
}

// Holds a file's version resource in memory and answers queries on it through VerQueryValueW.
class VersionInfo {
  public:
    explicit VersionInfo(const std::wstring& path) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        // A size of 0 means the file has no version resource or cannot be read; data_ then stays
        // empty and present() is false.
        if (size != 0) {
            data_.resize(size);
            if (!GetFileVersionInfoW(path.c_str(), 0, size, data_.data())) {
                // A failed copy is cleared, so a partly filled buffer never counts as present.
                data_.clear();
            }
        }
    }

    bool present() const { return !data_.empty(); }

    // The pointer returned lies inside data_, so it is valid only while this object lives. On
    // failure the result is nullptr and length is 0.
    const void* value(const std::wstring& key, UINT& length) const {
        void* found = nullptr;
        length = 0;
        if (!VerQueryValueW(data_.data(), key.c_str(), &found, &length)) {
            return nullptr;
        }
        return found;
    }

    // Reads from the one string table, 040904B0: language 0409, then code page 1200 written as
    // 04B0. "(missing)" stands for an absent text, and the tests expect it literally where a text
    // must be absent.
    std::wstring text(const std::wstring& name) const {
        UINT length = 0;
        const auto* found =
            static_cast<const wchar_t*>(value(L"\\StringFileInfo\\040904B0\\" + name, length));
        return found == nullptr ? L"(missing)" : std::wstring(found);
    }

  private:
    // The whole version resource as GetFileVersionInfoW copied it; empty when the file has none.
    std::vector<std::byte> data_;
};

TEST(VersionResource, FixedPartCarriesTheProjectVersionOfAnApplication) {
    // Major and minor share the high DWORD and the patch takes the top half of the low one, so for
    // version 1.2.3 the high DWORD is 0x00010002 and the low one is 0x00030000.
    constexpr DWORD high = (CHIPSHEET_VERSION_MAJOR << 16) | CHIPSHEET_VERSION_MINOR;
    constexpr DWORD low = CHIPSHEET_VERSION_PATCH << 16;
    for (const auto& program : shippedPrograms) {
        SCOPED_TRACE(testing::Message() << "program " << std::wstring(program.file));
        const VersionInfo info(builtProgram(program.file));
        ASSERT_TRUE(info.present());
        UINT length = 0;
        // The root key "\" gives the fixed part; its length must cover the whole struct before any
        // field is read.
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(info.value(L"\\", length));
        ASSERT_NE(fixed, nullptr);
        ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(fixed->dwFileVersionMS, high);
        EXPECT_EQ(fixed->dwFileVersionLS, low);
        EXPECT_EQ(fixed->dwProductVersionMS, high);
        EXPECT_EQ(fixed->dwProductVersionLS, low);
        EXPECT_EQ(fixed->dwFileFlagsMask, static_cast<DWORD>(VS_FFI_FILEFLAGSMASK));
        // Within the standard mask no flag may be set, so a debug or pre-release build fails here.
        EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "debug or pre-release";
        EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
        EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    }
}

// The company is the publisher's name once the publisher's facts give one, and the authors'
// until then; the home page, once there is one, is the comment, and until then there is none.
TEST(VersionResource, TextsInUSEnglishUnicodeNameTheProgramItsVersionAndItsAuthors) {
    const std::wstring version = widen(CHIPSHEET_VERSION);
    const std::wstring publisher = widen(CHIPSHEET_PUBLISHER_NAME);
    const std::wstring homePage = widen(CHIPSHEET_HOME_PAGE);
    for (const auto& program : shippedPrograms) {
        SCOPED_TRACE(testing::Message() << "program " << std::wstring(program.file));
        const VersionInfo info(builtProgram(program.file));
        ASSERT_TRUE(info.present());

        UINT length = 0;
        const auto* translation =
            static_cast<const WORD*>(info.value(L"\\VarFileInfo\\Translation", length));
        ASSERT_NE(translation, nullptr);
        // A single pair of two WORDs, language then code page, which must match the string table
        // that text() reads.
        ASSERT_EQ(length, 2 * sizeof(WORD)) << "exactly one language";
        EXPECT_EQ(translation[0], 0x409);
        EXPECT_EQ(translation[1], 1200);

        // An empty publisher name puts the authors in CompanyName, and an empty home page means no
        // Comments text at all.
        const std::pair<const wchar_t*, std::wstring> texts[] = {
            {L"Comments", homePage.empty() ? L"(missing)" : homePage},
            {L"CompanyName", publisher.empty() ? L"the chipsheet authors" : publisher},
            {L"FileDescription", program.description},
            {L"FileVersion", version},
            {L"InternalName", program.internalName},
            {L"LegalCopyright", L"Copyright (c) 2026 the chipsheet authors"},
            {L"OriginalFilename", program.file},
            {L"ProductName", L"chipsheet"},
            {L"ProductVersion", version},
        };
        for (const auto& [name, expected] : texts) {
            EXPECT_EQ(info.text(name), expected) << std::wstring(name);
        }
    }
}

// Owns an activation context built from the manifest resource with id 1 of a file. The handle is
// INVALID_HANDLE_VALUE when creation fails, and the destructor releases only a real handle.
// Copying is deleted so that the handle is released once.
class ActivationContext {
  public:
    explicit ActivationContext(const std::wstring& path) {
        ACTCTXW request{};
        request.cbSize = sizeof request;
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = path.c_str();
        request.lpResourceName = MAKEINTRESOURCEW(1);
        handle_ = CreateActCtxW(&request);
    }
    ~ActivationContext() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            ReleaseActCtx(handle_);
        }
    }
    ActivationContext(const ActivationContext&) = delete;
    ActivationContext& operator=(const ActivationContext&) = delete;

    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

TEST(Manifest, IsTheExecutablesOwnResourceOfTypeManifestAndIdOne) {
    for (const auto& program : shippedPrograms) {
        SCOPED_TRACE(testing::Message() << "program " << std::wstring(program.file));
        const HMODULE module =
            LoadLibraryExW(builtProgram(program.file).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << GetLastError();
        EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST), nullptr);
        // Each module is freed within its own iteration, so none stays loaded across programs.
        FreeLibrary(module);
    }
}

// The loader's own reading of the manifest: a malformed one would keep the program from
// starting on Windows.
TEST(Manifest, RunsAsTheInvokerAndDeclaresWindows10And11Only) {
    constexpr GUID windows10And11 = {
        0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}};
    for (const auto& program : shippedPrograms) {
        SCOPED_TRACE(testing::Message() << "program " << std::wstring(program.file));
        const ActivationContext context(builtProgram(program.file));
        ASSERT_NE(context.get(), INVALID_HANDLE_VALUE) << GetLastError();

        ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel{};
        ASSERT_TRUE(QueryActCtxW(0, context.get(), nullptr, RunlevelInformationInActivationContext,
                                 &runLevel, sizeof runLevel, nullptr))
            << GetLastError();
        // The program runs as its invoker, with no elevation asked for and no UI access.
        EXPECT_EQ(runLevel.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
        EXPECT_EQ(runLevel.UiAccess, 0u);

        // The first call passes no buffer only to learn the size needed; its failure is expected,
        // so its result is not checked.
        SIZE_T needed = 0;
        QueryActCtxW(0, context.get(), nullptr, CompatibilityInformationInActivationContext,
                     nullptr, 0, &needed);
        std::vector<std::byte> buffer(needed);
        ASSERT_TRUE(QueryActCtxW(0, context.get(), nullptr,
                                 CompatibilityInformationInActivationContext, buffer.data(),
                                 buffer.size(), &needed))
            << GetLastError();
        // Read with the current layout of the records (with MaxVersionTested), which the
        // headers at hand predate.
        struct CompatibilityElement {
            GUID id;
            DWORD type;
            ULONGLONG maxVersionTested;
        };
        // The records follow the DWORD count at the alignment of a record. A GUID, a DWORD, 4
        // bytes of padding and a ULONGLONG align to 8 and take 32 bytes, so a single record starts
        // at 8 and needed is 40.
        constexpr std::size_t elementsOffset = alignof(CompatibilityElement);
        DWORD count = 0;
        ASSERT_GE(needed, sizeof count);
        std::memcpy(&count, buffer.data(), sizeof count);
        ASSERT_EQ(count, 1u);
        ASSERT_EQ(needed, elementsOffset + count * sizeof(CompatibilityElement));
        CompatibilityElement element{};
        std::memcpy(&element, buffer.data() + elementsOffset, sizeof element);
        EXPECT_EQ(element.type, static_cast<DWORD>(ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS));
        EXPECT_TRUE(IsEqualGUID(element.id, windows10And11));
    }
}

// A copy of T from the bytes at offset, where they lie within the file.
template <typename T> std::optional<T> readAt(const std::string& image, std::size_t offset) {
    // Checks the offset first, so that size minus offset cannot wrap around on an offset past the
    // end.
    if (offset > image.size() || image.size() - offset < sizeof(T)) {
        return std::nullopt;
    }
    T value;
    std::memcpy(&value, image.data() + offset, sizeof(T));
    return value;
}

// The libraries that the file's import table names, lower-cased, as the loader reads them; none
// when the file is no 64-bit program or its table leads out of it.
std::optional<std::vector<std::string>> importedLibraries(const std::wstring& path) {
    // A file that cannot be opened reads as empty, and the DOS header check below then gives none.
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto dos = readAt<IMAGE_DOS_HEADER>(image, 0);
    // A negative e_lfanew is rejected before it is cast to an unsigned offset.
    if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0) {
        return std::nullopt;
    }
    const auto headersAt = static_cast<std::size_t>(dos->e_lfanew);
    const auto nt = readAt<IMAGE_NT_HEADERS64>(image, headersAt);
    // Only a 64-bit (PE32+) optional header is accepted.
    if (!nt || nt->Signature != IMAGE_NT_SIGNATURE ||
        nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
        return std::nullopt;
    }
    // The section table begins right after the optional header, whose size the file header gives.
    const std::size_t sectionsAt = headersAt + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                                   nt->FileHeader.SizeOfOptionalHeader;
    // Maps an address relative to the image to a file offset through the section whose raw data
    // covers it. For a section at 0x2000 whose raw data starts at 0x800, 0x2010 maps to 0x810. An
    // address beyond the raw data gives none.
    const auto fileOffset = [&](DWORD rva) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
            const auto section =
                readAt<IMAGE_SECTION_HEADER>(image, sectionsAt + i * sizeof(IMAGE_SECTION_HEADER));
            if (!section) {
                return std::nullopt;
            }
            if (rva >= section->VirtualAddress &&
                rva - section->VirtualAddress < section->SizeOfRawData) {
                return std::size_t{section->PointerToRawData} + (rva - section->VirtualAddress);
            }
        }
        return std::nullopt;
    };
    // If the import directory's address falls in no section, descriptorAt is empty and the loop
    // never runs.
    auto descriptorAt =
        fileOffset(nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
    std::vector<std::string> names;
    for (; descriptorAt; *descriptorAt += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto descriptor = readAt<IMAGE_IMPORT_DESCRIPTOR>(image, *descriptorAt);
        if (!descriptor) {
            return std::nullopt;
        }
        // The table ends at the first descriptor whose Name is 0.
        if (descriptor->Name == 0) {
            return names;
        }
        const auto nameAt = fileOffset(descriptor->Name);
        // A name must end with a NUL inside the file; otherwise the whole result is none.
        const std::size_t end = nameAt ? image.find('\0', *nameAt) : std::string::npos;
        if (end == std::string::npos) {
            return std::nullopt;
        }
        std::string name = image.substr(*nameAt, end - *nameAt);
        // Lower-cased, so a name written as KERNEL32.dll still matches.
        std::ranges::transform(name, name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        names.push_back(std::move(name));
    }
    // Reached only when the import table's address maps to no offset in the file.
    return std::nullopt;
}

// Any other library is loaded from the system directory when it is needed (the shell's for a
// dump saved on the Desktop): a program that imports it would load it, and all it imports, at
// every start.
TEST(Imports, AreKernel32AndTheCRuntimeOnly) {
    for (const auto& program : shippedPrograms) {
        SCOPED_TRACE(testing::Message() << "program " << std::wstring(program.file));
        auto imports = importedLibraries(builtProgram(program.file));
        ASSERT_TRUE(imports);
        // Sorted, so the order of the import table does not matter.
        std::ranges::sort(*imports);
        // Exactly these two libraries, with nothing more and nothing missing.
        EXPECT_EQ(*imports, (std::vector<std::string>{"kernel32.dll", "msvcrt.dll"}));
    }
}

} // namespace
} // namespace chipsheet
