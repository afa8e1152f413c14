/*
 * Walks the import file ahead of the import pass, reports the first fault in a box and gives back
 * the line count only when there was none. RunPasses hands that count to ImportPass, which is not
 * started without it.
 */
#include "import/CheckPass.h"

#include "import/AreaLine.h"
#include "import/ImportFileReader.h"
#include "platform/Messages.h"
#include "text/ShortText.h"

namespace kbl {

std::optional<std::int64_t> CheckPass(ImportContext& context, const std::string& importPath) {
    auto file = context.host.fs().OpenRead(importPath);
    if (!file) {
        Report(context.boxes, Failure::CannotOpenImportFile);
        return std::nullopt;
    }
    std::int64_t lines = 0;
    bool passed = true;
    {
        ProgressScope progress(context.progress);
        ShowChecking(context.progress);

        ImportFileReader reader(*file);
        std::string line;
        for (;;) {
            const ImportFileReader::Next next = reader.Read(line);
            if (next == ImportFileReader::Next::End) {
                break;
            }
            // Counted before the line is judged, so blank lines count too and the number matches
            // the place in the file: a bad line after one good and one blank line is reported as
            // 3.
            ++lines;
            progress->SetLine(std::string(kProgressLinePrefix) + IntToText(lines));
            if (next == ImportFileReader::Next::Failed) {
                Report(context.boxes, Failure::CannotReadImportFileCheck);
                passed = false;
                break;
            }
            if (IsBlank(line)) {
                continue;
            }
            if (CountSemicolons(line) != kAreaLineSeparators) {
                Report(context.boxes, Failure::LineNotCorrect, IntToText(lines));
                passed = false;
                break;
            }
        }
    }
    (void)file->Close(); // read only: nothing to lose
    if (!passed) {
        return std::nullopt;
    }
    // May be 0, for a file without lines, so a caller must test the optional and not the number.
    return lines;
}

} // namespace kbl
