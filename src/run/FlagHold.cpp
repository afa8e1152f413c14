/*
 * Puts a keeping message box in place of the caller's while the flag is held and work runs, then
 * shows what was kept.
 */
#include "FlagHold.h"

#include "KeptMessages.h"

namespace kbl {

bool WhileHoldingFlag(ImportContext& context, const OpenedHostDirectory& files,
                      const std::function<void(ImportContext& held)>& work, FlagNeed need,
                      bool* withoutFlag) {
    KeptMessages kept(context.boxes);
    ImportContext held{context.charset, context.host, kept, context.progress, context.stop};
    bool taken = false;
    context.stop.Holding(true);
    {
        BusyFlag flag(files, kept, context.charset);
        taken = need == FlagNeed::UnlessReadOnly ? flag.AcquireUnlessReadOnly() : flag.Acquire();
        if (withoutFlag != nullptr) {
            *withoutFlag = taken && flag.withoutFlag();
        }
        if (taken) {
            work(held);
            flag.Release();
        }
    }
    context.stop.Holding(false);
    // Reached even when the flag was not taken, as BusyFlag reports to kept too; by now the flag
    // object is gone.
    kept.ShowKept();
    return taken;
}

} // namespace kbl
