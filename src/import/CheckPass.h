#pragma once

#include "import/ImportContext.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kbl {

// Reads the whole import file once and rejects it at the first non-blank line that does not
// hold exactly three semicolons. The line count when it passed, nothing when it was rejected
// (after its message).
[[nodiscard]] std::optional<std::int64_t> CheckPass(ImportContext& context,
                                                    const std::string& importPath);

} // namespace kbl
