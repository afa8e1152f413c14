/*
 * Reads the area database record by record and hands what it finds to the caller's ListingSteps.
 * The opened step comes first, then started at the first record and row for each match; failing
 * comes when the host directory cannot be opened or the read breaks off. Records that do not match
 * are still counted, so an index is the position in the file.
 */
#include "ListedAreas.h"

#include "AreaDatabase.h"
#include "Messages.h"
#include "TagPattern.h"

#include <cerrno>
#include <utility>

namespace kbl {

namespace {

// Steps may be left unset; calling an empty std::function would throw.
void Tell(const std::function<void()>& step) {
    if (step) {
        step();
    }
}

} // namespace

bool ListAreas(const HostDirectory& host, const Charset& charset,
               const std::optional<std::string>& tagPattern, MessageBoxes& boxes,
               const ListingSteps& steps) {
    const auto files = host.Open();
    if (!files) {
        Tell(steps.failing);
        Report(boxes, Failure::HostPathNotFound, charset.AsWindowText(host.hostPath()));
        return false;
    }
    if (steps.opened) {
        steps.opened(files->Find(kBusyFileName).has_value());
    }
    const auto name = files->Find(kAreaFileName);
    if (!name) {
        ReportDatabaseFailure(boxes, DbStatus::OpenFailed, *files, ENOENT);
        return false;
    }
    std::optional<TagPattern> pattern;
    if (tagPattern) {
        pattern.emplace(*tagPattern, charset);
    }
    bool started = false;
    std::int64_t index = 0;
    errno = 0; // a read that fails says why; a file that is too short does not
    const DbStatus status = ReadAreaRecords(files->directory(), *name, [&](const AreaRecord& r) {
        if (!std::exchange(started, true)) {
            Tell(steps.started);
        }
        if ((!pattern || pattern->Matches(r.Tag())) && steps.row) {
            steps.row(index, r);
        }
        ++index;
    });
    if (status != DbStatus::Ok) {
        // Saved before the failing step, whose own output could change errno.
        const int error = errno;
        Tell(steps.failing);
        ReportDatabaseFailure(boxes, status, *files, error);
        return false;
    }
    return true;
}

} // namespace kbl
