#include "CheckPass.h"

#include "ImportFileReader.h"
#include "Messages.h"
#include "ShortText.h"

namespace kbl {

CheckResult CheckPass(ImportContext& context, File& importFile, ListFormat format) {
    const ListSyntax& syntax = SyntaxOf(format);
    CheckResult result;
    ProgressScope progress(context.progress);
    ShowChecking(context.progress);

    const bool rewound = importFile.Seek(0);
    ImportFileReader reader(importFile);
    std::string line;
    std::string lineText;
    for (;;) {
        if (context.stop.Signal() != 0) {
            result.status = CheckResult::Status::Stopped;
            return result;
        }
        const ImportFileReader::Next next =
            rewound ? reader.Read(line) : ImportFileReader::Next::Failed;
        if (next == ImportFileReader::Next::End) {
            break;
        }
        ++result.lines;
        ShowLineNumber(context.progress, result.lines, lineText);
        if (next == ImportFileReader::Next::Failed) {
            Report(context.boxes, Failure::CannotReadImportFileCheck);
            return result;
        }
        if (syntax.classify(line) == LineKind::Bad) {
            Report(context.boxes, Failure::LineNotCorrect, IntToText(result.lines));
            return result;
        }
    }
    result.status = CheckResult::Status::Passed;
    return result;
}

} // namespace kbl
