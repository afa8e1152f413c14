#pragma once

// A start-up error of kbl. Started from the desktop the program has no terminal, so the error
// goes to stderr and also into an Error box, where a desktop can show one.

#include <string>

namespace kbl::ui {

// Prints "kbl: MESSAGE" on stderr (and the hint on a line of its own), shows MESSAGE in an
// Error box and answers the exit status, 2. No box without a display, nor on the offscreen and
// minimal platforms, where nobody could answer it. Call it before any QApplication exists.
int ReportStartupError(int& argc, char** argv, const std::string& message,
                       const std::string& hint = {});

} // namespace kbl::ui
