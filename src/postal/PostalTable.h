#pragma once
// The postcode table built into the program: postcode → prefecture, city and town, and
// the codes whose address starts with what is typed. Read in place from the bytes the
// build made (postal/PostalTableFormat.h); nothing is parsed or copied when it opens.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace postal {

struct PostalAddress {
    std::uint32_t code = 0;
    QString prefecture;
    QString city;
    QString town;        // an office's with its block number and building: 千代田１－１
    bool office = false; // a large office's own code, not a town's

    // What the address editor is filled with: 東京都千代田区千代田.
    QString text() const { return prefecture + city + town; }
    friend bool operator==(const PostalAddress&, const PostalAddress&) = default;
};

class PostalTable {
public:
    // The table over `bytes`, which must outlive it; nothing when they are not a whole table.
    static std::optional<PostalTable> fromBytes(const void* bytes, std::size_t size);
    // The table compiled into the program (empty when the build had none).
    static const PostalTable& builtIn();

    PostalTable() = default;

    bool isEmpty() const { return codeCount_ == 0; }
    // Where the data comes from: its packages and versions.
    QString source() const;

    // The towns of one postcode in the data's order, or the one address of an office's own
    // code; empty for a code that does not exist.
    std::vector<PostalAddress> lookup(std::uint32_t code) const;
    // The same for a code as the user typed it (postal/PostalCode.h).
    std::vector<PostalAddress> lookup(const QString& typed) const;

    // Codes whose prefecture + city + town, or city + town, starts with `typed`, both
    // folded as the record search folds; at most `limit`, in the order of their addresses.
    std::vector<PostalAddress> byAddressPrefix(const QString& typed, std::size_t limit) const;

private:
    struct Entry;
    struct Office;
    std::string_view text(std::uint32_t offset) const;
    QString qtext(std::uint32_t offset) const;
    PostalAddress addressOf(const Entry& entry) const;
    std::optional<PostalAddress> officeOf(std::uint32_t code) const;
    void collect(const std::uint32_t* order, std::string_view folded, bool withPrefecture,
                 std::size_t limit, std::vector<std::uint32_t>& found) const;

    const unsigned char* bytes_ = nullptr;
    const Entry* codes_ = nullptr;
    const Entry* groups_ = nullptr;
    const Office* offices_ = nullptr;
    const std::uint32_t* byAddress_ = nullptr;
    const std::uint32_t* byCity_ = nullptr;
    const unsigned char* pool_ = nullptr;
    std::uint32_t codeCount_ = 0;
    std::uint32_t groupCount_ = 0;
    std::uint32_t officeCount_ = 0;
    std::uint32_t poolSize_ = 0;
    std::uint32_t source_ = 0;
};

} // namespace postal
