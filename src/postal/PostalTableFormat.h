#pragma once
// The postcode table's bytes, as the build writes them and the program reads them in place.
// Little-endian 32-bit words throughout, every part aligned to four bytes:
//   header | entries sorted by code | groups sorted by five-digit head |
//   entry numbers sorted by folded prefecture + city + town |
//   entry numbers sorted by folded city + town | string pool
// A pool string is a 16-bit byte count followed by its UTF-8 bytes; strings are shared.
#include <cstdint>

namespace postal::format {

inline constexpr char kMagic[8] = {'L', 'D', 'P', 'O', 'S', 'T', 'L', '1'};

struct Header {
    char magic[8];
    std::uint32_t entryCount;
    std::uint32_t groupCount;
    std::uint32_t entriesOffset;
    std::uint32_t groupsOffset;
    std::uint32_t byAddressOffset;
    std::uint32_t byCityOffset;
    std::uint32_t poolOffset;
    std::uint32_t poolSize;
    std::uint32_t source; // pool string: the data's package and version
};

// One town under one code; a code with several towns has an entry for each, in the data's order.
// A group stands for every code under a five-digit head that has no entry of its own (the
// data gives the floors of a tall building, for one, only as their common head).
struct Entry {
    std::uint32_t code; // the seven digits as a number; a group's five
    std::uint32_t prefecture;
    std::uint32_t city;
    std::uint32_t town;
    // The same three folded as the record search folds, for finding codes by address.
    std::uint32_t foldedPrefecture;
    std::uint32_t foldedCity;
    std::uint32_t foldedTown;
};

static_assert(sizeof(Header) == 44 && sizeof(Entry) == 28);

} // namespace postal::format
