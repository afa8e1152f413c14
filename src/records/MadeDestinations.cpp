/*
 * Sets up only the helpers a pass needs, judged by the destination text and the request for
 * directories, and feeds existing destinations to the name maker.
 */
#include "MadeDestinations.h"

#include "AreaRecord.h"
#include "RecordBuilder.h"

namespace kbl {

MadeDestinations::MadeDestinations(ImportContext& context, const OpenedHostDirectory& host,
                                   const ImportOptions& o, bool createDirectories) {
    const std::string destText =
        o.CB_OverwriteDest ? DestFromWindow(o, context.charset) : std::string();
    // Making names needs the creator even when no directories are wanted, because candidates are
    // checked on the disk.
    if (createDirectories || HasDosNamePlaceholder(destText)) {
        creator.emplace(context.host.resolver().drives(), host.path(),
                        host.directory().NewDescriptor(), context.charset);
    }
    if (HasDestPlaceholder(destText)) {
        destinations.emplace(destText, context.charset,
                             [this](std::string_view parent, std::string_view name) {
                                 // Runs only for a text with %DOSNAME%, for which the creator was
                                 // set above. It holds this object's address.
                                 return creator->Holds(parent, name);
                             });
    }
    if (createDirectories) {
        directories.emplace(*creator, context.charset);
    }
}

AreaDatabase::RecordVisitor MadeDestinations::Visitor() {
    if (!destinations || !destinations->makesDosNames()) {
        // Without made names, existing destinations have no bearing on the result.
        return {};
    }
    return [this](const std::uint8_t* bytes) {
        destinations->AddExisting(StringOf(bytes, record::kDest));
    };
}

} // namespace kbl
