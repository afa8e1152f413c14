#pragma once

#include "CliOptions.h"
#include "ExitStatus.h"
#include "Output.h"
#include "StopSignals.h"

#include <cstdio>

namespace kbl::cli {

struct Streams {
    Output& output;
    std::FILE* in = stdin;
    bool inIsTerminal = false;
    bool errIsTerminal = false;
    // The terminal's width when standard output is one (tables are cut to it), else 0.
    std::size_t outColumns = 0;
};

// Runs the import (or the dry run, or the listing) and answers the exit status. Output is in
// the locale's character set. Throws UsageError when the list's detected format needs a
// destination the command line does not give.
int RunBatch(const CliOptions& options, const Charset& charset, const LocaleText& locale,
             const Streams& streams, StopRequest& stop);

} // namespace kbl::cli
