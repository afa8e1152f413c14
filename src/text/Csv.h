#pragma once

// Records of comma-separated values as RFC 4180 has them: fields separated by commas, a field
// holding a comma, a double quote or a line break put in double quotes (its quotes doubled),
// each record ended by CR LF. Bytes pass through unchanged otherwise.

#include <initializer_list>
#include <string>
#include <string_view>

namespace kbl {

std::string CsvRecord(std::initializer_list<std::string_view> fields);

} // namespace kbl
