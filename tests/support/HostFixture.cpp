#include "support/HostFixture.h"

#include "support/ExpectedRecord.h"

namespace kbl::test {

void HostFixture::WriteDatabase(const std::vector<std::string>& tags) {
    WriteBytes(Path("FAREAS.KBN"), Database(tags));
}

std::vector<std::uint8_t> HostFixture::Record(std::size_t i) const {
    const auto all = DatabaseBytes();
    if ((i + 1) * 2535 > all.size()) {
        return {};
    }
    return {all.begin() + static_cast<std::ptrdiff_t>(i * 2535),
            all.begin() + static_cast<std::ptrdiff_t>((i + 1) * 2535)};
}

} // namespace kbl::test
