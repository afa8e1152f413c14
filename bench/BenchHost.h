#pragma once

// A host directory for measurements: M existing areas, an import list of N lines, and a run of
// the import pass with front ends that show nothing.

#include "CheckPass.h"
#include "CodePage.h"
#include "HostDirectory.h"
#include "ImportPass.h"
#include "PathResolver.h"
#include "PreviewPass.h"
#include "StopSignals.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kbl::bench {

// EchoListNew: an echo list of new tags that share their first characters, as the tags of one
// network's echoes do, imported with made DOS names.
enum class Lines { AllNew, AllExisting, BlankOrExisting, EchoListNew };

// Measurements are never asked to stop.
class NeverStop : public StopRequest {
public:
    void Holding(bool) override {}
    int Signal() const override { return 0; }
};

class BenchHost {
public:
    BenchHost(std::int64_t existing, std::int64_t lines, Lines kind);

    ~BenchHost();

    // Puts the database back to its M records.
    void Reset();
    // With the given progress display, or one that shows nothing.
    ImportPassResult RunImportPass(ProgressDisplay* progress = nullptr);
    // The check pass: the one read of the list every import makes before it writes.
    CheckResult RunCheckPass();
    PreviewPassResult RunPreviewPass(ProgressDisplay* progress = nullptr, bool keepRows = true);
    const std::string& listPath() const { return list_; }
    const std::string& hostPath() const { return dir_; }
    // The same keeping the undo journal as a run does: the list hashed as its check pass
    // reads it, the database hashed as it is read and appended to, both journal steps written.
    ImportPassResult RunImportPassWithJournal();
    // The physical floor: read the database once, write N records in the same buffered calls.
    void RunFloor(std::int64_t recordsToWrite);

    std::int64_t lineCount() const { return lines_; }

private:
    struct Opened {
        OpenedHostDirectory files;
        std::unique_ptr<File> list;
    };
    Opened Open() const;

    std::string dir_;
    std::string db_;
    std::string list_;
    std::int64_t existing_;
    std::int64_t lines_;
    Lines kind_;
    Charset charset_{{1252, 437}};
    PathResolver resolver_{SystemFileSystem(), {}};
    HostDirectory host_;
};

} // namespace kbl::bench
