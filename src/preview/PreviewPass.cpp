#include "PreviewPass.h"

#include "AreaDatabase.h"
#include "AreaLine.h"
#include "ImportFileReader.h"
#include "MadeDestinations.h"
#include "PreviewBuilder.h"
#include "RecordBuilder.h"
#include "ShortText.h"

namespace kbl {

namespace {

enum class ReadEnd { Done, Failed, Stopped };

ReadEnd ReadLines(ImportContext& context, ImportFileReader& reader, TextSet set,
                  const ListSyntax& syntax, PreviewBuilder& builder) {
    std::string text;
    std::string lineText;
    AreaLine area;
    for (std::int64_t line = 1;; ++line) {
        if (context.stop.Signal() != 0) {
            return ReadEnd::Stopped;
        }
        const ImportFileReader::Next next = reader.Read(text);
        if (next != ImportFileReader::Next::Line) {
            return next == ImportFileReader::Next::End ? ReadEnd::Done : ReadEnd::Failed;
        }
        ShowLineNumber(context.progress, line, lineText);
        const LineKind kind = syntax.classify(text);
        if (kind == LineKind::Skip) {
            builder.AddBlank(reader.lineCut());
        } else if (kind == LineKind::Bad) {
            builder.AddBad(reader.lineCut());
        } else {
            syntax.cut(text, context.charset, set, area);
            builder.AddArea(area, reader.lineCut());
        }
    }
}

} // namespace

PreviewPassResult PreviewPass(ImportContext& context, const HostFiles& host, File& importFile,
                              const PreviewPassRequest& request) {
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
    if (const auto size = importFile.Size()) {
        builder.Expect(*size);
    }
    ReadEnd end = ReadEnd::Failed;
    {
        ProgressScope progress(context.progress);
        ShowChecking(context.progress);
        if (importFile.Seek(0)) {
            ImportFileReader reader(importFile);
            end = ReadLines(context, reader, set, SyntaxOf(request.format), builder);
        }
    }
    (void)database.Close(); // opened for reading: nothing written
    if (end == ReadEnd::Stopped) {
        result.stopped = true;
        return result;
    }
    if (end == ReadEnd::Failed) {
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
