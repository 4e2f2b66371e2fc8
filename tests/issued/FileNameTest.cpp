// The kept copy's file name: date, counterparty, amount, kind and number, with what a file
// system refuses replaced and the name cut on a whole character.
#include "IssuedTestSupport.h"

#include <gtest/gtest.h>

using namespace issuedtest;

namespace {

// One input document's kind, number, party and total, with the file name it must get.
struct NameCase {
    const char* what;
    issued::Kind kind;
    int number;
    QString party;
    qint64 total;
    QString expected;
};

// The date part 20260131 of every expected name comes from the document invoice() builds; only
// kind, party and total are replaced.
TEST(FileName, FollowsTheRule) {
    using issued::Kind;
    // 39 characters, so one more character reaches the 40-character cut seen in the 120-character
    // case.
    const QString a39 = QString(39, QChar(u'あ'));
    // A single character held as two UTF-16 units, so a cut that counted units would split it.
    const QString yoshi = QString::fromUcs4(U"\U00020BB7"); // 𠮷, outside the BMP
    // Numbers are padded to four digits (123 gives 0123, 12345 stays whole), refused and control
    // characters become "_", and a party that trims to nothing becomes 宛名なし. The party is cut to
    // 40 characters, backing off so that a pair, a combining mark with its base, or a trailing
    // blank is not left at the end.
    const NameCase cases[] = {
        {"plain", Kind::Invoice, 123, u8("株式会社国税商事"), 110000,
         u8("20260131_株式会社国税商事_110000_請求書0123.pdf")},
        {"refused characters", Kind::Invoice, 1, u8("A/B\\C:D*E?F\"G<H>I|J"), 1,
         u8("20260131_A_B_C_D_E_F_G_H_I_J_1_請求書0001.pdf")},
        {"controls", Kind::Invoice, 1, u8("山田\n商店\x7f"), 1,
         u8("20260131_山田_商店__1_請求書0001.pdf")},
        {"half-width kana", Kind::Estimate, 5, u8("ｶﾌﾞｼｷｶﾞｲｼｬ ﾔﾏﾀﾞ"), 100000,
         u8("20260131_ｶﾌﾞｼｷｶﾞｲｼｬ ﾔﾏﾀﾞ_100000_見積書0005.pdf")},
        {"full-width", Kind::Delivery, 12345, u8("ＡＢＣ商会　本店"), 0,
         u8("20260131_ＡＢＣ商会　本店_0_納品書12345.pdf")},
        {"empty", Kind::Invoice, 1, QString(), 1, u8("20260131_宛名なし_1_請求書0001.pdf")},
        {"blanks and dots only", Kind::Invoice, 1, u8(" 　.. "), 1,
         u8("20260131_宛名なし_1_請求書0001.pdf")},
        {"trimmed", Kind::Invoice, 1, u8("\t .山田商店. 　"), 1,
         u8("20260131_山田商店_1_請求書0001.pdf")},
        {"a credit note's minus", Kind::Invoice, 9, u8("山田"), -5500,
         u8("20260131_山田_-5500_請求書0009.pdf")},
        {"120 characters", Kind::Invoice, 1, QString(120, QChar(u'漢')), 1,
         u8("20260131_") + QString(40, QChar(u'漢')) + u8("_1_請求書0001.pdf")},
        {"a pair at the cut", Kind::Invoice, 1, a39 + yoshi + yoshi, 1,
         u8("20260131_") + a39 + yoshi + u8("_1_請求書0001.pdf")},
        {"a mark with its base", Kind::Invoice, 1, a39 + u8("か\u3099い"), 1,
         u8("20260131_") + a39 + u8("_1_請求書0001.pdf")},
        {"a cut that ends in a blank", Kind::Invoice, 1, a39 + u8(" いう"), 1,
         u8("20260131_") + a39 + u8("_1_請求書0001.pdf")},
    };
    // Each case starts from the same invoice() document, so the cases do not affect one another.
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        issued::Document d = invoice(c.number);
        d.kind = c.kind;
        d.party = c.party;
        d.total = c.total;
        EXPECT_EQ(issued::fileNameFor(d).toStdString(), c.expected.toStdString());
    }
}

TEST(FileName, StaysWithinWhatAFileSystemTakes) {
    // Extreme values: the largest int number, 200 characters outside the BMP and the smallest
    // qint64 total.
    issued::Document d = invoice(2147483647);
    d.party = QString::fromUcs4(std::u32string(200, U'\U0001F600').c_str());
    d.total = std::numeric_limits<qint64>::min();
    const QString name = issued::fileNameFor(d);
    // 255 bytes is the usual limit for one name in a file system.
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_EQ(name.toUtf8(), QString::fromUtf8(name.toUtf8()).toUtf8()) << "no lone surrogate";
}

TEST(FileName, KindsAndFolder) {
    // kindText and kindFromText must turn each of the three kinds into text and back; text for any
    // other kind converts to false.
    for (issued::Kind k : {issued::Kind::Estimate, issued::Kind::Invoice, issued::Kind::Delivery})
        EXPECT_EQ(issued::kindFromText(issued::kindText(k)), k);
    EXPECT_FALSE(issued::kindFromText(u8("領収書")));
    // The folder is placed beside the data file, in the same directory.
    EXPECT_EQ(issued::folderBeside(QStringLiteral("/shop/data/records.dat")),
              QStringLiteral("/shop/data/ledora-issued"));
}

} // namespace
