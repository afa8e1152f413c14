/*
 * Builds one record in a single string, quoting a field only when its content calls for it.
 */
#include "Csv.h"

namespace kbl {

namespace {

void AppendField(std::string& out, std::string_view field) {
    // An empty field holds none of these and is written as nothing, without quotes. The field a"b
    // becomes "a""b".
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    out += '"';
}

} // namespace

std::string CsvRecord(std::initializer_list<std::string_view> fields) {
    std::string out;
    // Empty before the first field, a comma from then on, so no comma leads or trails.
    const char* separator = "";
    for (std::string_view field : fields) {
        out += separator;
        AppendField(out, field);
        separator = ",";
    }
    return out + "\r\n";
}

} // namespace kbl
