#pragma once

// A strict reader for the INI form of the settings file: one `name = value` a line, comment
// lines starting with ';' or '#', and a value either bare or in quotes, a quoted one perhaps
// followed by a comment. It accepts only what CLI11's INI reader would read the same way,
// except that a quoted value keeps ';' and '#' (CLI11 cuts there, which would lose a host
// directory such as "/srv/kobran #2"). Anything it cannot read with certainty (a bare value
// with a space, ';', '#' or a quote, an open quote) is an error with its line, never a guess.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

struct IniEntry {
    std::string key;
    std::string value;   // without its quotes
    std::string comment; // a comment after a quoted value, from its ';' or '#' on, or empty
    int line = 0;        // from 1
};

class IniSyntaxError : public std::runtime_error {
public:
    IniSyntaxError(int line, std::string_view text)
        : std::runtime_error(std::string(text)), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// The entries in file order. Throws IniSyntaxError.
std::vector<IniEntry> ParseIni(std::string_view text);

// The value as the reader gives it back: in double quotes, or in single quotes when it holds a
// double quote. A value holding both, or a line break, does not come back the same.
std::string QuoteIniValue(std::string_view value);

} // namespace kbl
