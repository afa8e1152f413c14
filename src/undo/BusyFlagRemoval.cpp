#include "BusyFlagRemoval.h"

#include "BusyFlagInfo.h"
#include "Messages.h"
#include "UndoJournal.h"

namespace kbl {

namespace {

// False (after its message) when the flag must stay.
bool MayGo(MessageBoxes& boxes, const BusyFlagInfo& flag, const std::string& description,
           ForeignFlag foreign) {
    if (!flag.present) {
        Report(boxes, Failure::NoBusyFlag);
        return false;
    }
    if (!flag.regular) {
        Report(boxes, Failure::BusyFlagNotRegular);
        return false;
    }
    if (flag.heldByLiveRun) {
        ReportExplained(boxes, Failure::BusyFlagHeldByRun, description);
        return false;
    }
    if (!flag.ours && foreign == ForeignFlag::Keep) {
        ReportExplained(boxes, Failure::BusyFlagNotOurs,
                        description + "\n" + std::string(kBusyFlagForceHint));
        return false;
    }
    return true;
}

void Remove(ImportContext& context, ForeignFlag foreign, Outcome& outcome) {
    const auto files = context.host.Open();
    if (!files) {
        ReportHostPathNotFound(context);
        return;
    }
    const BusyFlagInfo flag = InspectBusyFlag(*files, SecondsNow());
    const std::string description = BusyFlagDescription(flag, context.charset);
    if (!MayGo(context.boxes, flag, description, foreign)) {
        return;
    }
    const std::string detail = files->PathOf(flag.entry) + "\n" + description;
    if (!context.boxes.Question(std::string(kRemoveBusyFlagQuestion), detail, DefaultAnswer::No)) {
        return;
    }
    if (!flag.ours && foreign == ForeignFlag::Ask &&
        !context.boxes.Question(std::string(kRemoveForeignFlagQuestion), description,
                                DefaultAnswer::No)) {
        return;
    }
    // The answer may have taken a while: the flag asked about, and no other, goes.
    const BusyFlagInfo now = InspectBusyFlag(*files, SecondsNow());
    if (!now.present || now.entry != flag.entry || now.identity != flag.identity ||
        now.heldByLiveRun || now.ours != flag.ours) {
        Report(context.boxes, Failure::BusyFlagChanged);
        return;
    }
    // Removed only under its own lock, and only while the name still leads to the very file
    // asked about: a run that took the flag meanwhile holds the lock of another file, or of
    // this one. Without locks nothing tells a live flag from one left over but its age.
    // A flag the user may not write (another user's, or read-only) is still inspected: a run
    // that holds it holds a lock a read-only look can see, and its removal needs only the
    // directory.
    Directory& dir = files->directory();
    auto held = dir.OpenReadWrite(flag.entry);
    LockStatus lock = LockStatus::Unsupported;
    if (held) {
        lock = held->LockExclusive();
    } else if ((held = dir.OpenRead(flag.entry))) {
        lock = held->LockedElsewhere() ? LockStatus::HeldElsewhere : LockStatus::Unsupported;
    }
    const auto info = held ? held->Info() : std::nullopt;
    if (lock == LockStatus::HeldElsewhere) {
        ReportExplained(context.boxes, Failure::BusyFlagHeldByRun, description);
        return;
    }
    if (!info || info->identity != flag.identity || dir.Identity(flag.entry) != flag.identity) {
        Report(context.boxes, Failure::BusyFlagChanged);
        return;
    }
    if (lock == LockStatus::Unsupported && now.ageSeconds <= kLeftOverFlagAge) {
        ReportExplained(context.boxes, Failure::BusyFlagTooYoung, description);
        return;
    }
    std::string said = description;
    // The run that left the flag may have changed the database under an index that no longer
    // describes it; the host rebuilds the index, so it always goes. It goes before the flag
    // and durably, so that no power cut leaves it without the flag; and so does what that run
    // left of its journal, while the flag still keeps other runs out.
    const bool indexed = files->Find(kIndexFileName).has_value();
    if (indexed) {
        RemoveAreaIndex(*files, context.boxes);
    }
    (void)TidyJournal(*files);
    (void)dir.Sync();
    if (indexed && !files->Find(kIndexFileName)) {
        said += "\n" + std::string(kStaleIndexRemoved);
    }
    if (!dir.Remove(flag.entry)) {
        Report(context.boxes, Failure::CannotDeleteBusyFile);
        return;
    }
    (void)dir.Sync();    // else a power cut brings the flag back
    (void)held->Close(); // only read: nothing to lose
    context.boxes.Information(std::string(kBusyFlagRemoved), said);
    outcome.NoteDone();
}

} // namespace

Outcome RemoveBusyFlagRun(ImportContext& context, ForeignFlag foreign) {
    return WithOutcome<Outcome>(context, [&](ImportContext& reporting, Outcome& outcome) {
        Remove(reporting, foreign, outcome);
    });
}

} // namespace kbl
