/*
 * Fills and reads the record database of a temporary host directory, and runs the preview pass
 * over a list in it. The list is opened through the failing file system, so its faults must be set
 * before PreviewList is called.
 */
#include "support/HostFixture.h"

#include "support/ExpectedRecord.h"

#include <stdexcept>

namespace kbl::test {

void HostFixture::WriteDatabase(const std::vector<std::string>& tags) {
    WriteBytes(Path("FAREAS.KBN"), Database(tags));
}

std::vector<std::uint8_t> HostFixture::Record(std::size_t i) const {
    const auto all = DatabaseBytes();
    // With two records (5070 bytes), index 1 is bytes 2535 to 5069; index 2 would need 7605, so
    // the answer is empty, as for a last record cut short.
    if ((i + 1) * 2535 > all.size()) {
        return {};
    }
    return {all.begin() + static_cast<std::ptrdiff_t>(i * 2535),
            all.begin() + static_cast<std::ptrdiff_t>((i + 1) * 2535)};
}

PreviewPassResult HostFixture::PreviewList(const std::string& name, const std::string& fileType,
                                           const ImportOptions& options, bool keepRows) {
    return PreviewList(name, {fileType, options, keepRows});
}

PreviewPassResult HostFixture::PreviewList(const std::string& name,
                                           const PreviewPassRequest& request) {
    const auto files = host.Open();
    auto file = fs.OpenRead(Path(name));
    if (!files || !file) {
        throw std::runtime_error("no host directory or no list " + name);
    }
    PreviewPassResult result = PreviewPass(context, *files, *file, request);
    (void)file->Close();
    return result;
}

} // namespace kbl::test
