// Time from process start to the first painted page, measured on fresh processes of this
// program: the parent notes the clock, starts a child that builds the main window and
// reports the clock when PB1 has first been painted. The baseline children show a bare
// QMainWindow in the same way, empty and with a page's worth of Japanese text, so the
// figures can be read as ratios on a noisy machine. A third floor reads a data file's
// bytes once into memory, as any program that opens it must. Each child also reports its
// resident memory once painted (the `rssMB` counter), beside the file's size (`fileMB`).
//
//   bench_startup_bench --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
#include "BenchRecords.h"
#include "app/QtDialogService.h"
#include "app/TForm1.h"
#include "platform/LargePages.h"
#include "platform/PrinterDeviceQt.h"
#include "records/DataFile.h"
#include "records/Dataset.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QMainWindow>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

qint64 nowNs() {
    // steady_clock is CLOCK_MONOTONIC, the same for every process of the machine.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Resident memory of this process in kB, from the kernel's account of it.
long long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The child's answer: the clock when it was ready, then its resident memory.
void report() {
    const long long now = static_cast<long long>(nowNs());
    std::printf("%lld %lld\n", now, residentKb());
    std::fflush(stdout);
}

void reportPaintedAndQuit() {
    report();
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

// The floor of opening a file: its bytes read once into memory of their size, in pages of
// the usual size or in large pages.
int readFileOnce(const char* path, bool largePages) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QByteArray bytes(qsizetype(file.size()), Qt::Uninitialized);
    if (largePages)
        adviseLargePages(bytes);
    if (file.read(bytes.data(), bytes.size()) != bytes.size())
        return 1;
    report();
    return 0;
}

class BareWindow : public QMainWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::white);
        reportPaintedAndQuit();
    }
};

// A second floor: a bare window that draws what any page of a Japanese document needs, a
// title, a name and sixty lines of Japanese text and figures at the page's four sizes in
// IPAGothic. What the program spends beyond this is its own.
class JapaneseTextWindow : public QMainWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QFont font(QStringLiteral("IPAGothic"));
        const auto text = [&](int pixels, int y, const QString& line) {
            font.setPixelSize(pixels);
            painter.setFont(font);
            painter.drawText(QRect(10, y, width() - 20, pixels + 4), Qt::AlignLeft, line);
        };
        text(24, 10, QStringLiteral("御 見 積 書"));
        text(21, 40, QStringLiteral("山田商店 第12支店 様"));
        text(16, 70, QStringLiteral("見積金額 ￥1,234,567"));
        for (int i = 0; i < 60; ++i)
            text(11, 100 + 14 * i,
                 QStringLiteral("棚板 ボルト 金具 %1 個 単価 %2 円 金額 %3 円 備考 納期")
                     .arg(i + 1)
                     .arg(1500 + i * 10)
                     .arg((i + 1) * (1500 + i * 10)));
        reportPaintedAndQuit();
    }
};

// Child: `--child bare`, `--child japanese`, `--child read <file>` or
// `--child ledora <settings.ini> <folder>`.
int runChild(int argc, char** argv) {
    const QByteArray mode = argv[2];
    if (mode == "read" && argc > 3)
        return readFileOnce(argv[3], false);
    if (mode == "read-large" && argc > 3)
        return readFileOnce(argv[3], true);
    QApplication app(argc, argv);
    if (mode == "bare") {
        BareWindow window;
        window.resize(500, 500);
        window.show();
        return app.exec();
    }
    if (mode == "japanese") {
        JapaneseTextWindow window;
        window.resize(800, 980);
        window.show();
        return app.exec();
    }
    QtDialogService dialogs;
    TForm1Options options;
    options.dialogs = &dialogs;
    options.settingsPath = QString::fromLocal8Bit(argv[3]);
    options.executableDir = QString::fromLocal8Bit(argv[4]);
    options.printer = PrinterDeviceQt::createPdf();
    const QString settingsPath = options.settingsPath;
    auto form = std::make_unique<TForm1>(std::move(options));
    QObject::connect(form->ui.PB1, &PaintBox::painted, &app, [] {
        static bool reported = false;
        if (reported)
            return;
        reported = true;
        reportPaintedAndQuit();
    });
    form->show();
    // exit() rather than quit(): quitting would ask the exit question first.
    const int rc = app.exec();
    form.reset();
    // Every run starts from the same settings.
    QFile::remove(settingsPath);
    return rc;
}

