#pragma once

// The undo history as kbl-import --history writes it, newest first: a table for people, CSV
// and JSON for programs with the keys of the listing's conventions, one entry a row.

#include "OutputForm.h"
#include "UndoHistoryCheck.h"

#include <string>

namespace kbl::cli {

// UTF-8, the whole of it; the table's file names as bytes as they are.
std::string HistoryText(const std::vector<UndoHistoryRow>& rows, OutputForm form);

} // namespace kbl::cli
