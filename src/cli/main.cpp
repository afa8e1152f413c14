// kbl-import: the Start import sequence from the command line.

#include "BatchImport.h"
#include "BuildInfo.h"
#include "CliOptions.h"
#include "CommandTexts.h"
#include "Messages.h"
#include "ProcessSetup.h"
#include "ProgramFailure.h"
#include "SettingsReport.h"
#include "StartupOptions.h"
#include "TerminalFrontEnd.h"

#include <cstdio>
#include <unistd.h>

namespace {

using namespace kbl;
using namespace kbl::cli;

// Whether the command line asks for JSON, looked for before (or without) its parse, so that
// even its own errors come as JSON lines.
bool AsksForJson(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        if (args[i] == "--output=json" ||
            (args[i] == "--output" && i + 1 < args.size() && args[i + 1] == "json")) {
            return true;
        }
    }
    return false;
}

int Run(const std::vector<std::string>& args, const Environment& env, const LocaleText& locale,
        Output& output) {
    try {
        const CliOptions options = ParseCliOptions(args, {env, SystemFileSystem(), locale});
        if (options.help) {
            output.Out(UsageText());
            return kExitOk;
        }
        if (options.version) {
            output.Out(VersionLines(kProgramName));
            return kExitOk;
        }
        if (options.showSettings) {
            output.Out(TerminalText(locale).FromUtf8(SettingsReportText(options.shown)));
            return kExitOk;
        }
        const Charset charset(options.startup.codePages);
        const Streams streams{output, stdin, ::isatty(STDIN_FILENO) == 1,
                              ::isatty(STDERR_FILENO) == 1, TerminalColumns(STDOUT_FILENO)};
        return RunBatch(options, charset, locale, streams, ProcessStopRequest());
    } catch (...) {
        // A command line's text comes in the locale's set; the channel takes UTF-8.
        const ProgramFailure failure = CurrentProgramFailure(kProgramName);
        const TerminalText text(locale);
        TerminalBoxes boxes(text, true, output);
        boxes.SetJson(AsksForJson(args));
        boxes.ProgramError(locale.ToUtf8(failure.text), failure.hint);
        return failure.exitStatus;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!PrepareProcess(StopSignalMode::WhileHolding)) {
        return kExitFailure;
    }
    const Environment env = Environment::OfProcess();
    const LocaleText locale = LocaleText::ForProcess(env);
    Output output(stdout, stderr);
    const std::vector<std::string> args(argv + 1, argv + argc);
    int code = Run(args, env, locale, output);
    if (!output.Finish() && output.readerGone()) {
        // Nobody reads any more: stop without a word. A run's own failure keeps its status.
        code = code == kExitOk ? kExitBrokenPipe : code;
    } else if (output.failed()) {
        // Where stderr still works, say so; nothing more can be done if it does not.
        Output lastWords(stderr, stderr);
        const TerminalText text(locale);
        TerminalBoxes boxes(text, true, lastWords);
        boxes.SetJson(AsksForJson(args), kOutputFailedCode);
        boxes.ProgramError(OutputFailedText(output.reason()));
        code = code == kExitOk ? kExitFailure : code;
    }
    return code;
}
