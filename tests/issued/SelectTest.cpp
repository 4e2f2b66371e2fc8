// Searching the register by date, amount, counterparty and kind, alone and combined.
#include "IssuedTestSupport.h"

#include "platform/SearchFold.h"

#include <gtest/gtest.h>

using namespace issuedtest;

namespace {

// Builds one register row whose serial and document number are both `number`. `partyFolded` goes
// through searchfold::fold, so the party conditions compare folded text. The record defaults to an
// issue.
issued::Row row(int number, const char* kind, QDate date, qint64 total, const char* party,
                const char* record = issued::kRecordIssue) {
    issued::Row r;
    r.serial = number;
    r.record = u8(record);
    r.kind = u8(kind);
    r.number = number;
    r.date = date;
    r.total = total;
    r.party = u8(party);
    r.partyFolded = searchfold::fold(r.party);
    return r;
}

TEST(Select, ConditionsAloneAndCombined) {
    // The expected lists below are 0-based positions in this vector, not document numbers.
    // Position 3 is a payment record. Position 4 has no date, a zero total and an empty party.
    const std::vector<issued::Row> rows = {
        row(1, "請求書", QDate(2026, 1, 5), 110000, "やまだ商店"),
        row(2, "見積書", QDate(2026, 1, 31), 55000, "株式会社ﾔﾏﾀﾞ"),
        row(3, "請求書", QDate(2026, 2, 1), 9800, "ABC商会"),
        row(4, "請求書", QDate(2026, 2, 10), 110000, "やまだ商店", issued::kRecordPayment),
        row(5, "納品書", QDate(), 0, ""),
        row(6, "請求書", QDate(2026, 3, 1), -5500, "山田 工務店"),
    };
    struct Case {
        const char* what;
        issued::Filter filter;
        std::vector<int> expected;
    };
    // Starts from a default Filter and applies `set`, so each case states only the conditions it
    // tests.
    const auto filter = [](auto set) {
        issued::Filter f;
        set(f);
        return f;
    };
    // With nothing set, position 3 is still left out because it is a payment. Position 4 drops out
    // once a date bound is set. It passes `max` = 9800 with its total of 0, as position 5 does
    // with -5500.
    const Case cases[] = {
        {"nothing set: every document kept", {}, {0, 1, 2, 4, 5}},
        {"from", filter([](auto& f) { f.from = QDate(2026, 1, 31); }), {1, 2, 5}},
        {"to, inclusive", filter([](auto& f) { f.to = QDate(2026, 1, 31); }), {0, 1}},
        {"a month",
         filter([](auto& f) {
             f.from = QDate(2026, 2, 1);
             f.to = QDate(2026, 2, 28);
         }),
         {2}},
        {"min", filter([](auto& f) { f.min = 55000; }), {0, 1}},
        {"max", filter([](auto& f) { f.max = 9800; }), {2, 4, 5}},
        {"amount range",
         filter([](auto& f) {
             f.min = 9800;
             f.max = 55000;
         }),
         {1, 2}},
        {"katakana finds hiragana and half-width kana",
         filter([](auto& f) { f.party = u8("ヤマダ"); }),
         {0, 1}},
        {"full-width finds half-width", filter([](auto& f) { f.party = u8("ＡＢＣ"); }), {2}},
        {"either case", filter([](auto& f) { f.party = u8("abc"); }), {2}},
        {"every word", filter([](auto& f) { f.party = u8("山田　工務"); }), {5}},
        {"date and name",
         filter([](auto& f) {
             // やまだ matches positions 0, 1 and the payment at 3. The date bound then removes
             // position 0, and `issuesOnly` removes 3.
             f.party = u8("やまだ");
             f.from = QDate(2026, 1, 10);
         }),
         {1}},
        {"kind", filter([](auto& f) { f.kind = issued::Kind::Estimate; }), {1}},
        {"kind and amount",
         filter([](auto& f) {
             // Position 5 is also an invoice, but its -5500 fails the minimum, so only 110000 at
             // position 0 remains.
             f.kind = issued::Kind::Invoice;
             f.min = 100000;
         }),
         {0}},
        {"payments too",
         filter([](auto& f) {
             // Clearing issuesOnly lets the payment at position 3 through, and its 110000 meets
             // the minimum alongside position 0.
             f.issuesOnly = false;
             f.min = 110000;
         }),
         {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(issued::select(rows, c.filter), c.expected);
    }
}

} // namespace
