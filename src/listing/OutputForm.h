#pragma once

// The forms in which listings and previews are written: a table for people, CSV and JSON for
// programs.

#include <array>
#include <string_view>

namespace kbl {

enum class OutputForm { Table, Csv, Json };

inline constexpr std::array<OutputForm, 3> kOutputForms = {OutputForm::Table, OutputForm::Csv,
                                                           OutputForm::Json};

// "table", "csv", "json": the names of kbl-import's --output.
std::string_view OutputFormName(OutputForm form);

} // namespace kbl
