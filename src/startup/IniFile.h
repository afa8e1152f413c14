#pragma once

// A strict reader for the INI form of the settings file: one `name = value` a line, comment
// lines starting with ';' or '#', and a value either bare or in quotes, a quoted one perhaps
// followed by a comment. It accepts only what CLI11's INI reader would read the same way,
// except that a quoted value keeps ';' and '#' (CLI11 cuts there, which would lose a host
// directory such as "/srv/kobran #2"). Anything it cannot read with certainty (a bare value
// with a space, ';', '#' or a quote, an open quote) is an error with its line, never a guess.
// A `[name]` line starts a section, when the caller knows it; the lines before the first one
// are in no section.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

struct IniEntry {
    std::string section; // the section the entry stands in; empty before the first one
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

// The entries in file order. A section not in `sections`, and one that comes twice, is an
// error on its line. Throws IniSyntaxError.
std::vector<IniEntry> ParseIni(std::string_view text,
                               std::span<const std::string_view> sections = {});

// The line (from 1) of the first section's `[name]`, or 0 when the text has none: where a
// setting of no section goes in before.
int FirstSectionLine(std::string_view text);

// The name of a section's `[name]` line as the reader takes it (spaces inside the brackets,
// a comment after them); nothing when the line is no section's.
std::optional<std::string_view> IniSectionName(std::string_view line);

// The lines (from 1, both ends included) a section spans: its `[name]` line, its settings and
// whatever comes before the next section's line; nothing when the text has no such section.
struct IniLines {
    int first = 0;
    int last = 0;
};
std::optional<IniLines> SectionLines(std::string_view text, std::string_view name);

// The value as the reader gives it back: in double quotes, or in single quotes when it holds a
// double quote. A value holding both, or a line break, does not come back the same.
std::string QuoteIniValue(std::string_view value);
// The value as a sysop would write it: bare where the reader takes it so, else quoted.
std::string IniValueText(std::string_view value);

} // namespace kbl
