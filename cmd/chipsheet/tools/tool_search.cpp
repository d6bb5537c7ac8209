#include "tools/tool_search.h"

#include "text/ascii_case.h"
#include "text/path_characters.h"

#include <memory>
#include <utility>

namespace chipsheet {

namespace {

Error errorAbout(std::wstring_view name, std::string_view what) {
    return Error(quotedName(name) + " " + std::string(what));
}

// The extensions to try, from the value of PATHEXT: lower-cased, split at ";", empty entries
// dropped, each with a leading "."; .com, .exe, .bat, .cmd when it is unset or empty.
std::vector<std::wstring> executableExtensions(const std::optional<std::wstring>& pathExt) {
    if (!pathExt || pathExt->empty()) {
        return {L".com", L".exe", L".bat", L".cmd"};
    }
    std::vector<std::wstring> extensions;
    std::size_t start = 0;
    while (start <= pathExt->size()) {
        std::size_t end = pathExt->find(L';', start);
        if (end == std::wstring::npos) {
            end = pathExt->size();
        }
        std::wstring entry = lowerASCII(std::wstring_view(*pathExt).substr(start, end - start));
        if (!entry.empty()) {
            if (entry[0] != L'.') {
                entry.insert(0, 1, L'.');
            }
            extensions.push_back(std::move(entry));
        }
        start = end + 1;
    }
    return extensions;
}

// The entries of a search path: split at ";" outside double quotes, quotes removed, empty
// entries dropped.
std::vector<std::wstring> splitSearchPath(std::wstring_view path) {
    std::vector<std::wstring> entries;
    std::wstring entry;
    bool quoted = false;
    for (const wchar_t c : path) {
        if (c == L'"') {
            quoted = !quoted;
        } else if (c == L';' && !quoted) {
            if (!entry.empty()) {
                entries.push_back(std::move(entry));
            }
            entry.clear();
        } else {
            entry += c;
        }
    }
    if (!entry.empty()) {
        entries.push_back(std::move(entry));
    }
    return entries;
}

// True for a fully qualified Windows path: a drive letter, a colon and a separator, or two
// leading separators (UNC and device paths). "C:x" and "\\x" depend on the current drive or
// directory and are not.
bool isFullPath(std::wstring_view path) {
    if (path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1])) {
        return true;
    }
    return startsWithDriveRoot(path);
}

} // namespace

std::string quotedName(std::wstring_view name) {
    std::string text = "\"";
    for (const wchar_t c : name) {
        text += c > 0 && c < 0x80 ? static_cast<char>(c) : '?';
    }
    text += '"';
    return text;
}

Result<std::wstring> findTool(std::wstring_view name, const ToolSearchSystem& system) {
    const auto extensions = executableExtensions(system.environment(L"PATHEXT"));
    const auto findWithExtension = [&](const std::wstring& base) -> std::optional<std::wstring> {
        for (const auto& extension : extensions) {
            std::wstring candidate = base + extension;
            if (system.isFile(candidate)) {
                return candidate;
            }
        }
        return std::nullopt;
    };
    const auto refusal = [&] {
        return std::unexpected(
            errorAbout(name, "found relative to the current directory is not run"));
    };

    // The first hit that must not run itself; a later hit runs only if it is the same file.
    std::optional<std::wstring> relativeHit;
    if (!system.environment(L"NoDefaultCurrentDirectoryInExePath")) {
        relativeHit = findWithExtension(std::wstring(name));
    }
    for (const auto& directory : splitSearchPath(system.environment(L"path").value_or(L""))) {
        const auto hit = findWithExtension(joinPath(directory, name));
        if (!hit) {
            continue;
        }
        if (relativeHit && !system.sameFile(*relativeHit, *hit)) {
            return refusal();
        }
        if (!isFullPath(*hit)) {
            if (!relativeHit) {
                relativeHit = hit;
            }
            continue;
        }
        return *hit;
    }
    if (relativeHit) {
        return refusal();
    }
    return std::unexpected(
        errorAbout(name, "not found in the current directory or on the search path"));
}

std::function<ToolRun(const std::string& argument)> runsAfterFirstSearch(
    std::function<Result<std::wstring>()> search,
    std::function<ToolRun(const Result<std::wstring>& program, const std::string& argument)> run) {
    // Held apart from the function, so that its copies share the one search as well.
    auto found = std::make_shared<std::optional<Result<std::wstring>>>();
    return [found, searchTool = std::move(search),
            runTool = std::move(run)](const std::string& argument) {
        if (!found->has_value()) {
            found->emplace(searchTool());
        }
        return runTool(**found, argument);
    };
}

} // namespace chipsheet
