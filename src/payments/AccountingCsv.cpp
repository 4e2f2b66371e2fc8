/*
 * Turns invoices and their payments into the bytes of one of three accounting layouts, and stores
 * those bytes in a file. exportCsv picks the layout, lets select choose the invoices dated in the
 * period and, for the plain and journal layouts, the payments dated in it as rows of their own,
 * then hands that Selection to plain, journal or deal. Each of these builds its text row by row
 * through joined and csvField. Plain and deal output is UTF-8 behind a BOM, while journal output
 * is CP932 and has no header. Journal and deal refuse a tax rate other than 10 or 8, and journal
 * also refuses a character CP932 lacks; both return at once with the message instead of bytes.
 */
#include "payments/AccountingCsv.h"

#include "payments/AccountTitles.h"
#include "platform/Cp932.h"
#include "platform/FileErrorText.h"

#include <QDir>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <map>

namespace payments {
namespace {

// Put before the UTF-8 text of the plain and deal layouts; the CP932 journal text goes out without
// it.
constexpr char kBom[] = "\xEF\xBB\xBF";
// joined ends every row with this, the last row included.
constexpr char kLineEnd[] = "\r\n";

// The names layoutName returns, one for each layout.
const QString kPlainName = QStringLiteral("標準 CSV（UTF-8）");
const QString kJournalName = QStringLiteral("弥生会計 仕訳データ（Shift_JIS）");
const QString kDealName = QStringLiteral("freee会計 取引データ（UTF-8）");

// Eleven columns: sale rows fill the first eight and leave the last three empty, while payment
// rows fill 区分, 日付, 番号 and 取引先 and then the last three.
const QStringList kPlainHeader = {
    QStringLiteral("区分"),   QStringLiteral("日付"),     QStringLiteral("番号"),
    QStringLiteral("取引先"), QStringLiteral("税率"),     QStringLiteral("税抜金額"),
    QStringLiteral("消費税"), QStringLiteral("税込金額"), QStringLiteral("入金額"),
    QStringLiteral("手数料"), QStringLiteral("摘要"),
};
const QString kPlainSale = QStringLiteral("売上");
const QString kPlainPayment = QStringLiteral("入金");

// The transaction layout's header, exactly as its published sample has it.
const QStringList kDealHeader = {
    QStringLiteral("収支区分"),
    QStringLiteral("管理番号"),
    QStringLiteral("発生日"),
    QStringLiteral("決済期日"),
    QStringLiteral("取引先コード"),
    QStringLiteral("取引先"),
    QStringLiteral("勘定科目"),
    QStringLiteral("税区分"),
    QStringLiteral("金額"),
    QStringLiteral("税計算区分"),
    QStringLiteral("税額"),
    QStringLiteral("備考"),
    QStringLiteral("品目"),
    QStringLiteral("部門"),
    QStringLiteral("メモタグ（複数指定可、カンマ区切り）"),
    QStringLiteral("セグメント1"),
    QStringLiteral("セグメント2"),
    QStringLiteral("セグメント3"),
    QStringLiteral("決済日"),
    QStringLiteral("決済口座"),
    QStringLiteral("決済金額"),
};
// Every deal transaction is written as income, with each detail's tax counted inside its amount.
const QString kDealIncome = QStringLiteral("収入");
const QString kDealTaxIncluded = QStringLiteral("内税");

// The journal layout's fixed values: 2000 a journal entry of one line (not a slip),
// タイプ 0 a journal entry, 調整 "no".
const QString kJournalSingleLine = QStringLiteral("2000");
const QString kJournalType = QStringLiteral("0");
const QString kJournalNoAdjustment = QStringLiteral("no");

// Words the memos and remarks are built from, e.g. invoice 12 gives "請求書0012".
const QString kInvoiceWord = QStringLiteral("請求書");
const QString kPaymentWord = QStringLiteral("入金");
const QString kFeeWord = QStringLiteral("振込手数料");

// Arguments: the output line, the four-digit invoice number and the rate as QString::number writes
// it.
constexpr char kUnknownRateText[] = "%1 行目（請求書%2）: 税率 %3% はこの形式の税区分にありません。"
                                    "標準 CSV で書き出してください。";
// Arguments: the output line, the invoice number, the column's name, the whole value and the first
// character CP932 has no byte for.
constexpr char kNotShiftJisText[] =
    "%1 行目（請求書%2）: %3「%4」の「%5」は Shift_JIS にない文字です。"
    "この形式では書き出せません。名前を直すか、標準 CSV で書き出してください。";
// Name under which the journal check blames the party, which reaches the file only inside the 摘要.
const QString kPartyField = QStringLiteral("取引先");
// The journal layout's column names, for naming a field in a refusal (the file has no header).
const QStringList kJournalHeader = {
    QStringLiteral("識別フラグ"), QStringLiteral("伝票No."),      QStringLiteral("決算"),
    QStringLiteral("取引日付"),   QStringLiteral("借方勘定科目"), QStringLiteral("借方補助科目"),
    QStringLiteral("借方部門"),   QStringLiteral("借方税区分"),   QStringLiteral("借方金額"),
    QStringLiteral("借方税金額"), QStringLiteral("貸方勘定科目"), QStringLiteral("貸方補助科目"),
    QStringLiteral("貸方部門"),   QStringLiteral("貸方税区分"),   QStringLiteral("貸方金額"),
    QStringLiteral("貸方税金額"), QStringLiteral("摘要"),         QStringLiteral("番号"),
    QStringLiteral("期日"),       QStringLiteral("タイプ"),       QStringLiteral("生成元"),
    QStringLiteral("仕訳メモ"),   QStringLiteral("付箋1"),        QStringLiteral("付箋2"),
    QStringLiteral("調整"),
};

// Zero-padded to at least four digits, e.g. 12 gives "0012"; a number of five digits or more is
// written whole.
QString numberText(int number) {
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

// QString::number drops a zero fraction, so 10 gives "10%" and 8.5 gives "8.5%".
QString rateText(double rate) {
    return QString::number(rate) + QLatin1Char('%');
}

// The accounting programs take one entry per line: a line break in a name becomes a blank.
QString oneLine(const QString& text) {
    // CRLF is replaced first, so a Windows line break becomes one blank rather than two.
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String(" "));
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

// One CSV line: each field quoted where csvField finds it needed, joined by commas and ended with
// CRLF.
QString joined(const QStringList& fields) {
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields) {
        quoted.append(csvField(field));
    }
    return quoted.join(QLatin1Char(',')) + QLatin1String(kLineEnd);
}

// The first character of `text` CP932 has no byte for; empty when there is none.
QString firstNotInCp932(const QString& text) {
    // Characters are tested one by one as code points, so a surrogate pair counts as one
    // character; a real "?" is skipped because it encodes to "?" itself and would look like a
    // missing one.
    for (const char32_t code : text.toUcs4()) {
        if (code == U'?') {
            continue;
        }
        const QString one = QString::fromUcs4(&code, 1);
        if (cp932::encode(one) == "?") {
            return one;
        }
    }
    return {};
}

// What one export writes: parties covers every account, so a payment row can name its party
// whether or not the invoice falls in the period.
struct Selection {
    std::vector<Account> invoices;  // dated in the period, in date and number order
    std::vector<Payment> payments;  // payments to write as rows of their own
    std::map<int, QString> parties; // invoice number -> its party
};

// paymentsOfWrittenInvoices is true for the deal layout, which writes payments inside their
// invoice's transaction, so no payment is chosen separately then.
Selection select(const std::vector<Issue>& issues, const std::vector<Payment>& payments,
                 const ExportRequest& request, bool paymentsOfWrittenInvoices) {
    Selection chosen;
    const auto all = accounts(issues, payments);
    for (const Account& account : all) {
        // Recorded for every account before the period test; the payment loops look parties up
        // with at(), which needs the number to be present.
        chosen.parties[account.number] = account.latest.party;
        const QDate date = account.latest.date;
        // Both ends of the period are inclusive, and an invoice without a valid date is never
        // chosen.
        if (date.isValid() && date >= request.from && date <= request.to) {
            chosen.invoices.push_back(account);
        }
    }
    // Ties in date fall back to the invoice number.
    std::stable_sort(chosen.invoices.begin(), chosen.invoices.end(),
                     [](const Account& a, const Account& b) {
                         if (a.latest.date != b.latest.date) {
                             return a.latest.date < b.latest.date;
                         }
                         return a.number < b.number;
                     });
    // Without withPayments the payment list stays empty in every layout.
    if (!request.withPayments || paymentsOfWrittenInvoices) {
        return chosen;
    }
    // Payments of every account are looked at, including those of invoices issued before the
    // period.
    for (const Account& account : all) {
        for (const Payment& payment : account.payments) {
            if (payment.date >= request.from && payment.date <= request.to) {
                chosen.payments.push_back(payment);
            }
        }
    }
    // Same-day payments keep the order of their line.
    std::stable_sort(chosen.payments.begin(), chosen.payments.end(),
                     [](const Payment& a, const Payment& b) {
                         if (a.date != b.date) {
                             return a.date < b.date;
                         }
                         return a.line < b.line;
                     });
    return chosen;
}

// An empty bank account in the request falls back to 普通預金.
QString bankAccount(const ExportRequest& request) {
    return request.bankAccount.isEmpty() ? QString::fromUtf8(titles::kBankDeposit)
                                         : request.bankAccount;
}

// E.g. "入金 請求書0012 " followed by the party, and the payment's own memo after a blank when it has
// one.
QString paymentMemo(const Payment& payment, const QString& party) {
    QString memo = kPaymentWord + QLatin1Char(' ') + kInvoiceWord + numberText(payment.number) +
                   QLatin1Char(' ') + party;
    if (!payment.memo.isEmpty()) {
        memo += QLatin1Char(' ') + payment.memo;
    }
    return memo;
}

// ---- plain ----

ExportResult plain(const Selection& chosen) {
    ExportResult result;
    QString text = joined(kPlainHeader);
    for (const Account& account : chosen.invoices) {
        const Issue& issue = account.latest;
        // One row per tax rate: an invoice taxed at both 10% and 8% gives two sale rows, yet it
        // counts as one invoice.
        for (const RateAmount& rate : issue.rates) {
            text += joined({kPlainSale, issue.date.toString(Qt::ISODate), numberText(issue.number),
                            issue.party, rateText(rate.rate), QString::number(rate.subtotal),
                            QString::number(rate.tax), QString::number(rate.subtotal + rate.tax),
                            QString(), QString(), QString()});
        }
        ++result.invoices;
    }
    for (const Payment& payment : chosen.payments) {
        text +=
            joined({kPlainPayment, payment.date.toString(Qt::ISODate), numberText(payment.number),
                    chosen.parties.at(payment.number), QString(), QString(), QString(), QString(),
                    QString::number(payment.amount), QString::number(payment.fee), payment.memo});
        ++result.payments;
    }
    result.bytes = QByteArray(kBom) + text.toUtf8();
    return result;
}

// ---- journal ----

struct JournalSide {
    // One side of a journal entry; tax is text so that it can stay empty.
    QString account;
    QString taxCategory;
    qint64 amount = 0;
    QString tax; // 税金額, empty where the program works it out
};

// Sides are taken by value so the swap below leaves the caller's values alone; only the debit
// amount is tested, which fits callers giving both sides the same amount.
QStringList journalRow(const QDate& date, JournalSide debit, JournalSide credit,
                       const QString& memo) {
    // E.g. debit -500 and credit -500 become a debit of 500 taken from the old credit side and a
    // credit of 500 from the old debit side, with a leading "-" stripped from either tax text.
    if (debit.amount < 0) { // the layout takes no negative amount: the entry turns round
        std::swap(debit, credit);
        debit.amount = -debit.amount;
        credit.amount = -credit.amount;
        if (debit.tax.startsWith(QLatin1Char('-'))) {
            debit.tax.remove(0, 1);
        }
        if (credit.tax.startsWith(QLatin1Char('-'))) {
            credit.tax.remove(0, 1);
        }
    }
    // Twenty-five columns in kJournalHeader's order, which the assertion below checks.
    QStringList row = {kJournalSingleLine,
                       QString(), // 伝票No.
                       QString(), // 決算
                       date.toString(QStringLiteral("yyyy/MM/dd")),
                       debit.account,
                       QString(), // 借方補助科目
                       QString(), // 借方部門
                       debit.taxCategory,
                       QString::number(debit.amount),
                       debit.tax,
                       credit.account,
                       QString(), // 貸方補助科目
                       QString(), // 貸方部門
                       credit.taxCategory,
                       QString::number(credit.amount),
                       credit.tax,
                       oneLine(memo),
                       QString(), // 番号
                       QString(), // 期日
                       kJournalType,
                       QString(), // 生成元
                       QString(), // 仕訳メモ
                       QString(), // 付箋1
                       QString(), // 付箋2
                       kJournalNoAdjustment};
    Q_ASSERT(row.size() == kJournalHeader.size());
    return row;
}

ExportResult journal(const Selection& chosen, const ExportRequest& request) {
    ExportResult result;
    const QString receivable = QString::fromUtf8(titles::kReceivable);
    const QString noTax = QString::fromUtf8(titles::kJournalNoTax);
    QString text;
    // Counts rows handed to add, so a refusal can name its line counted from 1.
    int line = 0;
    // Every name goes through CP932: a character it lacks is refused, naming the line.
    auto add = [&](const QStringList& row, int number, const QString& party) -> bool {
        // Raised before the check, so the message names the row that failed; nothing is appended
        // for it.
        ++line;
        // The party first, so a name is blamed rather than the 摘要 that quotes it.
        std::vector<std::pair<QString, QString>> fields = {{kPartyField, oneLine(party)}};
        for (qsizetype i = 0; i < row.size(); ++i) {
            fields.emplace_back(kJournalHeader.at(i), row.at(i));
        }
        for (const auto& [field, value] : fields) {
            const QString bad = firstNotInCp932(value);
            if (!bad.isEmpty()) {
                result.error = QString::fromUtf8(kNotShiftJisText)
                                   .arg(line)
                                   .arg(numberText(number), field, value, bad);
                return false;
            }
        }
        text += joined(row);
        return true;
    };
    for (const Account& account : chosen.invoices) {
        const Issue& issue = account.latest;
        for (const RateAmount& rate : issue.rates) {
            QString category;
            // The rate is compared exactly; any other rate stops the whole export, not just this
            // invoice.
            if (rate.rate == 10) {
                category = QString::fromUtf8(titles::kJournalSales10);
            } else if (rate.rate == 8) {
                category = QString::fromUtf8(titles::kJournalSalesReduced8);
            } else {
                // line + 1 is the line this row would have taken.
                result.error = QString::fromUtf8(kUnknownRateText)
                                   .arg(line + 1)
                                   .arg(numberText(issue.number), QString::number(rate.rate));
                return {QByteArray(), result.error, 0, 0};
            }
            // E.g. subtotal 1000 and tax 100 give a receivable debit of 1100 and a sales credit of
            // 1100 carrying 税金額 100.
            const qint64 total = rate.subtotal + rate.tax;
            const QString memo =
                kInvoiceWord + numberText(issue.number) + QLatin1Char(' ') + issue.party;
            if (!add(journalRow(issue.date, {receivable, noTax, total, QString()},
                                {QString::fromUtf8(titles::kSales), category, total,
                                 QString::number(rate.tax)},
                                memo),
                     issue.number, issue.party)) {
                return {QByteArray(), result.error, 0, 0};
            }
        }
        ++result.invoices;
    }
    for (const Payment& payment : chosen.payments) {
        const QString party = chosen.parties.at(payment.number);
        const QString memo = paymentMemo(payment, party);
        // A payment of zero writes no deposit row, though its fee may still be written and the
        // payment is still counted.
        if (payment.amount != 0 &&
            !add(journalRow(payment.date, {bankAccount(request), noTax, payment.amount, QString()},
                            {receivable, noTax, payment.amount, QString()}, memo),
                 payment.number, party)) {
            return {QByteArray(), result.error, 0, 0};
        }
        // The fee is booked as an expense with purchase tax, taken from the receivable, with 振込手数料
        // added to the memo.
        if (payment.fee != 0 &&
            !add(journalRow(payment.date,
                            {QString::fromUtf8(titles::kBankFee),
                             QString::fromUtf8(titles::kJournalPurchase10), payment.fee, QString()},
                            {receivable, noTax, payment.fee, QString()},
                            memo + QLatin1Char(' ') + kFeeWord),
                 payment.number, party)) {
            return {QByteArray(), result.error, 0, 0};
        }
        ++result.payments;
    }
    // Every row has passed the CP932 check, so the whole text is encoded in one go.
    result.bytes = cp932::encode(text);
    return result;
}

// ---- deal ----

ExportResult deal(const Selection& chosen, const ExportRequest& request) {
    ExportResult result;
    QString text = joined(kDealHeader);
    int line = 1;
    for (const Account& account : chosen.invoices) {
        const Issue& issue = account.latest;
        const QString remark = kInvoiceWord + numberText(issue.number);
        // Details (明細) and settlements (決済) of one transaction, side by side: the first
        // row also carries the transaction's own fields, the next rows leave them empty.
        std::vector<QStringList> details;
        for (const RateAmount& rate : issue.rates) {
            QString category;
            if (rate.rate == 10) {
                category = QString::fromUtf8(titles::kDealSales10);
            } else if (rate.rate == 8) {
                category = QString::fromUtf8(titles::kDealSalesReduced8);
            } else {
                result.error = QString::fromUtf8(kUnknownRateText)
                                   .arg(line + 1 + int(details.size()))
                                   .arg(numberText(issue.number), QString::number(rate.rate));
                return {QByteArray(), result.error, 0, 0};
            }
            details.push_back({QString::fromUtf8(titles::kSales), category,
                               QString::number(rate.subtotal + rate.tax), kDealTaxIncluded,
                               QString::number(rate.tax), remark});
        }
        // Each settlement is 決済日, 決済口座 and 決済金額, one per paid payment.
        std::vector<QStringList> settlements;
        if (request.withPayments) {
            qint64 fees = 0;
            for (const Payment& payment : account.payments) {
                // Only payments after the period are dropped; one made before the period starts
                // still settles the invoice.
                if (payment.date > request.to) {
                    continue;
                }
                // Fees of all the invoice's payments are summed into one detail with a negative
                // amount, which lowers the income.
                fees += payment.fee;
                // A payment of zero gives no settlement but is counted in the result all the same.
                if (payment.amount != 0) {
                    settlements.push_back({payment.date.toString(QStringLiteral("yyyy/MM/dd")),
                                           bankAccount(request), QString::number(payment.amount)});
                }
                ++result.payments;
            }
            if (fees != 0) {
                details.push_back({QString::fromUtf8(titles::kBankFee),
                                   QString::fromUtf8(titles::kDealPurchase10),
                                   QString::number(-fees), kDealTaxIncluded, QString(),
                                   remark + QLatin1Char(' ') + kFeeWord});
            }
        }
        // E.g. two rates and three payments give three rows, the third with an empty detail.
        const size_t rows = std::max(details.size(), settlements.size());
        for (size_t i = 0; i < rows; ++i) {
            QStringList row;
            // Only the first row carries 収支区分, 管理番号, 発生日, 決済期日, 取引先コード and 取引先.
            if (i == 0) {
                row << kDealIncome << numberText(issue.number)
                    << issue.date.toString(QStringLiteral("yyyy/MM/dd"))
                    << (issue.due.isValid() ? issue.due.toString(QStringLiteral("yyyy/MM/dd"))
                                            : QString())
                    << QString() << oneLine(issue.party);
            } else {
                row << QString() << QString() << QString() << QString() << QString() << QString();
            }
            if (i < details.size()) {
                row << details[i];
            } else {
                row << QString() << QString() << QString() << QString() << QString() << QString();
            }
            // 品目, 部門, メモタグ and the three segments are always left empty.
            row << QString() << QString() << QString() << QString() << QString() << QString();
            if (i < settlements.size()) {
                row << settlements[i];
            } else {
                row << QString() << QString() << QString();
            }
            Q_ASSERT(row.size() == kDealHeader.size());
            text += joined(row);
            // Advanced per written row, so a later refusal names the right line.
            ++line;
        }
        ++result.invoices;
    }
    result.bytes = QByteArray(kBom) + text.toUtf8();
    return result;
}

} // namespace

// An unlisted value gives an empty name.
QString layoutName(Layout layout) {
    switch (layout) {
    case Layout::Plain:
        return kPlainName;
    case Layout::Journal:
        return kJournalName;
    case Layout::Deal:
        return kDealName;
    }
    return {};
}

// The journal layout is saved as .txt; the other two are saved as .csv.
QString layoutSuffix(Layout layout) {
    return layout == Layout::Journal ? QStringLiteral("txt") : QStringLiteral("csv");
}

// Quoted when the text holds a comma, a quote, CR or LF, or starts or ends with whitespace; inner
// quotes are doubled, so a"b gives "a""b".
QString csvField(const QString& text) {
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                       (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote) {
        return text;
    }
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// Only the deal layout selects with paymentsOfWrittenInvoices true; a value outside the switch
// gives an empty result.
ExportResult exportCsv(Layout layout, const std::vector<Issue>& issues,
                       const std::vector<Payment>& payments, const ExportRequest& request) {
    switch (layout) {
    case Layout::Plain:
        return plain(select(issues, payments, request, false));
    case Layout::Journal:
        return journal(select(issues, payments, request, false), request);
    case Layout::Deal:
        return deal(select(issues, payments, request, true), request);
    }
    return {};
}

// Empty on success; otherwise the native path and the reason, read from errno right after the call
// that failed. QSaveFile writes aside and only commit replaces the file, so a short write is
// cancelled and the old file stays.
QString writeExport(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    QString failure;
    if (!file.open(QIODevice::WriteOnly)) {
        failure = fileerror::describe(file, errno);
    } else if (file.write(bytes) != bytes.size()) {
        failure = fileerror::describe(file, errno);
        file.cancelWriting();
    } else if (!file.commit()) {
        failure = fileerror::describe(file, errno);
    }
    if (failure.isEmpty()) {
        return {};
    }
    return QStringLiteral("%1 に書き出せませんでした。\n%2")
        .arg(QDir::toNativeSeparators(path), failure);
}

} // namespace payments
