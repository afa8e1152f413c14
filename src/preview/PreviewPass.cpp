#include "PreviewPass.h"

#include "AreaDatabase.h"
#include "LineLoop.h"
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
        return result;
    }
    const TextSet set = FileTypeSet(request.fileType);
    PreviewBuilder builder(request.options, set, context.charset, database, request.keepRows);
    builder.MakeDestinations(made.destinations ? &*made.destinations : nullptr,
                             made.directories ? &*made.directories : nullptr);
    if (request.warnedRowsOnly) {
        builder.KeepWarnedRowsOnly();
    }
    if (const auto size = importFile.Size()) {
        builder.Expect(*size);
    }
    auto preview = [&builder](const ListLine& line) {
        if (line.kind == LineKind::Skip) {
            // Only echo and area lists have lines that are skipped without being blank.
            if (IsBlank(line.text)) {
                builder.AddBlank(line.cut);
            } else {
                builder.AddComment(line.cut);
            }
        } else if (line.kind == LineKind::Bad) {
            builder.AddBad(line.text, line.cut);
        } else {
            builder.AddArea(*line.area, line.cut);
        }
        return true;
    };
    LoopEnd end = LoopEnd::ReadFailed;
    {
        ProgressScope progress(context.progress);
        ShowChecking(context.progress);
        if (importFile.Seek(0)) {
            LineLoop loop(importFile, SyntaxOf(request.format));
            loop.Cutting(context.charset, set).Showing(context.progress).StoppingOn(context.stop);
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
    const std::uint64_t newAreas = builder.newAreas();
    result.preview = std::move(builder).Finish();
    result.preview.format = request.format;
    if (made.directories) {
        result.preview.directories = made.directories->Finish(newAreas, true).Detail();
    }
    return result;
}

} // namespace kbl
