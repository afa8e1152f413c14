#pragma once

// The area database as a listing, a record at a time, so that one of any size takes little
// memory: a table for people, with the host's bytes as a PC shows them; CSV (the table's
// columns) or JSON (every option field, typed) for programs, with the characters themselves.

#include "AreaRecord.h"
#include "CodePage.h"
#include "OemByteForms.h"
#include "OutputForm.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kbl {

// The columns of the table and CSV, in order, as the table's head names them.
inline constexpr std::array<std::string_view, 5> kListingColumns = {"Index", "Tag", "Group",
                                                                    "Destination", "Description"};
// A record's columns with the characters themselves (UTF-8), as CSV writes them.
std::array<std::string, 5> ListingFields(std::int64_t index, const AreaRecord& record,
                                         const Charset& charset);

class AreaListing {
public:
    AreaListing(OutputForm form, const Charset& charset);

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
    std::string TableRow(std::int64_t index, const AreaRecord& record) const;
    std::string JsonRow(std::int64_t index, const AreaRecord& record) const;

    OutputForm form_;
    const Charset& charset_;
    bool first_ = true;
    OemByteForms bytes_;
};

} // namespace kbl
