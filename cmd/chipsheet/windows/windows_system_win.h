#pragma once

#include "common/error.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// windows/ holds the Windows basics that the platform and the tool runner share (all of it
// here): owned handles, text in UTF-16, the one rendering of an error code, and entry points of
// system libraries. It uses only common/ and text/.

namespace chipsheet {

// Closes the handle it owns when it goes, so that no path can leak one.
class OwnedHandle {
  public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE h) : handle_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    ~OwnedHandle() { reset(); }

    HANDLE get() const { return handle_; }
    HANDLE* receive() {
        reset();
        return &handle_;
    }
    explicit operator bool() const { return handle_ != nullptr; }
    // The handle, which the caller now closes.
    HANDLE release() { return std::exchange(handle_, nullptr); }
    void reset() {
        if (handle_ != nullptr) {
            CloseHandle(handle_);
            handle_ = nullptr;
        }
    }

  private:
    HANDLE handle_ = nullptr;
};

// UTF-8 to UTF-16 for the Windows API; each invalid byte becomes U+FFFD.
std::wstring toWide(std::string_view text);

// UTF-16 to UTF-8 for messages; unpaired surrogates become U+FFFD.
std::string toNarrow(std::wstring_view text);

// The system's own text for an error code, in US English where the system has it, else in
// the language the system prefers, without its line end; none when the system has no text.
std::optional<std::string> systemMessageText(std::uint32_t code);

// The same text, or "winapi error #N" when there is none.
std::string systemMessage(std::uint32_t code);

// The named entry point of a library of the system directory, loaded now; the library stays
// loaded. Fails with "Failed to load <library>: ..." or "Failed to find <procedure> procedure
// in <library>: ..." and the system's text for the code it left.
Result<FARPROC> findSystemProcedure(const std::string& library, const std::string& procedure);

// The same entry point as the function type it has. The cast goes through a function pointer
// without parameters, so that it is not reported as a mismatch of function types.
template <typename Function>
Result<Function> findSystemFunction(const std::string& library, const std::string& procedure) {
    auto entry = findSystemProcedure(library, procedure);
    if (!entry) {
        return std::unexpected(std::move(entry.error()));
    }
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(*entry));
}

} // namespace chipsheet
