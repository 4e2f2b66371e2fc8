#pragma once
// The postcode table's bytes, as the build writes them and the program reads them in place.
// Little-endian 32-bit words throughout, every part aligned to four bytes:
//   header | entries sorted by code | groups sorted by five-digit head |
//   offices sorted by code | entry numbers sorted by folded prefecture + city + town |
//   entry numbers sorted by folded city + town | string pool
// A pool string is a 16-bit byte count followed by its UTF-8 bytes; strings are shared.
#include <cstdint>

namespace postal::format {

inline constexpr char kMagic[8] = {'L', 'D', 'P', 'O', 'S', 'T', 'L', '2'};

struct Header {
    char magic[8];
    std::uint32_t entryCount;
    std::uint32_t groupCount;
    std::uint32_t officeCount;
    std::uint32_t entriesOffset;
    std::uint32_t groupsOffset;
    std::uint32_t officesOffset;
    std::uint32_t byAddressOffset;
    std::uint32_t byCityOffset;
    std::uint32_t poolOffset;
    std::uint32_t poolSize;
    std::uint32_t source; // pool string: the data's packages and versions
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

// A large office's own code (事業所の個別番号): one address, down to the block and often the
// building. Found by its code only: it is that office's, so it is never offered for an
// address typed, where it would hand a customer someone else's postcode.
struct Office {
    std::uint32_t code;
    std::uint32_t prefecture;
    std::uint32_t city;
    std::uint32_t town;
    std::uint32_t street; // block number and building, written after the town
};

static_assert(sizeof(Header) == 52 && sizeof(Entry) == 28 && sizeof(Office) == 20);

} // namespace postal::format
