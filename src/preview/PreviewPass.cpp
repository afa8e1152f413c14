/*
 * Runs the whole preview of an import file: opens the database read-only, feeds the list line by
 * line to a PreviewBuilder and returns the finished preview. The file is read through a sniffer,
 * so one reading gives both the lines and the look of their bytes, which EndOfList needs. A failed
 * open, a stop or a read error returns early, with the failure or stopped set and no preview
 * filled in.
 */
#include "PreviewPass.h"

#include "AreaDatabase.h"
#include "LineLoop.h"
#include "ListSniffer.h"
#include "MadeDestinations.h"
#include "PreviewBuilder.h"
#include "RecordBuilder.h"
#include "ShortText.h"

namespace kbl {

PreviewPassResult PreviewPass(ImportContext& context, const OpenedHostDirectory& host,
                              File& importFile, const PreviewPassRequest& request) {
    PreviewPassResult result;
    MadeDestinations made(context, host, request.options, request.createDirectories);
    AreaDatabase database(context.charset);
    const DbStatus opened = database.Open(host, AreaDatabase::Mode::ReadOnly, made.Visitor());
    if (opened != DbStatus::Ok) {
        result.failure = OpenFailure(opened);
        result.failureDetail = DatabaseFailureDetail(opened, host, database.openError());
        return result;
    }
    const TextSet set = FileTypeSet(request.fileType);
    PreviewBuilder builder(request.options, set, context.charset, database, request.keepRows);
    // The builder gets plain pointers into made, or null, so made has to outlive it.
    builder.MakeDestinations(made.destinations ? &*made.destinations : nullptr,
                             made.directories ? &*made.directories : nullptr);
    if (request.warnedRowsOnly) {
        builder.KeepWarnedRowsOnly();
    }
    // Comes before Expect, which reserves nothing for rows kept in a file.
    if (request.spoolRows && request.keepRows) {
        builder.SpoolRows(context.host.fs().CreateTemporary());
    }
    if (const auto size = importFile.Size()) {
        builder.Expect(*size);
    }
    const ListSyntax& syntax = SyntaxOf(request.format);
    AreaLine badLine; // the fields of a bad line, cut as far as they go, for its tag
    std::string firstBadRule;
    auto preview = [&](const ListLine& line) {
        const LineMarks marks{line.cut, line.invalidUtf8};
        if (line.kind == LineKind::Skip) {
            builder.AddSkipped(line.text, marks);
        } else if (line.kind == LineKind::Bad) {
            syntax.cut(line.text, context.charset, set, badLine);
            builder.AddBad(line.text, marks, badLine);
            // Stays with the first rule found; later bad lines do not replace it.
            if (firstBadRule.empty()) {
                firstBadRule = BadLineRule(request.format, line.text, line.number);
            }
        } else {
            builder.AddArea(*line.area, marks);
        }
        return true;
    };
    // Stands as it is if the seek fails, so that ends in the same failure as a broken read.
    LoopEnd end = LoopEnd::ReadFailed;
    SniffingReader sniffed(importFile); // what the list's bytes look like, as they are read
    {
        ProgressScope progress(context.progress);
        ShowChecking(context.progress, kPreviewingHeadline);
        if (sniffed.Seek(0)) {
            LineLoop loop(sniffed, syntax, set);
            loop.Cutting(context.charset).Showing(context.progress).StoppingOn(context.stop);
            end = loop.Run(preview);
        }
    }
    (void)database.Close(); // opened for reading: nothing written
    if (end == LoopEnd::Stopped) {
        result.stopped = true;
        return result;
    }
    if (end == LoopEnd::ReadFailed) {
        result.failure = Failure::CannotReadImportFileCheck;
        return result;
    }
    builder.EndOfList(sniffed.Result());
    // Read before Finish, which is called on the builder as an rvalue and leaves it spent.
    const std::uint64_t newAreas = builder.newAreas();
    result.preview = std::move(builder).Finish();
    result.preview.format = request.format;
    result.preview.firstBadRule = std::move(firstBadRule);
    if (made.directories) {
        result.preview.directories = made.directories->Finish(newAreas, true).Detail();
    }
    return result;
}

} // namespace kbl
