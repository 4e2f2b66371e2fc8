#pragma once
// A postcode as the user types it: 1000001, 100-0001, １００－０００１, 〒100-0001, with spaces
// of either width anywhere. The record keeps what was typed; only a lookup reads it.
#include <QString>

#include <cstdint>
#include <optional>

namespace postal {

// The seven digits as a number (1000001 for 100-0001, 60000 for 006-0000), or nothing when
// the text is not a whole postcode.
std::optional<std::uint32_t> postcodeOf(const QString& typed);

// The usual written form, "100-0001".
QString shownPostcode(std::uint32_t code);

} // namespace postal
