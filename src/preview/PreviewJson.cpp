#include "PreviewJson.h"

#include "FileType.h"
#include "PreviewTexts.h"

#include <nlohmann/json.hpp>

namespace kbl {

namespace {

using Json = nlohmann::ordered_json;

std::string Dump(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string_view StatusName(LineStatus status) {
    switch (status) {
    case LineStatus::New:
        return kStatusNew;
    case LineStatus::Existing:
        return kStatusExisting;
    case LineStatus::Duplicate:
        return kStatusDuplicate;
    case LineStatus::Blank:
        return kStatusBlank;
    case LineStatus::Bad:
        return kStatusBad;
    case LineStatus::Comment:
        return kStatusComment;
    }
    return {};
}

Json WarningObject(const PreviewResult& preview, const Warning& warning, const PreviewRow* row,
                   const Charset& charset) {
    Json object;
    object["code"] = WarningCodeName(warning.code);
    object["text"] = preview.Explain(warning, row, charset);
    return object;
}

Json LineObject(const PreviewResult& preview, const PreviewRow& row, const Charset& charset) {
    Json line;
    const bool area = row.IsArea();
    line["line"] = row.line;
    line["tag"] = area ? Json(charset.TextFromOem(preview.Tag(row))) : Json();
    line["status"] = StatusName(row.status);
    line["duplicate_of"] = row.status == LineStatus::Duplicate ? Json(row.duplicateOf) : Json();
    // What the import stores: nothing for a line that is no new area.
    const bool stores = row.Stores();
    line["description"] = stores ? Json(charset.TextFromOem(preview.Desc(row))) : Json();
    line["destination"] = stores ? Json(charset.TextFromOem(preview.Dest(row))) : Json();
    line["group"] = stores ? Json(row.group) : Json();
    Json warnings = Json::array();
    for (const Warning& warning : preview.Warnings(row)) {
        warnings.push_back(WarningObject(preview, warning, &row, charset));
    }
    line["warnings"] = std::move(warnings);
    const bool bad = row.status == LineStatus::Bad;
    line["text"] = bad ? Json(preview.LineText(row, charset, false)) : Json();
    line["reason"] = bad ? Json(preview.BadReason(row)) : Json();
    return line;
}

Json SummaryObject(const PreviewCounts& c) {
    Json summary;
    summary["lines"] = c.lines;
    summary["new"] = c.newAreas;
    summary["existing"] = c.existing;
    summary["duplicates"] = c.duplicates;
    summary["blank"] = c.blank;
    summary["comments"] = c.comments;
    summary["bad"] = c.bad;
    summary["lines_with_warnings"] = c.linesWithWarnings;
    summary["warnings"] = c.warnings;
    summary["first_bad"] = c.firstBad != 0 ? Json(c.firstBad) : Json();
    return summary;
}

} // namespace

void WritePreviewJson(const PreviewResult& preview, const Charset& charset,
                      const std::function<void(std::string_view)>& out) {
    Json warnings = Json::array();
    for (const Warning& warning : preview.runWarnings) {
        warnings.push_back(WarningObject(preview, warning, nullptr, charset));
    }
    out("{\"format\": " + Dump(Json(std::string(ListFormatName(preview.format)))) +
        ", \"file_type\": " +
        Dump(Json(std::string(FileTypeName(FileTypeFor(preview.fileSet()))))) +
        ",\n\"warnings\": " + Dump(warnings) + ",\n\"lines\": [");
    const char* separator = "\n";
    for (const PreviewRow& row : preview.rows) {
        out(separator + Dump(LineObject(preview, row, charset)));
        separator = ",\n";
    }
    out(std::string(preview.rows.empty() ? "" : "\n") +
        "],\n\"summary\": " + Dump(SummaryObject(preview.counts)) + "}\n");
}

} // namespace kbl
