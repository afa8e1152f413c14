#pragma once

#include "ImportContext.h"
#include "ListFormat.h"

#include <cstdint>

namespace kbl {

struct CheckResult {
    enum class Status { Passed, Rejected, Stopped };
    Status status = Status::Rejected;
    std::int64_t lines = 0; // read, blank ones included
};

// Reads the whole import file once, from its start, and rejects it at the first line the format
// does not take (for the semicolon list: a non-blank line without exactly three semicolons),
// after its message. A stop request ends it at a line boundary without a message.
[[nodiscard]] CheckResult CheckPass(ImportContext& context, File& importFile,
                                    ListFormat format = ListFormat::Semicolon,
                                    TextSet set = TextSet::Dos);

} // namespace kbl
