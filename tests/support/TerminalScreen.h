#pragma once

// What a terminal shows for the bytes a program wrote: a carriage return goes back to the start
// of the line and later characters overwrite, a line feed starts a new line. Each line comes
// back without its trailing spaces; UTF-8 sequences count as one column each.

#include <string>
#include <vector>

namespace kbl::test {

inline std::vector<std::string> TerminalScreen(const std::string& bytes) {
    std::vector<std::vector<std::string>> lines(1);
    std::size_t column = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const char c = bytes[i];
        if (c == '\n') {
            lines.emplace_back();
            column = 0;
            ++i;
            continue;
        }
        if (c == '\r') {
            column = 0;
            ++i;
            continue;
        }
        std::size_t length = 1;
        while (i + length < bytes.size() && (bytes[i + length] & 0xC0) == 0x80) {
            ++length;
        }
        auto& line = lines.back();
        if (line.size() <= column) {
            line.resize(column + 1, " ");
        }
        line[column++] = bytes.substr(i, length);
        i += length;
    }
    std::vector<std::string> screen;
    for (const auto& cells : lines) {
        std::string text;
        for (const auto& cell : cells) {
            text += cell;
        }
        text.erase(text.find_last_not_of(' ') + 1);
        screen.push_back(text);
    }
    return screen;
}

} // namespace kbl::test
