/*
 * Runs an import list through a PreviewBuilder against the area database and returns either the
 * finished preview or the failure that ended the pass. The list is opened before the database, so
 * when both are absent the list is the one named. ReadLines then pulls lines from the reader,
 * moves the progress line on and sorts each into blank, bad or area. The preview is taken from the
 * builder only after a read that reached the end.
 */
#include "import/PreviewPass.h"

#include "hostfiles/AreaDatabase.h"
#include "import/AreaLine.h"
#include "import/ImportFileReader.h"
#include "import/PreviewBuilder.h"
#include "import/RecordBuilder.h"
#include "text/ShortText.h"

#include <charconv>

namespace kbl {

namespace {

// False when a read failed.
bool ReadLines(ImportContext& context, ImportFileReader& reader, TextSet set,
               PreviewBuilder& builder) {
    std::string text;
    std::string lineText;
    AreaLine area;
    for (std::int64_t line = 1;; ++line) {
        const ImportFileReader::Next next = reader.Read(text);
        if (next != ImportFileReader::Next::Line) {
            // Only End counts as a full read; any other result here is a failure.
            return next == ImportFileReader::Next::End;
        }
        char digits[24];
        // to_chars writes no terminator, so the length comes from its end pointer.
        const char* end = std::to_chars(digits, digits + sizeof digits, line).ptr;
        lineText.assign(kProgressLinePrefix).append(digits, static_cast<std::size_t>(end - digits));
        context.progress.SetLine(lineText);
        // Blank is tested first, or such a line would be judged by its separators.
        if (IsBlank(text)) {
            builder.AddBlank(reader.lineCut());
        } else if (CountSemicolons(text) != kAreaLineSeparators) {
            builder.AddBad(reader.lineCut());
        } else {
            CutAreaLineInto(text, context.charset, set, area);
            builder.AddArea(area, reader.lineCut());
        }
    }
}

} // namespace

PreviewPassResult PreviewPass(ImportContext& context, const PreviewPassRequest& request) {
    PreviewPassResult result;
    FileSystem& fs = context.host.fs();
    auto file = fs.OpenRead(request.importPath);
    if (!file) {
        result.failure = Failure::CannotOpenImportFile;
        return result;
    }
    AreaDatabase database(fs, context.charset);
    const auto path = context.host.Find(kAreaFileName);
    const DbStatus opened =
        path ? database.Open(*path, AreaDatabase::Mode::ReadOnly) : DbStatus::OpenFailed;
    if (opened != DbStatus::Ok) {
        // ReadFailed alone has its own message; a file not found, set to OpenFailed above, shares
        // the other.
        result.failure = opened == DbStatus::ReadFailed ? Failure::CannotReadAreaFile
                                                        : Failure::CannotOpenAreaFile;
        (void)file->Close();
        return result;
    }
    const TextSet set = FileTypeSet(request.fileType);
    PreviewBuilder builder(request.options, set, context.charset, database, request.keepRows);
    if (const auto size = file->Size()) {
        builder.Expect(*size);
    }
    bool read = false;
    {
        ProgressScope progress(context.progress);
        ShowChecking(context.progress);
        ImportFileReader reader(*file);
        read = ReadLines(context, reader, set, builder);
    }
    (void)file->Close();    // read only: nothing to lose
    (void)database.Close(); // opened for reading: nothing written
    if (!read) {
        result.failure = Failure::CannotReadImportFileCheck;
        return result;
    }
    // Finish uses up the builder, so nothing may be added after it.
    result.preview = std::move(builder).Finish();
    return result;
}

} // namespace kbl
