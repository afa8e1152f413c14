#pragma once

#include <string>

namespace kbl::test {

// An import list of `areas` lines, tags AREA<from> upwards, each a new area.
inline std::string AreaList(int areas, int from = 0) {
    std::string text;
    for (int i = 0; i < areas; ++i) {
        text += "AREA" + std::to_string(i + from) + ";Area " + std::to_string(i) + ";c:\\files\\a" +
                std::to_string(i) + ";1\r\n";
    }
    return text;
}

} // namespace kbl::test
