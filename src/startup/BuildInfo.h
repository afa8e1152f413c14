#pragma once

// What --version tells beside the version: the commit the programs were built from and the
// versions of the libraries they run with, for a sysop's bug report.

#include <string>
#include <string_view>

namespace kbl {

// The commit (git, when the build was configured), or "unknown" for a build outside a checkout.
std::string_view BuildCommit();

// "ICU 72.1, CLI11 2.1.2, libarchive 3.6.2"; `more` comes first ("Qt 6.4.2" for the window).
std::string LibraryVersions(std::string_view more = {});

// The whole answer to --version, lines ending in a newline:
//     kbl-import 0.5.0 (KOBRAN Advanced Import, Version 0.5a Build 1000)
//     commit 11ec1a2
//     ICU 72.1, CLI11 2.1.2
std::string VersionLines(std::string_view program, std::string_view moreLibraries = {});

} // namespace kbl
