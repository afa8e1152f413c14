#pragma once

// The area database as a listing, a record at a time, so that one of any size takes little
// memory: a table for people, with the host's bytes as a PC shows them; CSV (the table's
// columns) or JSON (every option field, typed) for programs, with the characters themselves.

#include "AreaRecord.h"
#include "CodePage.h"
#include "OutputForm.h"

#include <cstdint>
#include <string>

namespace kbl {

class AreaListing {
public:
    AreaListing(OutputForm form, const Charset& charset) : form_(form), charset_(charset) {}

    // All of it UTF-8; only the table is meant to be shown in the terminal's character set.
    bool ForPeople() const { return form_ == OutputForm::Table; }

    // What comes before the first record: the table's and CSV's header row, the opening of the
    // JSON document.
    std::string Head() const;
    // The record at `index` (from 0) of the file.
    std::string Row(std::int64_t index, const AreaRecord& record);
    // What ends the listing: the close of the JSON document.
    std::string Tail() const;

private:
    OutputForm form_;
    const Charset& charset_;
    bool first_ = true;
};

} // namespace kbl
