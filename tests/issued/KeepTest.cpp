// Keeping outputs: a new copy and its row, a row only for an unchanged drawing, a new
// version for a changed one; two processes keeping at once; a keep killed at any moment;
// a folder that cannot be written, reported with the folder and the reason.
#include "IssuedTestSupport.h"
#include "platform/SharedFolderFiles.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace issuedtest;

namespace {

// Environment through which startChild tells the child test which folder to keep into, its id and
// how many keeps to make.
constexpr char ChildFolderVariable[] = "LEDORA_ISSUED_CHILD_FOLDER";
constexpr char ChildIdVariable[] = "LEDORA_ISSUED_CHILD_ID";
constexpr char ChildCountVariable[] = "LEDORA_ISSUED_CHILD_COUNT"; // 0: until killed

// Every PDF under the folder, searched through subfolders, as sorted paths relative to it, so
// tests can count copies whatever year folder holds them.
QStringList pdfsIn(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

TEST(Keep, NewDrawingNewFileSameDrawingNewRowOnly) {
    QTemporaryDir dir;
    // Two levels that do not yet exist: the first keep has to create them.
    const QString folder = dir.filePath(QStringLiteral("shop/ledora-issued"));
    const issued::Document first = invoice(123);

    const issued::KeepResult a = issued::keep(request(folder, first, "%PDF first"));
    ASSERT_TRUE(a.kept) << a.error.toStdString();
    EXPECT_TRUE(a.newFile);
    EXPECT_EQ(a.file, u8("2026/20260131_株式会社国税商事_110000_請求書0123.pdf"));
    EXPECT_EQ(a.line, 2);
    EXPECT_EQ(readAll(QDir(folder).filePath(a.file)), "%PDF first");

    // The same drawing written again (the PDF's bytes differ by their time): a row only.
    const issued::KeepResult b = issued::keep(request(folder, first, "%PDF first, later"));
    ASSERT_TRUE(b.kept);
    EXPECT_FALSE(b.newFile);
    EXPECT_EQ(b.file, a.file);
    EXPECT_EQ(b.line, 3);

    issued::Document changed = first;
    changed.drawingKey = "another drawing";
    const issued::KeepResult c = issued::keep(request(folder, changed, "%PDF changed"));
    ASSERT_TRUE(c.kept);
    EXPECT_TRUE(c.newFile);
    // A changed drawing of the same document gets the next version suffix: _2 here, _3 for the one
    // after.
    EXPECT_EQ(c.file, u8("2026/20260131_株式会社国税商事_110000_請求書0123_2.pdf"));
    changed.drawingKey = "a third drawing";
    EXPECT_TRUE(issued::keep(request(folder, changed)).file.endsWith(u8("請求書0123_3.pdf")));

    // Printed, the first drawing again: its first file.
    issued::KeepRequest print = request(folder, first);
    print.method = issued::Method::Print;
    // The output method plays no part in matching: printing the first drawing again names the
    // first drawing's file.
    EXPECT_EQ(issued::keep(print).file, a.file);

    // Another kind with the same number and drawing is a document of its own.
    issued::Document delivery = first;
    delivery.kind = issued::Kind::Delivery;
    EXPECT_TRUE(issued::keep(request(folder, delivery)).newFile);

    const issued::Register reg = issued::readRegisterFile(folder);
    // Six rows: a, b, c, the third drawing, the print and the delivery; four PDFs, because b and
    // the print made no file of their own.
    ASSERT_EQ(reg.rows.size(), 6u);
    EXPECT_EQ(reg.rows[4].method, u8("印刷"));
    EXPECT_EQ(pdfsIn(folder).size(), 4);
    const issued::Verification v = issued::verify(folder);
    EXPECT_TRUE(v.ok()) << v.summary().toStdString();
    EXPECT_EQ(v.files, 4);
}

TEST(Keep, AChangedOrMissingCopyIsNotNamedAgain) {
    QTemporaryDir dir;
    const issued::Document d = invoice(5);
    const QString first = issued::keep(request(dir.path(), d)).file;
    // Overwriting the kept copy makes its bytes differ from what its row recorded, and the test
    // expects keep then to write a new file rather than name the altered one.
    writeAll(QDir(dir.path()).filePath(first), "%PDF altered");
    const issued::KeepResult again = issued::keep(request(dir.path(), d));
    EXPECT_TRUE(again.newFile);
    EXPECT_NE(again.file, first);

    // A removed file's name stays its row's: the next version takes another name.
    ASSERT_TRUE(shared_folder::remove(QDir(dir.path()).filePath(again.file)));
    issued::Document other = d;
    other.drawingKey = "other";
    const issued::KeepResult third = issued::keep(request(dir.path(), other));
    EXPECT_TRUE(third.newFile);
    EXPECT_NE(third.file, again.file);
    EXPECT_NE(third.file, first);
}

TEST(Keep, PaymentsAndTheirCorrections) {
    QTemporaryDir dir;
    ASSERT_TRUE(issued::keep(request(dir.path(), invoice(8))).kept);
    issued::PaymentRequest pay;
    pay.folder = dir.path();
    pay.number = 8;
    pay.date = QDate(2026, 2, 20);
    pay.amount = 50000;
    pay.when = tokyo(1);
    const issued::KeepResult paid = issued::appendPayment(pay);
    ASSERT_TRUE(paid.kept) << paid.error.toStdString();

    pay.reverses = 2; // the invoice's own line, not a payment's
    const issued::KeepResult wrong = issued::appendPayment(pay);
    EXPECT_FALSE(wrong.kept);
    EXPECT_TRUE(wrong.error.contains(u8("2 行目"))) << wrong.error.toStdString();

    // A correction reverses the payment's own line with the opposite amount.
    pay.reverses = paid.line;
    pay.amount = -50000;
    const issued::KeepResult corrected = issued::appendPayment(pay);
    ASSERT_TRUE(corrected.kept);
    const issued::Register reg = issued::readRegisterFile(dir.path());
    ASSERT_EQ(reg.rows.size(), 3u);
    EXPECT_EQ(reg.rows[2].reverses, paid.line);
    EXPECT_EQ(reg.rows[2].record, u8("入金"));
    EXPECT_TRUE(issued::verify(dir.path()).ok());
}

// Run only as the child of the tests below: keeps rows into the folder it is given.
TEST(Keep, DISABLED_ChildKeeps) {
    const QString folder = qEnvironmentVariable(ChildFolderVariable);
    const int id = qEnvironmentVariableIntValue(ChildIdVariable);
    const int count = qEnvironmentVariableIntValue(ChildCountVariable);
    ASSERT_FALSE(folder.isEmpty());
    // The parent waits for this line before timing or starting anything; the flush is needed
    // because stdout is a pipe and would otherwise hold the text in its buffer.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    if (count > 0) {
        // Counted runs start together, when told to.
        char go[8];
        // Blocks until the parent writes its go line, so counted children begin keeping at about
        // the same moment.
        ASSERT_TRUE(std::fgets(go, sizeof go, stdin));
    }
    for (int i = 0; count == 0 || i < count; ++i) {
        // Numbers stay apart between children: id 1 uses 1000 to 1499, id 2 uses 2000 to 2499,
        // wrapping after 500 keeps.
        issued::Document d = invoice(id * 1000 + i % 500);
        // Now and then the same drawing again, and now and then a payment.
        d.drawingKey = "drawing " + QByteArray::number(i % 3 == 0 ? 0 : i);
        // Payments happen only in runs that go on until killed, on every fifth turn; counted runs
        // make only keeps, so the parent can expect exactly count rows from each child.
        if (count == 0 && i % 5 == 4) {
            issued::PaymentRequest pay;
            pay.folder = folder;
            pay.number = d.number;
            pay.date = d.date;
            pay.amount = 1000;
            pay.when = tokyo();
            const issued::KeepResult paid = issued::appendPayment(pay);
            ASSERT_TRUE(paid.kept) << paid.error.toStdString();
            continue;
        }
        const issued::KeepResult kept =
            issued::keep(request(folder, d, QByteArray(20000 + i, 'p')));
        ASSERT_TRUE(kept.kept) << kept.error.toStdString();
    }
}

// Starts this same test binary again, filtered to the child test; the also-run flag is needed
// because the DISABLED_ prefix otherwise skips it.
void startChild(QProcess& child, const QString& folder, int id, int count) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildFolderVariable), folder);
    env.insert(QString::fromLatin1(ChildIdVariable), QString::number(id));
    env.insert(QString::fromLatin1(ChildCountVariable), QString::number(count));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=Keep.DISABLED_ChildKeeps"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
}

