// Build step: turns the postcode package's JSON (master/pref.json, city.json, zip5.json,
// zip7.json) into the table the program maps in place (postal/PostalTableFormat.h).
//   ledora-postal-table PACKAGE_DIR OUT.bin
#include "platform/SearchFold.h"
#include "postal/PostalTableFormat.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

using postal::format::Entry;
using postal::format::Header;

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "ledora-postal-table: %s\n", qPrintable(message));
    std::exit(1);
}

QJsonObject readObject(const QString& path, const char* key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("%1: %2").arg(path, error.errorString()));
    const QJsonObject object = document.object();
    return key ? object.value(QLatin1String(key)).toObject() : object;
}

class Pool {
public:
    std::uint32_t add(const std::string& text) {
        if (text.size() > 0xFFFF)
            fail(QStringLiteral("a text of %1 bytes").arg(text.size()));
        const auto found = offsets_.find(text);
        if (found != offsets_.end())
            return found->second;
        const auto offset = std::uint32_t(bytes_.size());
        bytes_.push_back(char(text.size() & 0xFF));
        bytes_.push_back(char(text.size() >> 8));
        bytes_.append(text);
        offsets_.emplace(text, offset);
        return offset;
    }
    std::uint32_t add(const QString& text) { return add(text.toStdString()); }
    const std::string& bytes() const { return bytes_; }
    std::string text(std::uint32_t offset) const {
        const auto size = std::uint8_t(bytes_[offset]) | std::uint8_t(bytes_[offset + 1]) << 8;
        return bytes_.substr(offset + 2, size);
    }

private:
    std::string bytes_;
    std::map<std::string, std::uint32_t> offsets_;
};

struct Names {
    QJsonObject prefectures;
    QJsonObject cities;
};

QString nameOf(const QJsonObject& table, const QString& code, const QString& what) {
    const QJsonArray row = table.value(code).toArray();
    if (row.isEmpty())
        fail(QStringLiteral("no %1 %2").arg(what, code));
    return row.at(0).toString();
}

Entry entryOf(Pool& pool, const Names& names, std::uint32_t code, int cityCode,
              const QString& town) {
    const QString city = QStringLiteral("%1").arg(cityCode, 5, 10, QLatin1Char('0'));
    const QString prefecture =
        nameOf(names.prefectures, city.left(2), QStringLiteral("prefecture"));
    const QString cityName = nameOf(names.cities, city, QStringLiteral("city"));
    return Entry{code,
                 pool.add(prefecture),
                 pool.add(cityName),
                 pool.add(town),
                 pool.add(searchfold::fold(prefecture)),
                 pool.add(searchfold::fold(cityName)),
                 pool.add(searchfold::fold(town))};
}

// Entry numbers in the order of the folded texts the given fields make.
std::vector<std::uint32_t> orderBy(const Pool& pool, const std::vector<Entry>& entries,
                                   bool withPrefecture) {
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const Entry& e : entries)
        keys.push_back((withPrefecture ? pool.text(e.foldedPrefecture) : std::string()) +
                       pool.text(e.foldedCity) + pool.text(e.foldedTown));
    std::vector<std::uint32_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    return order;
}

void append(std::string& out, const void* data, size_t size) {
    out.append(static_cast<const char*>(data), size);
    while (out.size() % 4)
        out.push_back('\0');
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        fail(QStringLiteral("usage: ledora-postal-table PACKAGE_DIR OUT.bin"));
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QJsonObject package = readObject(dir + QStringLiteral("/package.json"), nullptr);
    const Names names{readObject(dir + QStringLiteral("/master/pref.json"), "pref"),
                      readObject(dir + QStringLiteral("/master/city.json"), "city")};
    const QJsonObject heads = readObject(dir + QStringLiteral("/master/zip5.json"), "zip5");
    const QJsonObject codes = readObject(dir + QStringLiteral("/master/zip7.json"), "zip7");

    Pool pool;
    std::vector<Entry> entries;
    std::vector<Entry> groups;
    // A head is a city code alone (the codes under it leave their city out) or a city and a
    // town (the codes under it that share both are not listed at all).
    for (auto it = heads.begin(); it != heads.end(); ++it) {
        const QJsonArray row = it.value().toArray();
        if (row.size() == 2)
            groups.push_back(
                entryOf(pool, names, it.key().toUInt(), row.at(0).toInt(), row.at(1).toString()));
    }
    for (auto it = codes.begin(); it != codes.end(); ++it) {
        const QString code = it.key();
        if (code.size() != 7)
            fail(QStringLiteral("code %1").arg(code));
        // A code's value: a town, or a list of towns each led by its city code where the
        // city changes.
        QJsonArray row = it.value().isArray() ? it.value().toArray() : QJsonArray{it.value()};
        const QJsonValue head = heads.value(code.left(5));
        int city = head.isArray() ? head.toArray().at(0).toInt() : head.toInt(-1);
        if (head.isArray() && head.toArray().size() == 2)
            row.prepend(head.toArray().at(1));
        for (const QJsonValue& value : row) {
            if (value.isDouble()) {
                city = value.toInt();
                continue;
            }
            if (city < 0)
                fail(QStringLiteral("code %1 has no city").arg(code));
            entries.push_back(entryOf(pool, names, code.toUInt(), city, value.toString()));
        }
    }
    const auto byCode = [](const Entry& a, const Entry& b) { return a.code < b.code; };
    std::stable_sort(entries.begin(), entries.end(), byCode);
    std::stable_sort(groups.begin(), groups.end(), byCode);
    const std::vector<std::uint32_t> byAddress = orderBy(pool, entries, true);
    const std::vector<std::uint32_t> byCity = orderBy(pool, entries, false);

    Header header{};
    std::memcpy(header.magic, postal::format::kMagic, sizeof header.magic);
    header.source = pool.add(package.value(QLatin1String("name")).toString() + QLatin1Char(' ') +
                             package.value(QLatin1String("version")).toString());
    header.entryCount = std::uint32_t(entries.size());
    header.groupCount = std::uint32_t(groups.size());
    std::string out(sizeof header, '\0');
    header.entriesOffset = std::uint32_t(out.size());
    append(out, entries.data(), entries.size() * sizeof(Entry));
    header.groupsOffset = std::uint32_t(out.size());
    append(out, groups.data(), groups.size() * sizeof(Entry));
    header.byAddressOffset = std::uint32_t(out.size());
    append(out, byAddress.data(), byAddress.size() * sizeof(std::uint32_t));
    header.byCityOffset = std::uint32_t(out.size());
    append(out, byCity.data(), byCity.size() * sizeof(std::uint32_t));
    header.poolOffset = std::uint32_t(out.size());
    header.poolSize = std::uint32_t(pool.bytes().size());
    append(out, pool.bytes().data(), pool.bytes().size());
    std::memcpy(out.data(), &header, sizeof header);

    QSaveFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(out.data(), qint64(out.size())) != qint64(out.size()) || !file.commit())
        fail(QStringLiteral("cannot write %1").arg(file.fileName()));
    std::printf("%zu codes' towns, %zu groups, %zu bytes\n", entries.size(), groups.size(),
                out.size());
    return 0;
}
