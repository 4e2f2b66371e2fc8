#pragma once
// The register of issued documents: every PDF written and every sheet printed leaves a copy
// of the document's PDF in `ledora-issued/YYYY/` beside the data file and one row in
// `ledora-issued/register.csv`. The register is only ever appended to; each row carries a
// chain value (the SHA-256 of the previous row's chain value and its own text), so that a
// changed or removed row shows, and each file its SHA-256, so that a changed file shows.
// Payments on invoices are rows of the same register (記録 入金).
//
// The folder may be shared by several PCs, copied, or opened and re-saved in a spreadsheet:
// its reader takes any bytes and names the line of whatever it cannot read.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <string>
#include <vector>

namespace issued {

// The folder's and the register's names.
inline constexpr char kFolderName[] = "ledora-issued";
inline constexpr char kRegisterName[] = "register.csv";

enum class Kind { Estimate, Invoice, Delivery };
// 見積書 請求書 納品書
QString kindText(Kind kind);
std::optional<Kind> kindFromText(const QString& text);

enum class Method { Pdf, Print };
// PDF 印刷
QString methodText(Method method);

// One tax rate's part of a document: before tax and its tax, in yen.
struct RateAmount {
    int ratePercent = 0; // 10, 8 (an older rate: 5, 3)
    qint64 subtotal = 0;
    qint64 tax = 0;
    bool operator==(const RateAmount&) const = default;
};

// What is issued: read off the shown record when a PDF is written or a sheet printed.
struct Document {
    Kind kind = Kind::Estimate;
    int number = 0;
    QDate date;    // 作成日: the transaction date of the register and the file name
    QString party; // the recipient's name, without the honorific
    qint64 total = 0;
    qint64 subtotal = 0; // before tax
    qint64 tax = 0;
    std::vector<RateAmount> rates; // qualified invoices: one per rate; else empty
    QDate due;                     // 支払期限 of an invoice; invalid when none
    // A fingerprint of the page as drawn (the drawing's commands, not the PDF bytes, which
    // hold the time they were written): an output of an unchanged document names the file
    // an earlier output already kept.
    QByteArray drawingKey;
};

// The file name the rule gives, without the year's folder and without a version suffix:
// YYYYMMDD_取引先_金額_種別番号.pdf, e.g. 20260131_株式会社国税商事_110000_請求書0123.pdf.
// The characters a file system refuses (/ \ : * ? " < > | and controls) become "_", the
// name is cut on a whole character to at most 40 characters (the whole name stays
// within the 255 bytes a file system allows), and an empty name becomes
// "宛名なし". The number has at least four digits.
QString fileNameFor(const Document& document);

// `ledora-issued` in the data file's folder.
QString folderBeside(const QString& dataFile);

// One row of the register, as read back.
struct Row {
    int line = 0;          // the register's line the row starts on (the header is line 1)
    qint64 serial = 0;     // 連番: 1, 2, 3 ... a gap shows a removed row
    QString record;        // 記録: 発行 or 入金
    QDateTime when;        // 日時
    QString method;        // 方法: PDF, 印刷; empty for a payment
    QString kind;          // 種別
    int number = 0;        // 番号
    QDate date;            // 取引日; for a payment, the day the money came in
    qint64 total = 0;      // 金額; for a payment, the amount received
    qint64 subtotal = 0;   // 小計
    qint64 tax = 0;        // 消費税
    std::vector<RateAmount> rates; // 税率別: "10%:100000:10000;8%:5000:400"
    QString party;         // 取引先
    QDate due;             // 支払期限
    qint64 fee = 0;        // 手数料: the bank fee deducted from a payment
    QString memo;          // 摘要
    int reverses = 0;      // 取消行: the line of the payment row a correction cancels
    QString file;          // ファイル名, relative to the folder: 2026/20260131_..._請求書0123.pdf
    QString sha256;        // SHA-256 of the file, lower-case hex
    QByteArray drawingKey; // 描画
    QString user;          // 利用者
    QString host;          // PC名
    QString chain;         // 連鎖値, lower-case hex
    std::string partyFolded; // the counterparty folded as the record search folds
};

inline constexpr char kRecordIssue[] = "発行";
inline constexpr char kRecordPayment[] = "入金";

// What could not be read, by line.
struct ReadProblem {
    int line = 0;
    QString text; // a complete Japanese sentence naming the line
};

struct Register {
    std::vector<Row> rows; // the rows that could be read, in order
    std::vector<ReadProblem> problems;
    bool endsCut = false; // the last line has no line end: a write that was stopped
};

// Reads a register's bytes: UTF-8 with or without a byte order mark, CR LF or LF, fields
// quoted or not (as a spreadsheet re-saves it). Never fails: what it cannot read is named.
Register readRegister(const QByteArray& bytes);
// Reads `folder`'s register; a missing register is an empty one. `error` gets a complete
// message when the file exists but cannot be read.
Register readRegisterFile(const QString& folder, QString* error = nullptr);

// Keeping one output.
struct KeepRequest {
    QString folder; // the issued-documents folder (folderBeside(dataFile) or the fallback)
    Document document;
    Method method = Method::Pdf;
    QByteArray pdf; // exactly the bytes the user's PDF file holds, or the printed page's PDF
    QDateTime when; // the time of output, with its offset
    QString user;
    QString host;
};

struct KeepResult {
    bool kept = false;
    QString error;      // a complete Japanese message naming the folder and the system's reason
    QString file;       // the kept file, relative to the folder (2026/…_2.pdf)
    bool newFile = false; // false: an earlier output of the same drawing already kept it
    int line = 0;       // the row's line in the register
};

// Keeps the copy and appends its row, under a short lock beside the register so that two
// PCs issuing into one shared folder at once both get their rows. The file is written
// aside and renamed into place before the row names it; the row is appended in one write.
// A document issued again with another drawing gets …_2.pdf, …_3.pdf; with the same
// drawing (the same kind, number and drawingKey as a row already kept) only a new row,
// naming the file it already has.
KeepResult keep(const KeepRequest& request);

// A payment on an invoice, or a correction of an earlier payment row.
struct PaymentRequest {
    QString folder;
    int number = 0;    // the invoice
    QString party;     // the invoice's counterparty, for the row's readers
    QDate date;        // the day the money came in
    qint64 amount = 0; // received
    qint64 fee = 0;    // the bank fee the customer deducted
    QString memo;
    int reverses = 0; // a correction: the line of the payment row it cancels
    QDateTime when;
    QString user;
    QString host;
};
KeepResult appendPayment(const PaymentRequest& request);

// Verification of a folder: every file's hash, the chain, the serials.
struct Finding {
    enum class Type {
        FileChanged,  // a listed file's bytes differ from its hash
        FileMissing,  // a listed file is not there
        FileUnlisted, // a PDF in the folder that no row names
        RowChanged,   // a row's chain value does not follow from the row before and its text
        RowRemoved,   // a gap in the serials before this line
        RowCut,       // the last line stopped part way
        Unreadable,   // a line that is not a row at all
    };
    Type type = Type::RowChanged;
    int line = 0; // the register's line; 0 for an unlisted file
    QString file; // relative to the folder, where a file is concerned
    QString text; // a complete Japanese sentence
};

struct Verification {
    std::vector<Finding> findings;
    int rows = 0;
    int files = 0;
    bool ok() const { return findings.empty(); }
    // "発行済み書類 120 行、ファイル 98 件: すべて正しく保たれています。" or the count of findings.
    QString summary() const;
};
Verification verify(const QString& folder);

// A search of the register: the conditions set, combined (all must hold).
struct Filter {
    QDate from, to;                 // 取引日, inclusive; invalid: open
    std::optional<qint64> min, max; // 金額, inclusive
    QString party;                  // a part of the counterparty, folded as the record search folds
    std::optional<Kind> kind;
    bool issuesOnly = true; // payment rows left out
};
// The indexes into `rows` of the rows that match, in register order.
std::vector<int> select(const std::vector<Row>& rows, const Filter& filter);

// The rows as the register writes them (header and rows, UTF-8 with BOM, CR LF), for
// `ledora-issued list` and the period's ZIP.
QByteArray rowsAsCsv(const std::vector<Row>& rows, const std::vector<int>& which);

} // namespace issued