// True once the child prints "ready"; false if it fails to start or stops running first.
bool waitForReady(QProcess& child) {
    if (!child.waitForStarted())
        return false;
    bool ready = false;
    while (!ready && child.state() == QProcess::Running) {
        // The one-second wait lets the loop recheck whether the child is still running instead of
        // blocking on a child that has died.
        if (!child.canReadLine() && !child.waitForReadyRead(1000))
            continue;
        while (child.canReadLine())
            ready = ready || child.readLine().trimmed() == "ready";
    }
    return ready;
}

TEST(Keep, TwoProcessesAtOnceBothGetEveryRow) {
    QTemporaryDir dir;
    QProcess children[2];
    for (int id = 0; id < 2; ++id)
        startChild(children[id], dir.path(), id + 1, 50);
    for (QProcess& child : children)
        ASSERT_TRUE(waitForReady(child));
    // Go is written only after both children are ready, so neither gets a head start.
    for (QProcess& child : children)
        child.write("go\n");
    for (QProcess& child : children) {
        ASSERT_TRUE(child.waitForFinished(120000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    }
    const issued::Register reg = issued::readRegisterFile(dir.path());
    // 100 rows is 2 × 50; serials running 1 to 100 with no gap or repeat show that no child's row
    // was lost or written over the other's.
    ASSERT_EQ(reg.rows.size(), 100u);
    for (size_t i = 0; i < reg.rows.size(); ++i)
        EXPECT_EQ(reg.rows[i].serial, qint64(i + 1));
    const issued::Verification v = issued::verify(dir.path());
    EXPECT_TRUE(v.ok()) << (v.ok() ? "" : v.findings[0].text.toStdString());
    EXPECT_EQ(v.rows, 100);
}

// Keeps killed at random moments: every row that is there verifies; the only damage a
// kill may leave is a cut last line, reported as such, and a copy whose row was never
// written; the next keep goes on from the last whole row.
TEST(Keep, KilledKeepLeavesEveryRowVerifiable) {
    const int wanted = qEnvironmentVariableIsSet("LEDORA_KILL_RUNS")
                           ? qEnvironmentVariableIntValue("LEDORA_KILL_RUNS")
                           : 40;
    constexpr qint64 Budget = 60'000; // ms; fewer runs on a slow machine
    QTemporaryDir dir;
    QElapsedTimer oneKeep;
    oneKeep.start();
    ASSERT_TRUE(issued::keep(request(dir.path(), invoice(1))).kept);
    // One keep's time in microseconds, at least 1000, taken from the first keep, which also
    // creates the folder; kill delays are drawn from zero up to eight times it.
    const qint64 keepMicros = std::max<qint64>(oneKeep.nsecsElapsed() / 1000, 1000);

    QElapsedTimer total;
    total.start();
    int runs = 0;
    int cutLines = 0;
    // At least ten runs always happen; past ten, runs stop at the wanted count or once the budget
    // is spent.
    for (; runs < wanted && (runs < 10 || total.elapsed() < Budget); ++runs) {
        QProcess child;
        // Ids cycle through 2 to 8, and the count of 0 makes the child keep until killed.
        startChild(child, dir.path(), 2 + runs % 7, 0);
        ASSERT_TRUE(waitForReady(child)) << child.readAllStandardOutput().toStdString();
        const qint64 delay = QRandomGenerator::global()->bounded(keepMicros * 8);
        // Every fifth run kills at once, the others after the random delay.
        QThread::usleep(runs % 5 == 0 ? 0 : quint64(delay));
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();

        const QList<QByteArray> lines = registerLines(dir.path());
        issued::Verification v = issued::verify(dir.path());
        for (const issued::Finding& f : v.findings) {
            const bool cutLast =
                f.type == issued::Finding::Type::RowCut && f.line == int(lines.size());
            const bool earlierCut = f.type == issued::Finding::Type::RowCut;
            // A cut row or an unlisted copy is the only damage accepted; any other finding fails
            // the run.
            ASSERT_TRUE(cutLast || earlierCut || f.type == issued::Finding::Type::FileUnlisted)
                << "run " << runs << ": " << f.text.toStdString();
            cutLines += cutLast;
        }
        // After every kill the next keep must still succeed and go on from the last whole row.
        const issued::KeepResult next = issued::keep(request(dir.path(), invoice(999, "次")));
        ASSERT_TRUE(next.kept) << "run " << runs << ": " << next.error.toStdString();
        v = issued::verify(dir.path());
        for (const issued::Finding& f : v.findings)
            ASSERT_TRUE(f.type == issued::Finding::Type::RowCut ||
                        f.type == issued::Finding::Type::FileUnlisted)
                << "run " << runs << " after the next keep: " << f.text.toStdString();
    }
    const issued::Verification v = issued::verify(dir.path());
    std::printf("[ kill test ] %d runs in %lld ms, %d rows, %d cut last lines, %zu findings\n",
                runs, static_cast<long long>(total.elapsed()), v.rows, cutLines, v.findings.size());
    EXPECT_GE(runs, 10);
}

// A small filesystem of our own, when this machine lets us mount one.
class SmallFilesystem {
public:
    // tmpfs with a size limit, so the tests can fill or freeze a disk; mount needs privileges, and
    // when it fails mounted_ stays false and the tests skip.
    SmallFilesystem(const QString& where, int kilobytes) : path_(where) {
        QDir().mkpath(where);
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        mounted_ = ::mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs", 0,
                           options.constData()) == 0;
    }
    ~SmallFilesystem() {
        // MNT_DETACH lets the unmount succeed even while something still holds the mount.
        if (mounted_)
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Remounts the same tmpfs in place as read-only, keeping what was written on it.
    bool makeReadOnly() {
        return ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QString path_;
    bool mounted_ = false;
};

TEST(Keep, AFolderThatCannotBeWrittenIsNamedWithTheReason) {
    QTemporaryDir dir;
    // A file where the folder should be.
    const QString blocked = dir.filePath(QStringLiteral("data.dat"));
    writeAll(blocked, "not a folder");
    issued::KeepResult r =
        issued::keep(request(blocked + QStringLiteral("/ledora-issued"), invoice(1)));
    EXPECT_FALSE(r.kept);
    EXPECT_TRUE(r.error.contains(blocked)) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(u8("フォルダが見つかりません"))) << r.error.toStdString();

    const QString mountPoint = dir.filePath(QStringLiteral("disk"));
    SmallFilesystem disk(mountPoint, 256);
    if (!disk.mounted())
        GTEST_SKIP() << "no mount here: a read-only folder cannot be made as root";
    const QString folder = mountPoint + QStringLiteral("/ledora-issued");
    ASSERT_TRUE(issued::keep(request(folder, invoice(1))).kept);
    ASSERT_TRUE(disk.makeReadOnly());
    r = issued::keep(request(folder, invoice(2)));
    EXPECT_FALSE(r.kept);
    EXPECT_TRUE(r.error.contains(folder)) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(u8("読み取り専用"))) << r.error.toStdString();
}

TEST(Keep, AFullDiskLeavesNoCutRow) {
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath(QStringLiteral("disk"));
    // A 64 KB disk, enough for a few rows and small copies.
    SmallFilesystem disk(mountPoint, 64);
    if (!disk.mounted())
        GTEST_SKIP() << "no mount here";
    const QString folder = mountPoint + QStringLiteral("/ledora-issued");
    ASSERT_TRUE(issued::keep(request(folder, invoice(1))).kept);
    const QByteArray before = readAll(registerPath(folder));

    // A copy larger than the disk.
    issued::KeepResult r = issued::keep(request(folder, invoice(2), QByteArray(200 * 1024, 'p')));
    EXPECT_FALSE(r.kept);
    EXPECT_TRUE(r.error.contains(u8("ディスクの空き容量が足りません"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(folder));
    EXPECT_EQ(readAll(registerPath(folder)), before);

    // Rows until the disk is full: the row that does not fit is taken back whole.
    issued::KeepResult paid;
    // 5000 only bounds the loop; with 200-character memos the small disk fills long before.
    for (int n = 0; n < 5000; ++n) {
        issued::PaymentRequest pay;
        pay.folder = folder;
        pay.number = 1;
        pay.amount = n;
        pay.memo = QString(200, QChar(u'm'));
        paid = issued::appendPayment(pay);
        if (!paid.kept)
            break;
    }
    EXPECT_FALSE(paid.kept);
    EXPECT_TRUE(paid.error.contains(u8("ディスクの空き容量が足りません")))
        << paid.error.toStdString();
    const issued::Verification v = issued::verify(folder);
    EXPECT_TRUE(v.ok()) << (v.ok() ? "" : v.findings[0].text.toStdString());
    // The row that did not fit must leave no partial line behind.
    EXPECT_FALSE(issued::readRegisterFile(folder).endsCut);
}

} // namespace

namespace {

// A write cut short by a stop the program could not catch (power lost): the next keep puts
// its row on a line of its own and chains it from the last whole row.
TEST(Keep, AfterACutRowTheNextRowStartsOnItsOwnLine) {
    QTemporaryDir dir;
    for (int n = 1; n <= 2; ++n)
        ASSERT_TRUE(issued::keep(request(dir.path(), invoice(n))).kept);
    const QList<QByteArray> lines = registerLines(dir.path());
    const QByteArray whole = lines.join("\r\n");
    ASSERT_TRUE(writeAll(registerPath(dir.path()), "\xEF\xBB\xBF" + whole.chopped(40)));
    ASSERT_TRUE(issued::readRegisterFile(dir.path()).endsCut);

    const issued::KeepResult next = issued::keep(request(dir.path(), invoice(3)));
    ASSERT_TRUE(next.kept) << next.error.toStdString();
    EXPECT_EQ(next.line, 4);
    const issued::Register reg = issued::readRegisterFile(dir.path());
    ASSERT_EQ(reg.rows.size(), 2u);
    // The cut row is not read, so the new row takes serial 2 and chains from row 1.
    EXPECT_EQ(reg.rows[1].serial, 2) << "the cut row's serial is taken again";
    EXPECT_EQ(reg.rows[1].line, 4);

    const issued::Verification v = issued::verify(dir.path());
    ASSERT_EQ(v.findings.size(), 2u);
    EXPECT_EQ(v.findings[0].type, issued::Finding::Type::RowCut);
    EXPECT_EQ(v.findings[0].line, 3);
    // The second invoice's copy was kept, but its row is cut, so the copy is reported as not
    // listed.
    EXPECT_EQ(v.findings[1].type, issued::Finding::Type::FileUnlisted) << "the cut row's copy";
}

} // namespace
