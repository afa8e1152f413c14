#pragma once

// The forms in which listings and previews are written: a table for people, CSV and JSON for
// programs.

#include <array>
#include <optional>
#include <string_view>

namespace kbl {

enum class OutputForm { Table, Csv, Json };

inline constexpr std::array<OutputForm, 3> kOutputForms = {OutputForm::Table, OutputForm::Csv,
                                                           OutputForm::Json};

// "table", "csv", "json".
std::string_view OutputFormName(OutputForm form);
std::optional<OutputForm> OutputFormFromName(std::string_view name);

} // namespace kbl
