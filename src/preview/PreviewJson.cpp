/*
 * Writes a preview as one JSON document, built up in a string that is handed to the caller's
 * function whenever a row brings it to 64 KiB, and once more at the end. WritePreviewJson writes
 * the frame around the parts, and Writer appends the warnings, the lines and the summary to the
 * same string. Every line object has the same keys: a value that does not apply is null, so a
 * reader need not test for missing keys.
 */
#include "PreviewJson.h"

#include "FileType.h"
#include "OemByteForms.h"
#include "PreviewTexts.h"

#include <charconv>

namespace kbl {

namespace {

// Written out when this much of the document stands ready, so few pieces go out.
constexpr std::size_t kPieceBytes = 1 << 16;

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

// 24 characters are enough for the longest 64-bit value, 20 with its sign. to_chars writes no
// closing zero, so the length comes from the end it returns.
void AppendNumber(std::string& out, std::int64_t value) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// The document's objects, each written the way the JSON library writes one: keys in order,
// no spaces, null for what a line does not have.
class Writer {
public:
    Writer(const PreviewResult& preview, const Charset& charset)
        : preview_(preview), charset_(charset), bytes_(charset) {}

    std::string out;

    // row is null for warnings of the whole run, which belong to no line.
    void Warnings(std::span<const Warning> warnings, const PreviewRow* row) {
        out += '[';
        const char* separator = "";
        for (const Warning& warning : warnings) {
            out += separator;
            out += "{\"code\":";
            AppendJsonString(out, WarningCodeName(warning.code));
            out += ",\"text\":";
            AppendJsonString(out, preview_.Explain(warning, row, charset_));
            out += '}';
            separator = ",";
        }
        out += ']';
    }

    // Three tests choose between a value and null: IsArea for the tag, Stores for what the record
    // would hold, and the Bad status for text and reason.
    void Line(const PreviewRow& row) {
        const bool area = row.IsArea();
        const bool stores = row.Stores(); // the import stores nothing else of other lines
        const bool bad = row.status == LineStatus::Bad;
        out += "{\"line\":";
        AppendNumber(out, row.line);
        out += ",\"tag\":";
        Oem(area, preview_.Tag(row));
        out += ",\"status\":\"";
        out += StatusName(row.status);
        out += "\",\"duplicate_of\":";
        Number(row.status == LineStatus::Duplicate, row.duplicateOf);
        out += ",\"description\":";
        Oem(stores, preview_.Desc(row));
        out += ",\"destination\":";
        Oem(stores, preview_.Dest(row));
        out += ",\"group\":";
        Number(stores, row.group);
        out += ",\"warnings\":";
        Warnings(preview_.Warnings(row), &row);
        out += ",\"text\":";
        // The test is repeated because arguments are evaluated before the call: without it
        // LineText would be asked about lines that are not bad.
        Utf8(bad, bad ? preview_.LineText(row, charset_, false) : std::string());
        out += ",\"reason\":";
        Utf8(bad, bad ? preview_.BadReason(row) : std::string());
        out += '}';
    }

    void Summary(const PreviewCounts& c) {
        // The first key brings the opening brace and the others their comma, so the loop needs no
        // separator.
        const std::pair<std::string_view, std::int64_t> counts[] = {
            {"{\"lines\":", c.lines},       {",\"new\":", c.newAreas},
            {",\"existing\":", c.existing}, {",\"duplicates\":", c.duplicates},
            {",\"blank\":", c.blank},       {",\"comments\":", c.comments},
            {",\"bad\":", c.bad},           {",\"lines_with_warnings\":", c.linesWithWarnings},
            {",\"warnings\":", c.warnings},
        };
        for (const auto& [key, value] : counts) {
            out += key;
            AppendNumber(out, value);
        }
        out += ",\"first_bad\":";
        Number(c.firstBad != 0, c.firstBad);
        out += '}';
    }

private:
    void Number(bool has, std::int64_t value) {
        if (has) {
            AppendNumber(out, value);
        } else {
            out += "null";
        }
    }
    void Oem(bool has, std::string_view oem) {
        if (has) {
            bytes_.AppendJson(out, oem);
        } else {
            out += "null";
        }
    }
    void Utf8(bool has, std::string_view utf8) {
        if (has) {
            AppendJsonString(out, utf8);
        } else {
            out += "null";
        }
    }

    const PreviewResult& preview_;
    const Charset& charset_;
    OemByteForms bytes_;
};

} // namespace

bool WritePreviewJson(const PreviewResult& preview, const Charset& charset,
                      const std::function<void(std::string_view)>& out) {
    Writer writer(preview, charset);
    std::string& document = writer.out;
    // A row is finished before the size is looked at, so the string can run past 64 KiB; twice
    // that leaves room for it.
    document.reserve(2 * kPieceBytes);
    document += "{\"format\": ";
    AppendJsonString(document, ListFormatName(preview.format));
    document += ", \"file_type\": ";
    AppendJsonString(document, FileTypeName(FileTypeFor(preview.fileSet())));
    document += ",\n\"warnings\": ";
    writer.Warnings(preview.runWarnings, nullptr);
    document += ",\n\"lines\": [";
    const char* separator = "\n";
    const bool whole = preview.ForEachRow([&](const PreviewRow& row) {
        document += separator;
        writer.Line(row);
        separator = ",\n";
        if (document.size() >= kPieceBytes) {
            // The text is cleared right after the call, so out must use or copy it before
            // returning.
            out(document);
            document.clear();
        }
    });
    // Without rows the list closes as []; otherwise the bracket goes on a line of its own.
    document += preview.RowCount() == 0 ? "" : "\n";
    document += "],\n\"summary\": ";
    writer.Summary(preview.counts);
    document += "}\n";
    out(document);
    return whole;
}

} // namespace kbl
