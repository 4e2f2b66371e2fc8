// The register of issued documents: any bytes a shared folder, a copy or a spreadsheet may
// leave read without harm, each damage named by its line, and the rows read write out and
// read back the same.
#include "FuzzSeeds.h"
#include "IssuedRegisterProperty.h"

#include <QDir>
#include <QTemporaryDir>

using namespace fuzzsupport;

namespace {

// A register written by the program itself: documents of each kind and payments, one of them a
// correction.
QByteArray keptRegister() {
    QTemporaryDir dir;
    issued::KeepRequest r;
    r.folder = dir.path();
    r.when = QDateTime(QDate(2026, 1, 31), QTime(10, 2, 3), Qt::OffsetFromUTC, 9 * 3600);
    r.user = QString::fromUtf8("山田");
    r.host = QStringLiteral("counter-pc");
    const char* const parties[] = {"株式会社国税商事", " ｶﾌﾞｼｷｶﾞｲｼｬ, \"本店\"", ""};
    for (int n = 0; n < 3; ++n) {
        r.document.kind = issued::Kind(n);
        r.document.number = n + 1;
        r.document.date = QDate(2026, 1, 31 - n);
        r.document.party = QString::fromUtf8(parties[n]);
        r.document.total = 110000 - n * 5;
        r.document.subtotal = 100000;
        r.document.tax = 10000;
        r.document.rates = {{10, 95000, 9500}, {8, 5000, 400}};
        r.document.due = QDate(2026, 2, 28);
        r.document.drawingKey = QByteArray::number(n);
        r.pdf = "%PDF " + QByteArray::number(n);
        issued::keep(r);
    }
    issued::PaymentRequest pay;
    pay.folder = dir.path();
    pay.number = 2;
    pay.date = QDate(2026, 2, 27);
    pay.amount = 109340;
    pay.fee = 660;
    pay.memo = QString::fromUtf8("振込\n手数料差引");
    pay.when = r.when;
    pay.reverses = issued::appendPayment(pay).line;
    issued::appendPayment(pay);
    QFile file(QDir(dir.path()).filePath(QString::fromLatin1(issued::kRegisterName)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (qEnvironmentVariableIsEmpty("LEDORA_FUZZ_SEEDS"))
        return 0;
    const QByteArray kept = keptRegister();
    QByteArray lf = kept;
    lf.replace("\r\n", "\n");
    // As a spreadsheet re-saves it: every field quoted.
    QByteArray quoted = kept.mid(3);
    quoted.replace(",", "\",\"").replace("\r\n", "\"\r\n\"");
    quoted = "\xEF\xBB\xBF\"" + quoted.chopped(1);
    fuzzsupport::writeSeedsIfAsked(
        {kept, kept.chopped(50), lf, quoted, QByteArray("1,2\r\n\"open\r\n3,\xff\r\n")});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return abortOnFailure(checkIssuedRegister(data, size));
}
