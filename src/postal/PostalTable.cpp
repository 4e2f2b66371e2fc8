/*
 * Opens the postcode table over its raw bytes after checking that every part lies inside them,
 * then answers lookups by reading records straight from those bytes. A code is looked up among the
 * town entries first, then among the offices' own codes, then among the five-digit groups. An
 * address prefix is searched in the two sorted index orders, by a binary search followed by a
 * forward scan. Every record and word is read through readAt, and every pool string through text,
 * which bounds it by the pool size.
 */
#include "postal/PostalTable.h"

#include "platform/SearchFold.h"
#include "postal/PostalCode.h"
#include "postal/PostalTableFormat.h"

#include <QResource>

#include <algorithm>
#include <cstring>

namespace postal {

// Derived from the format's records so that the class header can name them without including the
// format.
struct PostalTable::Entry : format::Entry {};
struct PostalTable::Office : format::Office {};

namespace {

constexpr char kBuiltInPath[] = ":/postal/postal.bin";

// The bytes may sit anywhere in the program's image: every word is copied out, never cast.
template <typename T> T readAt(const unsigned char* base, std::size_t index) {
    T value;
    std::memcpy(&value, base + index * sizeof(T), sizeof(T));
    return value;
}

// Tests offset + size <= total without forming the sum, so nothing can wrap: offset 40, size 20
// and total 50 give 20 > 10, which is false.
bool fits(std::uint64_t offset, std::uint64_t size, std::uint64_t total) {
    return offset <= total && size <= total - offset;
}

// The first of `count` records, each `T` and led by its code, whose code is not below `key`.
template <typename T>
std::size_t lowerBound(const void* records, std::size_t count, std::uint32_t key) {
    const auto* base = static_cast<const unsigned char*>(records);
    // Records are counted in 32-bit words, 7 for an Entry and 5 for an Office, and the code is
    // each record's first word.
    constexpr std::size_t stride = sizeof(T) / sizeof(std::uint32_t);
    std::size_t lo = 0, hi = count;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (readAt<std::uint32_t>(base, mid * stride) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

std::optional<PostalTable> PostalTable::fromBytes(const void* bytes, std::size_t size) {
    format::Header header;
    if (!bytes || size < sizeof header)
        return std::nullopt;
    std::memcpy(&header, bytes, sizeof header);
    if (std::memcmp(header.magic, format::kMagic, sizeof header.magic) != 0)
        return std::nullopt;
    // The products are taken in 64 bits, so a huge count cannot wrap a 32-bit size and pass the
    // bounds check. Groups are Entry records too, and both orders hold one word per entry.
    const std::uint64_t entryBytes = std::uint64_t(header.entryCount) * sizeof(format::Entry);
    const std::uint64_t groupBytes = std::uint64_t(header.groupCount) * sizeof(format::Entry);
    const std::uint64_t officeBytes = std::uint64_t(header.officeCount) * sizeof(format::Office);
    const std::uint64_t orderBytes = std::uint64_t(header.entryCount) * sizeof(std::uint32_t);
    if (!fits(header.entriesOffset, entryBytes, size) ||
        !fits(header.groupsOffset, groupBytes, size) ||
        !fits(header.officesOffset, officeBytes, size) ||
        !fits(header.byAddressOffset, orderBytes, size) ||
        !fits(header.byCityOffset, orderBytes, size) ||
        !fits(header.poolOffset, header.poolSize, size))
        return std::nullopt;
    const auto* base = static_cast<const unsigned char*>(bytes);
    PostalTable table;
    table.bytes_ = base;
    // These pointers are only ever read through byte pointers and readAt, so no word is read
    // through a misaligned pointer.
    table.codes_ = reinterpret_cast<const Entry*>(base + header.entriesOffset);
    table.groups_ = reinterpret_cast<const Entry*>(base + header.groupsOffset);
    table.offices_ = reinterpret_cast<const Office*>(base + header.officesOffset);
    table.byAddress_ = reinterpret_cast<const std::uint32_t*>(base + header.byAddressOffset);
    table.byCity_ = reinterpret_cast<const std::uint32_t*>(base + header.byCityOffset);
    table.pool_ = base + header.poolOffset;
    table.codeCount_ = header.entryCount;
    table.groupCount_ = header.groupCount;
    table.officeCount_ = header.officeCount;
    table.poolSize_ = header.poolSize;
    table.source_ = header.source;
    return table;
}

const PostalTable& PostalTable::builtIn() {
    // Built once, on the first call, and later calls return the same table; a missing, compressed
    // or damaged resource gives the empty table.
    static const PostalTable table = [] {
        // The resource is stored uncompressed, so its bytes are the program's own mapped
        // pages: opening the table reads nothing.
        const QResource resource(QString::fromLatin1(kBuiltInPath));
        if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
            return PostalTable();
        return fromBytes(resource.data(), std::size_t(resource.size())).value_or(PostalTable());
    }();
    return table;
}

std::string_view PostalTable::text(std::uint32_t offset) const {
    // A damaged table gives empty texts, never a read outside it.
    if (std::uint64_t(offset) + 2 > poolSize_)
        return {};
    // The count is two little-endian bytes: 0x05 0x01 gives 261.
    const std::size_t size = std::size_t(pool_[offset]) | std::size_t(pool_[offset + 1]) << 8;
    if (std::uint64_t(offset) + 2 + size > poolSize_)
        return {};
    return {reinterpret_cast<const char*>(pool_ + offset + 2), size};
}

QString PostalTable::source() const {
    const std::string_view s = isEmpty() ? std::string_view() : text(source_);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString PostalTable::qtext(std::uint32_t offset) const {
    const std::string_view s = text(offset);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

PostalAddress PostalTable::addressOf(const Entry& entry) const {
    return {entry.code, qtext(entry.prefecture), qtext(entry.city), qtext(entry.town)};
}

std::optional<PostalAddress> PostalTable::officeOf(std::uint32_t code) const {
    const std::size_t i = lowerBound<Office>(offices_, officeCount_, code);
    if (i >= officeCount_)
        return std::nullopt;
    const Office office = readAt<Office>(reinterpret_cast<const unsigned char*>(offices_), i);
    if (office.code != code)
        return std::nullopt;
    // The address editor takes it whole, the block number and building after the town.
    return PostalAddress{code, qtext(office.prefecture), qtext(office.city),
                         qtext(office.town) + qtext(office.street), true};
}

std::vector<PostalAddress> PostalTable::lookup(std::uint32_t code) const {
    const auto* codes = reinterpret_cast<const unsigned char*>(codes_);
    const auto codeAt = [codes](std::size_t i) { return readAt<std::uint32_t>(codes, i * 7); };
    std::vector<PostalAddress> out;
    // The entries of one code sit together in the data's order, so the scan stops at the first
    // entry with another code.
    for (std::size_t i = lowerBound<Entry>(codes_, codeCount_, code);
         i < codeCount_ && codeAt(i) == code; ++i)
        out.push_back(addressOf(readAt<Entry>(codes, i)));
    if (!out.empty())
        return out;
    // An office's own code is its own, even under a building's head that stands for the
    // building's floors.
    if (std::optional<PostalAddress> office = officeOf(code)) {
        out.push_back(std::move(*office));
        return out;
    }
    const auto* groups = reinterpret_cast<const unsigned char*>(groups_);
    // The group key is the first five digits: 1006090 gives head 10060, and the group's address is
    // returned under the full code that was asked for.
    const std::uint32_t head = code / 100;
    const std::size_t g = lowerBound<Entry>(groups_, groupCount_, head);
    if (g < groupCount_ && readAt<std::uint32_t>(groups, g * 7) == head) {
        PostalAddress address = addressOf(readAt<Entry>(groups, g));
        address.code = code;
        out.push_back(std::move(address));
    }
    return out;
}

std::vector<PostalAddress> PostalTable::lookup(const QString& typed) const {
    const std::optional<std::uint32_t> code = postcodeOf(typed);
    return code ? lookup(*code) : std::vector<PostalAddress>();
}

void PostalTable::collect(const std::uint32_t* order, std::string_view folded, bool withPrefecture,
                          std::size_t limit, std::vector<std::uint32_t>& found) const {
    const auto* orderBytes = reinterpret_cast<const unsigned char*>(order);
    const auto* codes = reinterpret_cast<const unsigned char*>(codes_);
    // How the entry's folded address compares with `folded` over `folded`'s length: below,
    // within (a prefix match) or above.
    const auto compare = [&](std::uint32_t index) {
        const Entry entry = readAt<Entry>(codes, index);
        std::string_view rest = folded;
        const std::uint32_t parts[] = {entry.foldedPrefecture, entry.foldedCity, entry.foldedTown};
        // Walks the parts as if they were joined, which matches the generator's sort key, where
        // the folded parts are joined with nothing between them. With parts ab, cd and ef, typed
        // abc gives 0, abd gives -1 and abcdefg gives -1.
        for (std::size_t p = withPrefecture ? 0 : 1; p < 3 && !rest.empty(); ++p) {
            const std::string_view part = text(parts[p]);
            const std::size_t n = std::min(part.size(), rest.size());
            if (const int c = part.substr(0, n).compare(rest.substr(0, n)); c != 0)
                return c;
            if (n < part.size())
                return 0; // `folded` ends inside this part
            rest.remove_prefix(n);
        }
        return rest.empty() ? 0 : -1; // the address is shorter than what was typed
    };
    const auto indexAt = [&](std::size_t i) {
        const auto index = readAt<std::uint32_t>(orderBytes, i);
        // A number outside the entries is read as entry 0, so a damaged order cannot lead a read
        // past the entries.
        return index < codeCount_ ? index : 0;
    };
    // Binary search for the first position whose entry is not below the typed text. All matches
    // follow it in one run, because the order is sorted by the same key.
    std::size_t lo = 0, hi = codeCount_;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (compare(indexAt(mid)) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // limit counts everything already in found, including what an earlier call added.
    for (std::size_t i = lo; i < codeCount_ && found.size() < limit; ++i) {
        const std::uint32_t index = indexAt(i);
        if (compare(index) != 0)
            break;
        // Entries already found through the other order are not added twice.
        if (std::find(found.begin(), found.end(), index) == found.end())
            found.push_back(index);
    }
}

std::vector<PostalAddress> PostalTable::byAddressPrefix(const QString& typed,
                                                        std::size_t limit) const {
    std::string folded = searchfold::fold(typed);
    // Spaces typed between the parts are not in the data.
    std::erase(folded, ' ');
    if (folded.empty() || isEmpty())
        return {};
    std::vector<std::uint32_t> found;
    // Matches on the full address come first, then those found by city and town alone, up to limit
    // in all.
    collect(byAddress_, folded, true, limit, found);
    collect(byCity_, folded, false, limit, found);
    std::vector<PostalAddress> out;
    const auto* codes = reinterpret_cast<const unsigned char*>(codes_);
    for (const std::uint32_t index : found)
        out.push_back(addressOf(readAt<Entry>(codes, index)));
    return out;
}

} // namespace postal