// The benchmark records' file, as a shop would open it after years of use.
void writeDataFile(const QString& path, int count) {
    Dataset records = benchrecords::makeRecords(count);
    if (!DataFile::save(records, path).isEmpty())
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

// Starts a child and returns the nanoseconds from just before its start to its first paint;
// `residentKb` gets its memory then.
qint64 timeChild(const QStringList& arguments, qint64* residentKb = nullptr) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    const qint64 start = nowNs();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(60000))
        return -1;
    const QList<QByteArray> answer =
        child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    bool ok = false;
    const qint64 painted = answer.first().toLongLong(&ok);
    if (residentKb && answer.size() > 1)
        *residentKb = answer[1].toLongLong();
    return ok ? painted - start : -1;
}

void runTimed(benchmark::State& state, const QStringList& arguments) {
    qint64 kb = 0;
    for (auto _ : state) {
        const qint64 ns = timeChild(arguments, &kb);
        if (ns < 0) {
            state.SkipWithError("child failed");
            return;
        }
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
    }
    state.counters["rssMB"] = double(kb) / 1024;
}

QTemporaryDir* folder = nullptr;

void BM_BareQtWindow(benchmark::State& state) {
    runTimed(state, {QStringLiteral("--child"), QStringLiteral("bare")});
}

void BM_BareWindowWithJapaneseText(benchmark::State& state) {
    runTimed(state, {QStringLiteral("--child"), QStringLiteral("japanese")});
}

void BM_StartupWithoutDataFile(benchmark::State& state) {
    const QString ini = folder->filePath(QStringLiteral("empty.ini"));
    runTimed(state, {QStringLiteral("--child"), QStringLiteral("ledora"), ini, folder->path()});
}

QString dataFileName(int count) {
    return QStringLiteral("big%1.dat").arg(count);
}

// The floor beside a start-up with a file: reading the file's bytes once, as a plain
// program reads them and in large pages.
void BM_ReadFileOnce(benchmark::State& state) {
    const QString data = folder->filePath(dataFileName(int(state.range(0))));
    runTimed(state, {QStringLiteral("--child"), QStringLiteral("read"), data});
    state.counters["fileMB"] = double(QFileInfo(data).size()) / (1024 * 1024);
}

void BM_ReadFileOnceInLargePages(benchmark::State& state) {
    const QString data = folder->filePath(dataFileName(int(state.range(0))));
    runTimed(state, {QStringLiteral("--child"), QStringLiteral("read-large"), data});
}

// The start-up with a data file of state.range(0) records.
void BM_StartupWithRecords(benchmark::State& state) {
    const QString data = folder->filePath(dataFileName(int(state.range(0))));
    const QString ini = folder->filePath(QStringLiteral("big.ini"));
    qint64 kb = 0;
    for (auto _ : state) {
        // Each run ends by removing its settings, so the recent file is named afresh.
        state.PauseTiming();
        QFile file(ini);
        file.open(QIODevice::WriteOnly);
        file.write("[history]\r\nhistory1=" + data.toLocal8Bit() + "\r\n");
        file.close();
        state.ResumeTiming();
        const qint64 ns = timeChild(
            {QStringLiteral("--child"), QStringLiteral("ledora"), ini, folder->path()}, &kb);
        if (ns < 0) {
            state.SkipWithError("child failed");
            return;
        }
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
    }
    state.counters["rssMB"] = double(kb) / 1024;
    state.counters["fileMB"] = double(QFileInfo(data).size()) / (1024 * 1024);
}

// Each child process is timed by the clock it reports, five times.
void timedChild(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}

void timedChildPerFile(benchmark::internal::Benchmark* b) {
    timedChild(b);
    b->Arg(benchrecords::Counts[0])->Arg(benchrecords::Counts[1]);
}

BENCHMARK(BM_BareQtWindow)->Apply(timedChild);
BENCHMARK(BM_BareWindowWithJapaneseText)->Apply(timedChild);
BENCHMARK(BM_StartupWithoutDataFile)->Apply(timedChild);
BENCHMARK(BM_ReadFileOnce)->Apply(timedChildPerFile);
BENCHMARK(BM_ReadFileOnceInLargePages)->Apply(timedChildPerFile);
BENCHMARK(BM_StartupWithRecords)->Apply(timedChildPerFile);

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    folder = &dir;
    for (const int count : benchrecords::Counts)
        writeDataFile(dir.filePath(dataFileName(count)), count);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
