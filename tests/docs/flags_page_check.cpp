// The flags page against the program's own flag tables (probe/feature_tables.cpp), so that a
// script can rely on the page for the names the Flags row may hold.
//
//   flags_page_check PAGE [DOCUMENT...]
//       Every name of the tables has exactly one row on PAGE, written as --table writes it
//       (name, leaf, register, bit), PAGE has no row of another name, and the rows stand in
//       the Flags row's own order, by byte value. PAGE and each DOCUMENT say how many names
//       there are ("N feature names"), and say it right. Prints "FILE:LINE: what is wrong"
//       for each difference and exits with status 1 when there is any.
//   flags_page_check --table
//       The rows of PAGE's table as the tables give them, one per name, in order.
//
// A row of the page's table is a line that starts with "| `".

#include "probe/feature_tables.h"
#include "text/hex_text.h"

#include <cstddef>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using chipsheet::CPUIDRegister;

std::string registerName(CPUIDRegister word) {
    switch (word) {
    case CPUIDRegister::EAX:
        return "EAX";
    case CPUIDRegister::EBX:
        return "EBX";
    case CPUIDRegister::ECX:
        return "ECX";
    case CPUIDRegister::EDX:
        return "EDX";
    }
    return "?";
}

// Each name's row as the page writes it, by name; a std::string's order is the byte order the
// Flags row sorts its names by.
std::map<std::string, std::string> expectedRows() {
    std::map<std::string, std::string> rows;
    for (const auto& table : chipsheet::featureTables()) {
        for (const auto& entry : table.entries) {
            const std::string name(entry.name);
            rows.emplace(name, "| `" + name + "` | " + chipsheet::prefixedHex(table.leaf) + " | " +
                                   registerName(table.word) + " | " + std::to_string(entry.bit) +
                                   " |");
        }
    }
    return rows;
}

struct Line {
    std::size_t number;
    std::string text;
};

std::vector<Line> readLines(const std::string& path, bool& readable) {
    std::ifstream file(path);
    readable = static_cast<bool>(file);
    std::vector<Line> lines;
    std::string text;
    for (std::size_t number = 1; std::getline(file, text); ++number) {
        lines.push_back({number, text});
    }
    return lines;
}

// The table's rows on the page against the expected ones.
void checkRows(const std::string& page, const std::vector<Line>& lines,
               const std::map<std::string, std::string>& expected,
               std::vector<std::string>& problems) {
    std::set<std::string> seen;
    std::string previous;
    for (const auto& [number, text] : lines) {
        if (!text.starts_with("| `")) {
            continue;
        }
        const std::string where = page + ":" + std::to_string(number) + ": ";
        const std::size_t close = text.find('`', 3);
        const std::string name = text.substr(3, close == std::string::npos ? 0 : close - 3);
        const auto row = expected.find(name);
        if (row == expected.end()) {
            problems.push_back(where + "`" + name + "` is no name of the program's flag tables");
            continue;
        }
        if (!seen.insert(name).second) {
            problems.push_back(where + "`" + name + "` has a row already");
            continue;
        }
        if (text != row->second) {
            problems.push_back(where + "`" + name + "`: the tables give " + row->second);
        }
        if (name < previous) {
            problems.push_back(where + "`" + name + "` after `" + previous +
                               "`: the rows go in the Flags row's order, by byte value");
        }
        previous = name;
    }
    for (const auto& [name, row] : expected) {
        if (!seen.contains(name)) {
            problems.push_back(page + ": `" + name + "` has no row; the tables give " + row);
        }
    }
}

// Every "N feature names" of the document counts the names right, and there is one at least.
void checkCount(const std::string& document, const std::vector<Line>& lines, std::size_t count,
                std::vector<std::string>& problems) {
    static const std::regex counted(R"(([0-9]+) feature names)");
    bool said = false;
    for (const auto& [number, text] : lines) {
        for (std::sregex_iterator it(text.begin(), text.end(), counted), end; it != end; ++it) {
            said = true;
            if ((*it)[1].str() != std::to_string(count)) {
                problems.push_back(document + ":" + std::to_string(number) + ": " + it->str() +
                                   ": the tables hold " + std::to_string(count));
            }
        }
    }
    if (!said) {
        problems.push_back(document + ": says nowhere that there are " + std::to_string(count) +
                           " feature names");
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto expected = expectedRows();
    if (arguments.size() == 1 && arguments[0] == "--table") {
        for (const auto& [name, row] : expected) {
            std::cout << row << "\n";
        }
        return 0;
    }
    if (arguments.empty() || arguments[0].starts_with("-")) {
        std::cerr << "usage: flags_page_check PAGE [DOCUMENT...] | --table\n";
        return 2;
    }

    std::vector<std::string> problems;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        bool readable = false;
        const auto lines = readLines(arguments[i], readable);
        if (!readable) {
            problems.push_back(arguments[i] + ": cannot be read");
            continue;
        }
        if (i == 0) {
            checkRows(arguments[i], lines, expected, problems);
        }
        checkCount(arguments[i], lines, expected.size(), problems);
    }
    for (const auto& problem : problems) {
        std::cout << problem << "\n";
    }
    return problems.empty() ? 0 : 1;
}
