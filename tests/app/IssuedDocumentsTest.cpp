// The register of issued documents through the window: each PDF output and each print
// leaves its copy and its row, and the "発行済み書類..." dialog searches, opens, checks and
// exports them.
#include "MainWindowFixture.h"
#include "RecordTestFile.h"
#include "app/IssuedDocumentsDialog.h"
#include "app/IssuedRowsModel.h"
#include "issued/Issued.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeZone>

#include <zip.h>

using namespace recordtest;

namespace {

// Turns a UTF-8 literal into a QString, so the Japanese names and file names written here compare
// equal to the strings the window builds.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Reads a whole file. A missing or unreadable path gives an empty array, so comparing it with a
// real file's bytes fails the expectation instead of throwing.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The PDFs in the folder's year folders, relative to it, sorted.
QStringList pdfsIn(const QString& folder) {
    QStringList found;
    // Searches the year folders below the root, so a copy kept under "2026/" is found. The sort
    // lets the result be compared with a fixed list whatever order the directory gives.
    QDirIterator it(folder, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// Drives the main window on a data file written into the fixture's temporary folder. The register
// and the kept copies go to "ledora-issued" beside that data file.
class IssuedWindowTest : public MainWindowFixture {
protected:
    // One estimate to 山田商店御中, number 12, made on 2026-01-31: 机 2 × 15,000 at 8 %.
    std::unique_ptr<TForm1> openEstimate(std::unique_ptr<PrinterDevice> printer = {}) {
        // The figures used throughout: subtotal 2 × 15,000 = 30,000, tax 30,000 × 8 % = 2,400,
        // total 32,400. The total and the number 12 reappear in the kept file's name and in its
        // register row.
        dataFile = path(QStringLiteral("shop.dat"));
        EXPECT_TRUE(writeRecords(dataFile, {{12, "や", "山田商店", true,
                                             [](Dataset& d) {
                                                 d.setText("honorifics", sj("御中"));
                                                 d.setDateTime("sday", QDateTime(QDate(2026, 1, 31),
                                                                                 QTime(9, 0)));
                                                 d.setText("Sum", sj("品名,数量,単位,単価\r\n"
                                                                     "机,2,台,15000\r\n"));
                                             }}})
                        .isEmpty());
        TForm1Options options;
        options.dialogs = &dialogs;
        options.settingsPath = iniPath();
        options.executableDir = dir.path();
        // With no printer given, output goes to the PDF device, so a print also yields a file
        // whose bytes the tests can compare.
        options.printer = printer ? std::move(printer) : PrinterDeviceQt::createPdf();
        options.screenSize = QSize(1280, 1024);
        options.backupFolder = path(QStringLiteral("appdata/backup"));
        auto form = std::make_unique<TForm1>(std::move(options));
        form->createForm3();
        // Queued before afopen, which asks the scripted dialog service which file to open.
        dialogs.openAnswers.push_back(dataFile);
        form->afopen();
        // Questions asked while opening are dropped, so a test that inspects confirmations sees
        // only the ones its own steps caused.
        dialogs.confirmations.clear();
        return form;
    }

    // The register folder beside the data file. The folder-refusal test shows that the copy goes
    // to "appdata/issued" only when this folder cannot be written.
    QString issuedFolder() const { return path(QStringLiteral("ledora-issued")); }

    // Parses register.csv as the code under test left it on disk, so the assertions check the file
    // itself and not state held by the window.
    issued::Register readBack() const { return issued::readRegisterFile(issuedFolder()); }

    // Answers the save dialog with a path in the temporary folder, then triggers the PDF output
    // action. A failed ASSERT ends only this helper, and the calling test keeps running.
    void outputPdf(TForm1& form, const QString& name) {
        dialogs.saveAnswers = {path(name)};
        form.ui.N16->trigger();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    }

    QString dataFile;
};

TEST_F(IssuedWindowTest, APdfOutputKeepsTheSameBytesAndARowAndAnUnchangedOneOnlyARow) {
    auto form = openEstimate();
    outputPdf(*form, QStringLiteral("first.pdf"));

    // The name is built from the issue date 20260131, the party, the total 32400, and the kind
    // with the number padded to four digits. It sits under the year folder.
    const QString name = u8("2026/20260131_山田商店_32400_見積書0012.pdf");
    ASSERT_EQ(pdfsIn(issuedFolder()), QStringList{name});
    // The kept copy must equal the PDF the user saved, byte for byte.
    EXPECT_EQ(bytesOf(QDir(issuedFolder()).filePath(name)), bytesOf(path("first.pdf")));
    issued::Register reg = readBack();
    ASSERT_EQ(reg.rows.size(), 1u);
    const issued::Row& row = reg.rows[0];
    EXPECT_EQ(row.method, QStringLiteral("PDF"));
    EXPECT_EQ(row.kind, u8("見積書"));
    EXPECT_EQ(row.number, 12);
    EXPECT_EQ(row.date, QDate(2026, 1, 31));
    EXPECT_EQ(row.total, 32400);
    EXPECT_EQ(row.subtotal, 30000);
    EXPECT_EQ(row.tax, 2400);
    EXPECT_EQ(row.party, u8("山田商店"));
    EXPECT_EQ(row.file, name);
    // The row stores the hex SHA-256 of the saved PDF, which is the value verification later
    // checks each kept file against.
    EXPECT_EQ(
        row.sha256,
        QCryptographicHash::hash(bytesOf(path("first.pdf")), QCryptographicHash::Sha256).toHex());

    // Unchanged: a row naming the same file.
    outputPdf(*form, QStringLiteral("again.pdf"));
    // A second output with the same content adds no file. The register still grows to two rows,
    // and the second row names the existing copy.
    EXPECT_EQ(pdfsIn(issuedFolder()), QStringList{name});
    reg = readBack();
    ASSERT_EQ(reg.rows.size(), 2u);
    EXPECT_EQ(reg.rows[1].file, name);

    // Changed (the yen mark shown): a file of its own.
    form->ui.CheckBox3->click();
    outputPdf(*form, QStringLiteral("changed.pdf"));
    const QString second = u8("2026/20260131_山田商店_32400_見積書0012_2.pdf");
    EXPECT_EQ(pdfsIn(issuedFolder()), (QStringList{name, second}));
    EXPECT_EQ(bytesOf(QDir(issuedFolder()).filePath(second)), bytesOf(path("changed.pdf")));
    // Verification recomputes each kept file against its row. It passes here because nothing on
    // disk was altered.
    EXPECT_TRUE(issued::verify(issuedFolder()).ok());
}

TEST_F(IssuedWindowTest, APrintKeepsItsPageAsAPdfUnlessTheSettingTurnsItOff) {
    auto form = openEstimate();
    // The printer device takes this save answer and writes the printed page to that path.
    dialogs.saveAnswers = {path("printed.pdf")};
    form->ui.B1->click(); // the stand-in printer writes a file
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    issued::Register reg = readBack();
    ASSERT_EQ(reg.rows.size(), 1u);
    // A printed row carries the method 印刷 instead of "PDF", and its kept copy equals the printed
    // output.
    EXPECT_EQ(reg.rows[0].method, u8("印刷"));
    EXPECT_EQ(bytesOf(QDir(issuedFolder()).filePath(reg.rows[0].file)),
              bytesOf(path("printed.pdf")));

    // With keepPrinted off, a print adds no row, so the count stays at 1.
    form->settings.keepPrinted = false;
    dialogs.saveAnswers = {path("printed2.pdf")};
    form->ui.B1->click();
    EXPECT_EQ(readBack().rows.size(), 1u);
}

TEST_F(IssuedWindowTest, APrintThroughARealQueueKeepsAPdfOfThePrintedPage) {
    const QString queue = QStringLiteral("LedoraPDF");
    // Needs a CUPS queue of this name. Without it the test is skipped rather than failed.
    if (QPrinterInfo::printerInfo(queue).isNull())
        GTEST_SKIP() << "CUPS queue " << queue.toStdString() << " not available";
    auto form = openEstimate(PrinterDeviceQt::createForPrinter(queue));
    form->ui.B1->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    const issued::Register reg = readBack();
    ASSERT_EQ(reg.rows.size(), 1u);
    EXPECT_EQ(reg.rows[0].method, u8("印刷"));
    const QByteArray kept = bytesOf(QDir(issuedFolder()).filePath(reg.rows[0].file));
    // Only the PDF header of the kept file is checked, not its bytes.
    EXPECT_TRUE(kept.startsWith("%PDF-"));
    EXPECT_TRUE(issued::verify(issuedFolder()).ok());
}

TEST_F(IssuedWindowTest, ADamagedRegisterNeverStopsAPdfOutput) {
    auto form = openEstimate();
    QDir().mkpath(issuedFolder());
    QFile damaged(QDir(issuedFolder()).filePath(QStringLiteral("register.csv")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // 1 << 20 = 1,048,576 commas and an unterminated quote make a file the register reader cannot
    // take as rows.
    damaged.write("\xEF\xBB\xBF\xFF\xFEnot a register\r\n" + QByteArray(1 << 20, ',') + "\r\n\"cut");
    damaged.close();

    dialogs.saveAnswers = {path("out.pdf")};
    form->ui.N16->trigger();
    // The PDF is written whatever the register file holds.
    EXPECT_TRUE(QFileInfo::exists(path("out.pdf")));
    // Kept after the damage, which stays for verification to name.
    const issued::Register reg = readBack();
    // The new row is appended after the damaged content, so reading the register back still ends
    // with a row for number 12.
    ASSERT_FALSE(reg.rows.empty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(reg.rows.back().number, 12);
    // Verification fails because the damaged lines stay in the register.
    EXPECT_FALSE(issued::verify(issuedFolder()).ok());
}

// A file where a folder should be stops root as well as any user, as a full or
// read-only share does.
void blockWithAFile(const QString& folder) {
    // Creates the parent folder, so only the last path element becomes a regular file. A later
    // attempt to make that path a folder then fails for every user.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QFile block(folder);
    // The empty file closes when block leaves scope. Its existence alone is what blocks the
    // folder.
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
}

TEST_F(IssuedWindowTest, WhereNoFolderTakesTheCopyThePdfIsStillMadeAndTheErrorNamesTheFolders) {
    auto form = openEstimate();
    // Beside the data file refused: the copy falls back to the user's own folder.
    blockWithAFile(issuedFolder());
    outputPdf(*form, QStringLiteral("fallback.pdf"));
    // The fallback root is "issued" inside the appdata folder, whose "backup" child was given as
    // backupFolder.
    const QString fallbackRoot = path(QStringLiteral("appdata/issued"));
    EXPECT_EQ(pdfsIn(fallbackRoot).size(), 1);

    // Refused there too: the PDF is made, the error names both folders.
    QDir(fallbackRoot).removeRecursively();
    blockWithAFile(fallbackRoot);
    dialogs.saveAnswers = {path("refused.pdf")};
    form->ui.N16->trigger();
    EXPECT_TRUE(QFileInfo::exists(path("refused.pdf")));
    // Exactly one error, and the PDF still exists: the failed copy is reported, but the output
    // itself is not refused.
    ASSERT_EQ(dialogs.errors.size(), 1);
    // The message uses native separators, so the paths are compared in that form.
    EXPECT_TRUE(dialogs.errors[0].contains(QDir::toNativeSeparators(issuedFolder())))
        << dialogs.errors[0].toStdString();
    EXPECT_TRUE(dialogs.errors[0].contains(QDir::toNativeSeparators(fallbackRoot)))
        << dialogs.errors[0].toStdString();
}

// --- the dialog over a register written by keep() ---

class IssuedDialogTest : public ::testing::Test {
protected:
    // Writes the register directly through keep(), with no window: four documents of three kinds
    // spread over three months.
    void SetUp() override {
        struct Doc {
            issued::Kind kind;
            int number;
            QDate date;
            const char* party;
            qint64 total;
        };
        const Doc docs[] = {
            {issued::Kind::Estimate, 1, QDate(2026, 1, 10), "山田商店", 11000},
            {issued::Kind::Invoice, 2, QDate(2026, 2, 15), "株式会社カワセミ", 220000},
            {issued::Kind::Invoice, 3, QDate(2026, 3, 20), "やまだ工務店", 55000},
            {issued::Kind::Delivery, 4, QDate(2026, 3, 25), "ｶﾜｾﾐ商会", 8800},
        };
        for (const Doc& d : docs) {
            issued::KeepRequest request;
            request.folder = folder();
            request.document.kind = d.kind;
            request.document.number = d.number;
            request.document.date = d.date;
            request.document.party = u8(d.party);
            request.document.total = d.total;
            // Each document gets its own drawing key and its own PDF bytes, so every keep() writes
            // a separate file and row.
            request.document.drawingKey = QByteArray::number(d.number);
            request.pdf = "%PDF-1.4 " + QByteArray::number(d.number);
            request.when =
                QDateTime(d.date, QTime(10, 0), QTimeZone(9 * 3600));
            request.user = QStringLiteral("tester");
            request.host = QStringLiteral("pc1");
            // A failed keep stops SetUp, and the test body does not run.
            ASSERT_TRUE(issued::keep(request).kept);
        }
    }

    QString folder() const { return dir.filePath(QStringLiteral("ledora-issued")); }

    // The numbers of the rows the dialog lists, in its order.
    static std::vector<int> numbersShown(const IssuedDocumentsDialog& dialog) {
        std::vector<int> numbers;
        for (int i = 0; i < dialog.rows().rowCount(); ++i)
            numbers.push_back(dialog.rows().rowAt(i)->number);
        return numbers;
    }

    QTemporaryDir dir;
    ScriptedDialogService dialogs;
};

TEST_F(IssuedDialogTest, SearchesCombineDatesAmountsAPartOfTheNameAndTheKind) {
    struct Case {
        const char* what;
        QDate from, to;
        QString min, max, party;
        int kind; // the combo box's index: 0 all, 1 見積書, 2 請求書, 3 納品書
        std::vector<int> numbers;
    };
    // Totals are 11,000, 220,000, 55,000 and 8,800. The date range includes its end day, so 03-20
    // keeps number 3 while number 4 (03-25) drops out.
    const Case cases[] = {
        {"nothing set", {}, {}, {}, {}, {}, 0, {1, 2, 3, 4}},
        {"a date range", QDate(2026, 2, 1), QDate(2026, 3, 20), {}, {}, {}, 0, {2, 3}},
        {"an amount range, typed with grouping and ¥",
         {},
         {},
         u8("１０,０００"),
         u8("¥60,000"),
         {},
         0,
         {1, 3}},
        {"a part of a name, katakana finds hiragana and half width",
         {},
         {},
         {},
         {},
         u8("かわせみ"),
         0,
         {2, 4}},
        {"two conditions together", {}, {}, {}, {}, u8("ヤマダ"), 2, {3}},
        {"a kind", {}, {}, {}, {}, {}, 3, {4}},
    };
    IssuedDocumentsDialog dialog(folder(), dialogs);
    auto* from = dialog.findChild<QDateEdit*>(QStringLiteral("IssuedFrom"));
    auto* to = dialog.findChild<QDateEdit*>(QStringLiteral("IssuedTo"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An unset date puts the editor at its minimum, which the dialog takes as no bound. The
        // "nothing set" case expects all four rows with both editors at the minimum.
        from->setDate(c.from.isValid() ? c.from : from->minimumDate());
        to->setDate(c.to.isValid() ? c.to : to->minimumDate());
        // Full-width "１０,０００" and "¥60,000" must read as 10,000 and 60,000. Only 11,000 (number 1)
        // and 55,000 (number 3) fall between them.
        dialog.findChild<QLineEdit*>(QStringLiteral("IssuedMin"))->setText(c.min);
        dialog.findChild<QLineEdit*>(QStringLiteral("IssuedMax"))->setText(c.max);
        // "ヤマダ" with kind 2 (請求書) leaves only やまだ工務店, number 3. 山田商店 is written in kanji, and it
        // is an estimate in any case.
        dialog.findChild<QLineEdit*>(QStringLiteral("IssuedParty"))->setText(c.party);
        dialog.findChild<QComboBox*>(QStringLiteral("IssuedKind"))->setCurrentIndex(c.kind);
        // No search button is pressed, so the list is expected to follow each widget change right
        // away.
        EXPECT_EQ(numbersShown(dialog), c.numbers);
    }
}

TEST_F(IssuedDialogTest, TheTableSortsByAColumnAndItsKeysOpenTheRowsPdf) {
    IssuedDocumentsDialog dialog(folder(), dialogs);
    // Key clicks need an active window, so the test stops if the dialog never gets focus.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* table = dialog.findChild<QTableView*>(QStringLiteral("IssuedTable"));
    // Descending by amount: 220,000 (2), 55,000 (3), 11,000 (1), 8,800 (4).
    table->sortByColumn(IssuedRowsModel::Amount, Qt::DescendingOrder);
    EXPECT_EQ(numbersShown(dialog), (std::vector<int>{2, 3, 1, 4}));

    // Typing in the name box and Enter there neither opens nor closes anything.
    QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("IssuedParty")), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialogs.openedUrls.isEmpty());

    // Tab to the table, down one row, Enter: the second row's PDF goes to the viewer.
    table->setFocus();
    // Starting from row 0 (number 2), Down moves to number 3, whose kept file ends
    // "_55000_請求書0003.pdf".
    table->setCurrentIndex(table->model()->index(0, 0));
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_EQ(dialogs.openedUrls.size(), 1);
    EXPECT_TRUE(dialogs.openedUrls[0].toLocalFile().endsWith(u8("_55000_請求書0003.pdf")))
        << dialogs.openedUrls[0].toLocalFile().toStdString();
    // Opening a PDF leaves the dialog open, so more rows can be opened.
    EXPECT_TRUE(dialog.isVisible());

    // A viewer that does not start is said so.
    dialogs.openUrlAnswer = false;
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(dialogs.errors.size(), 1);

    // Escape closes the dialog.
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(IssuedDialogTest, VerificationNamesAChangedFileAndTheZipHoldsThePeriod) {
    IssuedDocumentsDialog dialog(folder(), dialogs);
    // With every kept file intact, verification reports one info message and no error.
    dialog.findChild<QPushButton*>(QStringLiteral("IssuedVerify"))->click();
    ASSERT_EQ(dialogs.infos.size(), 1);
    EXPECT_TRUE(dialogs.errors.isEmpty());

    // The period February to March: three files, their rows and the README.
    dialog.findChild<QDateEdit*>(QStringLiteral("IssuedFrom"))->setDate(QDate(2026, 2, 1));
    dialog.findChild<QDateEdit*>(QStringLiteral("IssuedTo"))->setDate(QDate(2026, 3, 31));
    // The path has no ".zip" suffix. The export adds one, so the archive is opened as
    // "period.zip".
    const QString zipPath = dir.filePath(QStringLiteral("period"));
    dialogs.saveAnswers = {zipPath};
    dialog.findChild<QPushButton*>(QStringLiteral("IssuedExport"))->click();
    ASSERT_EQ(dialogs.infos.size(), 2) << dialogs.errors.join(u'\n').toStdString();
    int error = 0;
    // The archive holds only the three PDFs dated February to March, each under its year path,
    // plus README.txt and register.csv.
    zip_t* archive = zip_open((zipPath + ".zip").toUtf8().constData(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
    names.sort();
    EXPECT_EQ(names, (QStringList{u8("2026/20260215_株式会社カワセミ_220000_請求書0002.pdf"),
                                  u8("2026/20260320_やまだ工務店_55000_請求書0003.pdf"),
                                  u8("2026/20260325_ｶﾜｾﾐ商会_8800_納品書0004.pdf"),
                                  QStringLiteral("README.txt"), QStringLiteral("register.csv")}));
    zip_stat_t stat;
    ASSERT_EQ(zip_stat(archive, "register.csv", 0, &stat), 0);
    QByteArray csv(qsizetype(stat.size), '\0');
    zip_file_t* entry = zip_fopen(archive, "register.csv", 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(zip_fread(entry, csv.data(), stat.size), zip_int64_t(stat.size));
    zip_fclose(entry);
    zip_close(archive);
    // The exported register has only the period's three rows, and the first of them is number 2.
    const issued::Register rows = issued::readRegister(csv);
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[0].number, 2);

    // A changed byte in a kept file.
    QFile kept(QDir(folder()).filePath(u8("2026/20260110_山田商店_11000_見積書0001.pdf")));
    ASSERT_TRUE(kept.open(QIODevice::ReadWrite));
    // Overwrites one byte at offset 2 of the kept estimate, so its stored hash no longer matches.
    kept.seek(2);
    kept.write("X");
    kept.close();
    dialog.findChild<QPushButton*>(QStringLiteral("IssuedVerify"))->click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    // The one error names the changed document by its kind and number.
    EXPECT_TRUE(dialogs.errors[0].contains(u8("見積書0001"))) << dialogs.errors[0].toStdString();
}

TEST_F(IssuedWindowTest, TheFileMenuOpensTheDialogOnTheDataFilesRegister) {
    auto form = openEstimate();
    outputPdf(*form, QStringLiteral("first.pdf"));
    // Stays -1 if the dialog script never runs.
    int listed = -1;
    // Runs while the dialog opened from the menu is shown, and records how many rows it lists.
    dialogs.issuedDocumentsScript = [&](IssuedDocumentsDialog& dialog) {
        listed = dialog.rows().rowCount();
    };
    // The dialog opens on the register beside the open data file, so it lists the single PDF just
    // output.
    form->ui.NIssued->trigger();
    EXPECT_EQ(dialogs.issuedDocumentsShown, 1);
    EXPECT_EQ(listed, 1);
}

} // namespace
