#pragma once

// The lines of a list as every pass reads them, in the list's character set. DOS and Windows
// lists are ImportFileReader's lines. A UTF-8 list skips a byte order mark at its start, keeps
// the first 255 characters of a line (never a part of one), and reads each byte that is no
// part of a UTF-8 character as '?', so that what follows sees valid UTF-8 only.

#include "CodePage.h"
#include "ImportFileReader.h"

#include <string>

namespace kbl {

class ListLines {
public:
    using Next = ImportFileReader::Next;

    ListLines(File& file, TextSet set);

    [[nodiscard]] Next Read(std::string& line);
    // The line last read was longer than a line is read; its rest was skipped.
    bool lineCut() const { return cut_; }
    // The line last read held bytes that are no UTF-8 (a UTF-8 list only).
    bool invalidUtf8() const { return invalid_; }

private:
    void Decode(std::string& line);

    ImportFileReader reader_;
    TextSet set_;
    bool first_ = true;
    bool cut_ = false;
    bool invalid_ = false;
    std::string raw_;
};

} // namespace kbl
