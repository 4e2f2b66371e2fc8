// ledora-render follows the settings file it is given: with the qualified-invoice mode on,
// the PDF of the mixed document carries the number, both rates' rows and the footnote.
#include "app/RecordTestFile.h"
#include "support/PdfReadBack.h"
#include "tools/RenderTool.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace recordtest;

namespace {

// Converts UTF-8 literals so Japanese expected strings compare equal to the text read back from
// the PDF.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The top of the first word that is `text`, in points; -1 when it is not on the page.
double topOf(const pdfread::Page& page, const QString& text) {
    // Scans words in page order and returns the first exact match, so a label that appears twice
    // is measured at its earliest occurrence.
    for (const pdfread::Word& w : page.words)
        if (w.text == text)
            return w.box.top();
    // -1 can never pass the EXPECT_GT(…, 0) checks, so those checks also prove that the word is
    // present.
    return -1;
}

class QualifiedRender : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body, because every test reads the PDF back.
        if (!pdfread::havePoppler())
            GTEST_SKIP() << "poppler-utils not installed";
        data = dir.filePath(QStringLiteral("shop.dat"));
        // With a 0.08 reduced rate, the ※ rows total 4960 + 894 = 5854 and the plain rows total
        // 796 + 500 = 1296, giving a subtotal of 7150.
        const QByteArray sum = sj("品目・仕様,数量,単位,単価,金額,備考\r\n"
                                  "※米,2,袋,2480,,\r\n※お茶,3,本,298,,\r\n"
                                  "洗剤,2,個,398,,\r\n配送料,,,500,,\r\n");
        // An empty result from writeRecords is taken as success.
        ASSERT_TRUE(writeRecords(data, {Rec{1, "や", "山田商店", true,
                                            [&](Dataset& d) {
                                                d.setText("Sum", sum);
                                                // This is the record's own rate, so ※ rows get the
                                                // reduced rate only when the settings file supplies
                                                // one.
                                                d.setFloat("SalesTax", 0.1);
                                            }}})
                        .isEmpty());
    }

    // Every call writes the same path, so the last call wins; each test writes its file once, just
    // before rendering.
    QString settingsFile(const QByteArray& invoiceSection) {
        const QString path = dir.filePath(QStringLiteral("ledora.ini"));
        QFile f(path);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[sender]\r\nsender1=" + sj("山田屋") + "\r\n\r\n[Invoice]\r\n" + invoiceSection);
        return path;
    }

    // The directory and every file in it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    QString data;
};

} // namespace

TEST_F(QualifiedRender, MixedDocumentPdfCarriesNumberRatesAndFootnote) {
    const QString pdf = dir.filePath(QStringLiteral("mixed.pdf"));
    const QString ini =
        settingsFile("Qualified=1\r\nRegistrationNumber=T4011001098993\r\nReducedRate=0.08\r\n");
    const ToolRun r = render({data, pdf, QStringLiteral("--kind"), QStringLiteral("1"),
                              QStringLiteral("--settings"), ini});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Tax is truncated per rate: 5854 × 0.08 = 468.32 gives 468, and 1296 × 0.1 = 129.6 gives 129,
    // for a total tax of 597.
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("subtotal=7150 tax=597 total=7747"));

    const QList<pdfread::Page> pages = pdfread::readPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    const pdfread::Page& page = pages.first();
    const QString text = page.text();
    for (const char* expected : {"登録番号 T4011001098993", "※は軽減税率対象品目"})
        EXPECT_TRUE(text.contains(u(expected))) << expected << "\n" << text.toStdString();
    // Each row's label with its figure beside it.
    const std::pair<const char*, const char*> rows[] = {{"10%対象", "1,296"},
                                                        {"消費税（10%）", "129"},
                                                        {"※8%対象", "5,854"},
                                                        {"消費税（8%）", "468"},
                                                        {"計", "7,747"}};
    for (auto [label, figure] : rows) {
        const double top = topOf(page, u(label));
        EXPECT_GT(top, 0) << label;
        // A top within 3 points counts as the same printed row as the label.
        EXPECT_NEAR(topOf(page, u(figure)), top, 3.0) << label << " " << figure;
    }

    // Top to bottom: the number above the table, the standard rate before the reduced
    // one, the footnote under them.
    const double number = topOf(page, QStringLiteral("T4011001098993"));
    const double standard = topOf(page, u("10%対象"));
    const double reduced = topOf(page, u("※8%対象"));
    const double footnote = topOf(page, u("※は軽減税率対象品目"));
    EXPECT_GT(number, 0);
    // These comparisons treat a smaller top as higher on the page.
    EXPECT_LT(number, standard);
    EXPECT_LT(standard, reduced);
    EXPECT_LT(reduced, footnote);
}

TEST_F(QualifiedRender, ModeOffInTheSettingsPrintsThePlainForm) {
    const QString pdf = dir.filePath(QStringLiteral("plain.pdf"));
    const QString ini = settingsFile("Qualified=0\r\nRegistrationNumber=T4011001098993\r\n");
    // Without --kind, the tool still renders, and the record's 0.1 applies to the whole 7150.
    const ToolRun r = render({data, pdf, QStringLiteral("--settings"), ini});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("subtotal=7150 tax=715 total=7865"));
    const QString text = pdfread::readPages(pdf).value(0).text();
    // The ※ marks are part of the item names, so they print even in plain mode.
    EXPECT_TRUE(text.contains(u("※米"))) << text.toStdString();
    EXPECT_FALSE(text.contains(u("登録番号"))) << text.toStdString();
    EXPECT_FALSE(text.contains(u("対象"))) << text.toStdString();
}

// A record of an old file carries no rate: the window shows it without tax, and so must
// the tool (it drew 10 % before).
TEST_F(QualifiedRender, RecordWithoutARateIsDrawnWithoutTaxAsTheWindowShowsIt) {
    const QString old = dir.filePath(QStringLiteral("old.dat"));
    ASSERT_TRUE(writeRecords(old, {Rec{1, "や", "山田商店", true,
                                       [&](Dataset& d) {
                                           d.setText("Sum",
                                                     sj("品目・仕様,数量,単位,単価,金額,備考\r\n"
                                                        "洗剤,2,個,398,,\r\n"));
                                           // A null rate differs from a rate of zero only in how
                                           // the record is stored; both must yield tax=0 here.
                                           d.setNull("SalesTax");
                                       }}})
                    .isEmpty());
    const ToolRun r = render({old, dir.filePath(QStringLiteral("old.pdf")),
                              QStringLiteral("--settings"), settingsFile("Qualified=1\r\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("subtotal=796 tax=0 total=796"));
}
