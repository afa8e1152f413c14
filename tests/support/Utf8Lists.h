#pragma once

// Lists saved as UTF-8, each of one area line ending in CR LF, with what a UTF-8 import stores
// for it and what its dry run warns of: both programs are held to the same table.

#include "CodePage.h"

#include <string>
#include <vector>

namespace kbl::test {

struct Utf8ListCase {
    const char* why;
    CodePagePair pages;
    std::string list;
    std::string tag; // as stored, in the DOS page
    std::string desc;
    std::vector<std::string> warnings; // the codes of the line's warnings
};

inline const std::vector<Utf8ListCase>& Utf8ListCases() {
    static const std::vector<Utf8ListCase> cases{
        {"Latin",
         {1252, 437},
         "m\xC3\xBCsik;M\xC3\xBCsik f\xC3\xBCr J\xC3\xBCrgen;;1\r\n",
         "M\x9ASIK",
         "M\x81sik f\x81r J\x81rgen",
         {}},
        {"Cyrillic",
         {1251, 866},
         "\xD0\xB8\xD0\xBD\xD1\x84\xD0\xBE;"
         "\xD0\x98\xD0\xBD\xD1\x84\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0\xD1\x86\xD0\xB8\xD1\x8F;;1\r\n",
         "\x88\x8D\x94\x8E",
         "\x88\xAD\xE4\xAE\xE0\xAC\xA0\xE6\xA8\xEF",
         {}},
        {"Greek the DOS page has, the Windows page not",
         {1252, 437},
         "\xCF\x89mega;\xCE\xB1\xCE\xA9;;1\r\n",
         "\xEAMEGA",
         "\xE0\xEA",
         {}},
        {"CJK has no DOS character",
         {1252, 437},
         "cjk;\xE4\xB8\xAD\xE6\x96\x87 text;;1\r\n",
         "CJK",
         "?? text",
         {"char-replaced"}},
        {"a byte that is no UTF-8",
         {1252, 437},
         "latin;M\xFCsik;;1\r\n",
         "LATIN",
         "M?sik",
         {"utf8-invalid"}},
        {"a byte order mark",
         {1252, 437},
         "\xEF\xBB\xBF"
         "bom;x;;1\r\n",
         "BOM",
         "x",
         {}},
        {"a final no-break space", {1252, 437}, "nbsp;x\xC2\xA0;;1\r\n", "NBSP", "x", {}},
    };
    return cases;
}

} // namespace kbl::test
