/*
 * Puts together the --version text: VersionLines writes the program and commit lines, then adds
 * what LibraryVersions gives. ICU's version is asked at run time, while those of CLI11 and
 * libarchive are fixed by the headers compiled against.
 */
#include "BuildInfo.h"

#include "Messages.h"

#include <CLI/Version.hpp>
#include <unicode/uversion.h>

// Only the version's macro is read, so the header alone is enough: no library to link.
#if __has_include(<archive.h>)
#include <archive.h>
#define KBL_LIBARCHIVE_VERSION ARCHIVE_VERSION_ONLY_STRING
#endif

#ifndef KBL_COMMIT
// Used when the build defines no commit, so that BuildCommit still compiles.
#define KBL_COMMIT "unknown"
#endif

namespace kbl {

std::string_view BuildCommit() {
    return KBL_COMMIT;
}

std::string LibraryVersions(std::string_view more) {
    UVersionInfo icu;
    u_getVersion(icu);
    char icuText[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(icu, icuText);
    std::string text = more.empty() ? std::string() : std::string(more) + ", ";
    text += "ICU " + std::string(icuText) + ", CLI11 " CLI11_VERSION;
#ifdef KBL_LIBARCHIVE_VERSION
    // Named only when the compiler found archive.h above.
    text += ", libarchive " KBL_LIBARCHIVE_VERSION;
#endif
    return text;
}

std::string VersionLines(std::string_view program, std::string_view moreLibraries) {
    return std::string(program) + " " KBL_VERSION " (" + std::string(kProductTitle) + ", " +
           VersionText() + ")\ncommit " + std::string(BuildCommit()) + "\n" +
           LibraryVersions(moreLibraries) + "\n";
}

} // namespace kbl
