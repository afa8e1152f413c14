// kbl-import: the Start import sequence from the command line.

#include "BatchImport.h"
#include "CliOptions.h"
#include "CommandTexts.h"
#include "Messages.h"
#include "ProcessSetup.h"
#include "StartupOptions.h"

#include <cstdio>
#include <exception>
#include <new>
#include <unistd.h>

namespace {

using namespace kbl;
using namespace kbl::cli;

int Run(const std::vector<std::string>& args, Output& output) {
    try {
        const Environment env = Environment::OfProcess();
        const LocaleText locale = LocaleText::ForProcess(env);
        const CliOptions options = ParseCliOptions(args, {env, SystemFileSystem(), locale});
        if (options.help) {
            output.Out(UsageText());
            return kExitOk;
        }
        if (options.version) {
            output.Out("kbl-import " KBL_VERSION " (" + std::string(kProductTitle) + ", " +
                       VersionText() + ")\n");
            return kExitOk;
        }
        const Charset charset(options.startup.codePages);
        const Streams streams{output, stdin, ::isatty(STDIN_FILENO) == 1,
                              ::isatty(STDERR_FILENO) == 1};
        return RunBatch(options, charset, locale, streams, ProcessStopRequest());
    } catch (const StartupError& e) {
        output.Err("kbl-import: " + std::string(e.what()) + "\n");
    } catch (const CodePageError& e) {
        output.Err("kbl-import: " + std::string(e.what()) + "\n");
    } catch (const UsageError& e) {
        output.Err("kbl-import: " + std::string(e.what()) + "\nTry 'kbl-import --help'.\n");
    } catch (const std::bad_alloc&) {
        output.Err("kbl-import: " + FailureText(Failure::OutOfMemory) + "\n");
        return kExitError;
    } catch (...) {
        output.Err("kbl-import: " + std::string(kInternalError) + "\n");
        return kExitError;
    }
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    if (!PrepareProcess(StopSignalMode::WhileHolding)) {
        return kExitError;
    }
    Output output(stdout, stderr);
    int code = Run(std::vector<std::string>(argv + 1, argv + argc), output);
    if (!output.Finish()) {
        // Where stderr still works, say so; nothing more can be done if it does not.
        std::fprintf(stderr, "kbl-import: %s\n", OutputFailedText(output.reason()).c_str());
        code = code == kExitOk ? kExitError : code;
    }
    return code;
}
