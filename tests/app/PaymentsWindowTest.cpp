// Payments on invoices through the window: the 発行済み書類 dialog records payments and
// their corrections, tells each invoice's state and exports for the accountant; the
// status bar tells of invoices past their due date. And the keys of the dialogs it opens.
#include "MainWindowFixture.h"
#include "RecordTestFile.h"
#include "app/AccountingExportDialog.h"
#include "app/IssuedDocumentsDialog.h"
#include "app/IssuedRowsModel.h"
#include "app/PaymentDialog.h"
#include "app/PaymentTermsDialog.h"
#include "issued/Issued.h"
#include "page/PageModel.h"
#include "payments/CsvReader.h"
#include "payments/PaymentTerms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <map>

using namespace recordtest;

namespace {

// Turns a UTF-8 literal into a QString, so the Japanese state texts and names compare equal to
// what the dialogs show.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Reads a whole file. A missing path gives an empty array, so the assertions that follow fail
// plainly.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a record for writeRecords. The lambda copies date, rate and lines by value because it
// runs after this function returns; lines points to a string literal, which outlives it.
Rec invoiceRecord(int number, const char* name, QDate date, double rate, const char* lines) {
    return {number, "や", name, true, [=](Dataset& d) {
                d.setDateTime("sday", QDateTime(date, QTime(9, 0)));
                d.setFloat("SalesTax", rate);
                d.setText("Sum", sj(lines));
            }};
}

// The view row of invoice `number`'s first output; -1 when it is not shown.
int viewRowOf(const IssuedDocumentsDialog& dialog, int number) {
    // Returns the first matching row, so for an invoice output twice the earlier row is chosen.
    for (int i = 0; i < dialog.rows().rowCount(); ++i)
        if (dialog.rows().rowAt(i)->number == number)
            return i;
    return -1;
}

// Reads the State column's display text, the words shown to the user, such as 入金済 or 一部入金（残額
// ¥12,400）.
QString stateShown(const IssuedDocumentsDialog& dialog, int number) {
    const IssuedRowsModel& rows = dialog.rows();
    return rows.data(rows.index(viewRowOf(dialog, number), IssuedRowsModel::State), Qt::DisplayRole)
        .toString();
}

// The payment button acts on the table's current index, so the invoice is selected by setting it.
void selectInvoice(IssuedDocumentsDialog& dialog, int number) {
    auto* table = dialog.findChild<QTableView*>(QStringLiteral("IssuedTable"));
    table->setCurrentIndex(table->model()->index(viewRowOf(dialog, number), 0));
}

// Looks a button up by object name. The result is null when the dialog has none with that name.
QPushButton* button(QWidget& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

class PaymentsWindowTest : public MainWindowFixture {
protected:
    // 山田商店 number 12: 机 2 × 15,000 at 8 %, ¥32,400; 川瀬商会 number 13: 棚 50,000 at
    // 10 % and ※米 4,960 at the reduced 8 % once the qualified mode is on (¥60,456 without
    // it); 大和屋 number 14, dated as 13: 茶 3,000 at 5 %.
    std::unique_ptr<TForm1> openInvoices(QDate date12, QDate date13) {
        // Figures: number 12 is 30,000 + 2,400 = 32,400. Number 13 without qualified mode is
        // (50,000 + 4,960) × 1.1 = 60,456. Number 14 is 3,000 + 150 = 3,150.
        const QString file = path(QStringLiteral("shop.dat"));
        EXPECT_TRUE(writeRecords(file, {invoiceRecord(12, "山田商店", date12, 0.08,
                                                      "品名,数量,単位,単価\r\n机,2,台,15000\r\n"),
                                        invoiceRecord(13, "川瀬商会", date13, 0.1,
                                                      "品名,数量,単位,単価\r\n棚,1,台,50000\r\n"
                                                      "※米,2,袋,2480\r\n"),
                                        invoiceRecord(14, "大和屋", date13, 0.05,
                                                      "品名,数量,単位,単価\r\n茶,1,箱,3000\r\n")})
                        .isEmpty());
        auto form = start();
        // Queued before afopen, which asks the scripted service which file to open.
        dialogs.openAnswers.push_back(file);
        form->afopen();
        // Switches the page kind to invoice, so each output is registered as 請求書 and gets a due
        // date.
        form->ui.RadioGroup1Items->button(page::KindInvoice)->click();
        return form;
    }

    void outputPdf(TForm1& form, const QString& name) {
        dialogs.saveAnswers = {path(name)};
        form.ui.N16->trigger();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    }

    // Runs `script` in the 発行済み書類 dialog opened from the file menu.
    void inIssuedDialog(TForm1& form, std::function<void(IssuedDocumentsDialog&)> script) {
        // Triggering the menu action shows the dialog, and the scripted service runs the script
        // while it is open.
        dialogs.issuedDocumentsScript = std::move(script);
        form.ui.NIssued->trigger();
    }

    // Records a payment on invoice `number` through its dialog; the state shown after.
    QString pay(TForm1& form, int number, const QString& amount, const QString& fee) {
        // Captures amount and fee by reference. They stay valid because the script runs before pay
        // returns.
        dialogs.paymentScript = [&](PaymentDialog& dialog) {
            dialog.amount->setText(amount);
            dialog.fee->setText(fee);
            dialog.ok->click();
        };
        QString state;
        inIssuedDialog(form, [&](IssuedDocumentsDialog& dialog) {
            selectInvoice(dialog, number);
            button(dialog, "IssuedPayment")->click();
            // Read after the payment dialog has closed, so it already reflects the new payment.
            state = stateShown(dialog, number);
        });
        return state;
    }

    std::vector<issued::Row> paymentRows() const {
        std::vector<issued::Row> found;
        // Keeps only the payment records and skips the issuance rows that share the same register.
        for (const issued::Row& row : issued::readRegisterFile(issuedFolder()).rows)
            if (row.record == u8(issued::kRecordPayment))
                found.push_back(row);
        return found;
    }

    QString issuedFolder() const { return path(QStringLiteral("ledora-issued")); }
};

TEST_F(PaymentsWindowTest, APartPaymentThenTheRestSettleTheInvoiceInTheDialogAndTheRegister) {
    // Dating the invoices today keeps them from being overdue during the test.
    const QDate today = QDate::currentDate();
    auto form = openInvoices(today, today);
    outputPdf(*form, QStringLiteral("invoice.pdf"));
    const issued::Register issued = issued::readRegisterFile(issuedFolder());
    ASSERT_EQ(issued.rows.size(), 1u);
    // With the default terms, the due date is derived from the issue date.
    EXPECT_EQ(issued.rows[0].due, payments::dueDate(payments::Terms(), today));

    // The dialog offers what remains.
    QString offered;
    // This script only reads the offered amount and clicks nothing, so no payment is recorded.
    dialogs.paymentScript = [&](PaymentDialog& dialog) { offered = dialog.amount->text(); };
    inIssuedDialog(*form, [](IssuedDocumentsDialog& dialog) {
        selectInvoice(dialog, 12);
        button(dialog, "IssuedPayment")->click();
    });
    // Nothing has been paid yet, so the whole 32,400 is offered.
    EXPECT_EQ(offered, QStringLiteral("32400"));
    EXPECT_TRUE(paymentRows().empty());

    // "２０,０００" reads as 20,000, and 32,400 − 20,000 leaves 12,400.
    EXPECT_EQ(pay(*form, 12, u8("２０,０００"), QString()), u8("一部入金（残額 ¥12,400）"));
    // The customer took the bank's fee off the rest: paid in full all the same.
    EXPECT_EQ(pay(*form, 12, QStringLiteral("¥11,960"), QStringLiteral("440")), u8("入金済"));
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();

    const std::vector<issued::Row> rows = paymentRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, 12);
    EXPECT_EQ(rows[0].party, u8("山田商店"));
    EXPECT_EQ(rows[0].date, today);
    // The amount received goes in total and the fee in a field of its own.
    EXPECT_EQ(rows[0].total, 20000);
    EXPECT_EQ(rows[0].fee, 0);
    EXPECT_EQ(rows[1].total, 11960);
    EXPECT_EQ(rows[1].fee, 440);
    // 0 marks a payment that reverses nothing.
    EXPECT_EQ(rows[1].reverses, 0);
}

TEST_F(PaymentsWindowTest, ACorrectionReversesTheChosenPaymentAndTheStateGoesBack) {
    const QDate today = QDate::currentDate();
    auto form = openInvoices(today, today);
    outputPdf(*form, QStringLiteral("invoice.pdf"));
    // After 12,000, the remainder is 32,400 − 12,000 = 20,400. The second payment pays exactly
    // that.
    ASSERT_EQ(pay(*form, 12, QStringLiteral("12000"), QString()), u8("一部入金（残額 ¥20,400）"));
    ASSERT_EQ(pay(*form, 12, QStringLiteral("20400"), QString()), u8("入金済"));

    // The second payment was booked on the wrong invoice: it is taken back.
    QStringList listed;
    // Row 1 of the standing list is the 20,400 payment. Reversing it asks for a confirmation that
    // names the amount.
    dialogs.paymentScript = [&](PaymentDialog& dialog) {
        for (int i = 0; i < dialog.standing->count(); ++i)
            listed << dialog.standing->item(i)->text();
        dialog.standing->setCurrentRow(1);
        dialog.reverse->click();
    };
    QString state;
    inIssuedDialog(*form, [&](IssuedDocumentsDialog& dialog) {
        selectInvoice(dialog, 12);
        button(dialog, "IssuedPayment")->click();
        state = stateShown(dialog, 12);
    });
    ASSERT_EQ(listed.size(), 2);
    EXPECT_TRUE(listed[1].contains(QStringLiteral("¥20,400"))) << listed[1].toStdString();
    ASSERT_FALSE(dialogs.confirmations.isEmpty());
    EXPECT_TRUE(dialogs.confirmations.back().contains(QStringLiteral("¥20,400")));
    // Taking back 20,400 returns the remainder to 20,400.
    EXPECT_EQ(state, u8("一部入金（残額 ¥20,400）"));

    const std::vector<issued::Row> rows = paymentRows();
    ASSERT_EQ(rows.size(), 3u);
    // The correction row points at the reversed row's line and carries the negated amount.
    EXPECT_EQ(rows[2].reverses, rows[1].line);
    EXPECT_EQ(rows[2].total, -20400);

    // A correction lists only the payments that still stand.
    listed.clear();
    dialogs.paymentScript = [&](PaymentDialog& dialog) {
        for (int i = 0; i < dialog.standing->count(); ++i)
            listed << dialog.standing->item(i)->text();
    };
    inIssuedDialog(*form, [](IssuedDocumentsDialog& dialog) {
        selectInvoice(dialog, 12);
        button(dialog, "IssuedPayment")->click();
    });
    // The reversed payment is no longer listed, so only the 12,000 payment stands.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].contains(QStringLiteral("¥12,000"))) << listed[0].toStdString();
}

TEST_F(PaymentsWindowTest, AnInvoicePastItsDueDateShowsInTheStatusBarWhoseClickListsIt) {
    // Number 12 is dated 2020-01-15, far in the past. Number 13 is dated today.
    auto form = openInvoices(QDate(2020, 1, 15), QDate::currentDate());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Nothing has been issued yet, so no invoice has a due date and the panel stays hidden.
    EXPECT_TRUE(form->ui.overduePanel->isHidden());

    // The terms, set in the dialog, are kept in the settings and date the invoices issued.
    dialogs.paymentTermsScript = [](PaymentTermsDialog& dialog) {
        // Terms of 30 days after the issue date.
        dialog.byDays->setChecked(true);
        dialog.days->setValue(30);
        dialog.ok->click();
    };
    inIssuedDialog(*form,
                   [](IssuedDocumentsDialog& dialog) { button(dialog, "IssuedTerms")->click(); });
    // The chosen terms are stored in the window's settings.
    EXPECT_EQ(form->settings.paymentTerms, payments::Terms::daysAfter(30));
    outputPdf(*form, QStringLiteral("old.pdf"));
    form->MoveRecord(3);
    // The assert confirms that the move landed on invoice 13 before its output.
    ASSERT_EQ(form->CDS2.asInteger("num"), 13);
    outputPdf(*form, QStringLiteral("new.pdf"));
    // 2020-01-15 + 30 days = 2020-02-14, long past.
    EXPECT_EQ(issued::readRegisterFile(issuedFolder()).rows.at(0).due, QDate(2020, 2, 14));
    EXPECT_FALSE(form->ui.overduePanel->isHidden());
    // Only number 12 is late. Number 13's due date, 30 days from today, has not come yet.
    EXPECT_EQ(form->ui.overduePanel->text(), u8("期日超過 1件 ¥32,400"));

    // At the next start the last file opens with its panel.
    form.reset();
    // The old form is destroyed first. The reopened file and the kept terms show that both outlast
    // the window.
    form = start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_EQ(form->CurrentFileName, path(QStringLiteral("shop.dat")));
    EXPECT_EQ(form->ui.overduePanel->text(), u8("期日超過 1件 ¥32,400"));
    EXPECT_EQ(form->settings.paymentTerms, payments::Terms::daysAfter(30));

    // A click lists the late invoice alone; paid there, the panel goes when the dialog closes.
    std::vector<int> listed;
    QString outstanding;
    // OK with the offered amount pays the whole remainder.
    dialogs.paymentScript = [](PaymentDialog& dialog) { dialog.ok->click(); };
    dialogs.issuedDocumentsScript = [&](IssuedDocumentsDialog& dialog) {
        // Clicking the panel opens the dialog with the Overdue filter already chosen.
        EXPECT_EQ(dialog.stateFilter(), IssuedDocumentsDialog::StateFilter::Overdue);
        for (int i = 0; i < dialog.rows().rowCount(); ++i)
            listed.push_back(dialog.rows().rowAt(i)->number);
        outstanding = dialog.findChild<QLabel*>(QStringLiteral("IssuedOutstanding"))->text();
        button(dialog, "IssuedPayment")->click();
    };
    QTest::mouseClick(form->ui.overduePanel, Qt::LeftButton);
    EXPECT_EQ(dialogs.issuedDocumentsShown, 2);
    EXPECT_EQ(listed, std::vector<int>{12});
    // The label counts the rows the filter leaves, here only number 12.
    EXPECT_EQ(outstanding, u8("未回収 1 件　¥32,400（うち期日超過 1 件　¥32,400）"));
    // The panel is updated once the dialog closes and is hidden now that 12 is paid.
    EXPECT_TRUE(form->ui.overduePanel->isHidden());
}

TEST_F(PaymentsWindowTest, TheStateComboAndTheOutstandingTotalCountEachInvoiceOnce) {
    const QDate today = QDate::currentDate();
    auto form = openInvoices(today, today);
    outputPdf(*form, QStringLiteral("first.pdf"));
    // The changed page yields a second file and a second row for number 12.
    form->ui.CheckBox3->click(); // the yen mark: issued again as another file
    outputPdf(*form, QStringLiteral("again.pdf"));
    form->MoveRecord(3);
    outputPdf(*form, QStringLiteral("other.pdf"));
    // 60,456 settles number 13 in full.
    pay(*form, 13, QStringLiteral("60456"), QString());

    struct Case {
        IssuedDocumentsDialog::StateFilter state;
        std::vector<int> numbers;
        const char* outstanding;
    };
    using State = IssuedDocumentsDialog::StateFilter;
    // All lists both rows of number 12 but counts it once: 1 件 ¥32,400. Number 13 is settled, and
    // nothing is overdue.
    const Case cases[] = {
        {State::All, {12, 12, 13}, "未回収 1 件　¥32,400"},
        {State::Overdue, {}, "未回収 0 件　¥0"},
        {State::Unsettled, {12, 12}, "未回収 1 件　¥32,400"},
        {State::Settled, {13}, "未回収 0 件　¥0"},
    };
    inIssuedDialog(*form, [&](IssuedDocumentsDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("IssuedState"));
        EXPECT_EQ(combo->itemText(1), u8("期日超過"));
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.state));
            // Each combo index equals the filter's enum value, and index 1 is 期日超過.
            combo->setCurrentIndex(int(c.state));
            std::vector<int> numbers;
            for (int i = 0; i < dialog.rows().rowCount(); ++i)
                numbers.push_back(dialog.rows().rowAt(i)->number);
            EXPECT_EQ(numbers, c.numbers);
            EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("IssuedOutstanding"))->text(),
                      u8(c.outstanding));
        }
    });
}

TEST_F(PaymentsWindowTest,
       TheAccountantsCsvHoldsTheRegistersPerRateFiguresAndARefusalWritesNothing) {
    const QDate day(2026, 1, 31);
    auto form = openInvoices(day, day);
    outputPdf(*form, QStringLiteral("plain.pdf")); // plain totals at the record's 8 %
    // Qualified mode applies from invoice 13 onward, which splits its lines into 10 % and the
    // reduced 8 %.
    form->settings.invoice.qualified = true;
    form->MoveRecord(3);
    outputPdf(*form, QStringLiteral("qualified.pdf")); // 10 % and the reduced 8 %

    // Each export scripts the export dialog for January 2026, answers the save dialog, and starts
    // it from the dialog's button.
    auto exportAs = [&](payments::Layout layout, const QString& name) {
        dialogs.accountingExportScript = [layout](AccountingExportDialog& dialog) {
            dialog.layoutBox->setCurrentIndex(int(layout));
            dialog.from->setDate(QDate(2026, 1, 1));
            dialog.to->setDate(QDate(2026, 1, 31));
            dialog.ok->click();
        };
        dialogs.saveAnswers = {path(name)};
        inIssuedDialog(*form, [](IssuedDocumentsDialog& dialog) {
            button(dialog, "IssuedAccounting")->click();
        });
    };
    exportAs(payments::Layout::Plain, QStringLiteral("sales"));
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    // Three save questions have been asked: two for the PDFs and one for the CSV.
    ASSERT_EQ(dialogs.saveSpecs.size(), 3);
    EXPECT_EQ(dialogs.saveSpecs.back().defaultSuffix, QStringLiteral("csv"));

    // Per rate label, sums of subtotal (first) and tax (second).
    std::map<QString, std::pair<qint64, qint64>> inRegister, inCsv;
    for (const issued::Row& row : issued::readRegisterFile(issuedFolder()).rows)
        for (const issued::RateAmount& rate : row.rates) {
            auto& sums = inRegister[QStringLiteral("%1%").arg(rate.ratePercent)];
            sums.first += rate.subtotal;
            sums.second += rate.tax;
        }
    const QByteArray bytes = bytesOf(path(QStringLiteral("sales.csv")));
    // The CSV starts with the UTF-8 byte order mark. mid(3) drops it before parsing.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const std::vector<QStringList> records = readCsv(QString::fromUtf8(bytes.mid(3)));
    ASSERT_EQ(records.size(), 4u); // the header, 12 at 8 %, 13 at 10 % and at 8 %
    for (size_t i = 1; i < records.size(); ++i) {
        // Column 4 is the rate label, column 5 the subtotal and column 6 the tax of each record.
        auto& sums = inCsv[records[i][4]];
        sums.first += records[i][5].toLongLong();
        sums.second += records[i][6].toLongLong();
    }
    // The CSV's sums per rate must equal the register's, and only 8 % and 10 % appear.
    EXPECT_EQ(inCsv, inRegister);
    EXPECT_EQ(inCsv.size(), 2u);
    // Two invoices were written and no payments, since none were recorded.
    EXPECT_EQ(dialogs.infos.back(),
              u8("%1 に請求書 2 件、入金 0 件を書き出しました。")
                  .arg(QDir::toNativeSeparators(path(QStringLiteral("sales.csv")))));

    // The journal layout has no category for 5 %: refused before any file is asked for,
    // and nothing is written.
    form->MoveRecord(3);
    // The record is now number 14 at 5 %.
    ASSERT_EQ(form->CDS2.asInteger("num"), 14);
    outputPdf(*form, QStringLiteral("five.pdf"));
    exportAs(payments::Layout::Journal, QStringLiteral("journal.txt"));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("5%")))
        << dialogs.errors[0].toStdString();
    // Only five.pdf's save was asked. The refused export never asked for a file.
    EXPECT_EQ(dialogs.saveSpecs.size(), 4); // the PDF's only
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("journal.txt"))));
}

// --- the dialogs' own keys, on the real widgets ---

class PaymentDialogKeys : public ::testing::Test {
protected:
    // Key clicks need an active window.
    template <typename Dialog> void showActive(Dialog& dialog) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    ScriptedDialogService dialogs;
};

TEST_F(PaymentDialogKeys, PaymentTypedTabbedAndEnteredIsRecordedAndEscRecordsNothing) {
    payments::Account account;
    account.number = 12;
    account.latest.party = u8("山田商店");
    account.owed = 32400;
    // One earlier payment of 2,400, matching paid, so 32,400 − 2,400 = 30,000 is offered.
    account.payments = {{5, 12, QDate(2026, 2, 1), 2400, 0, QString(), 0}};
    account.paid = 2400;
    {
        PaymentDialog dialog(account, dialogs);
        showActive(dialog);
        // The remaining amount is offered, selected: typing replaces it.
        EXPECT_EQ(QApplication::focusWidget(), dialog.amount);
        EXPECT_EQ(dialog.amount->text(), QStringLiteral("30000"));
        // Typing "0" replaces the selected text, so the amount becomes 0 and is refused.
        QTest::keyClicks(dialog.amount, QStringLiteral("0"));
        QTest::keyClick(dialog.amount, Qt::Key_Return); // refused: the dialog stays open
        EXPECT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialog.isVisible());
        dialog.amount->selectAll();
        // 29,560 plus a fee of 440 makes 30,000, the whole remainder.
        QTest::keyClicks(dialog.amount, QStringLiteral("29560"));
        // Tab order runs from amount to fee to memo.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), dialog.fee);
        QTest::keyClicks(dialog.fee, QStringLiteral("440"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), dialog.memo);
        QTest::keyClicks(dialog.memo, QStringLiteral("furikomi"));
        // Enter in the memo field accepts the dialog.
        QTest::keyClick(dialog.memo, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const issued::PaymentRequest& request = dialog.request();
        EXPECT_EQ(request.number, 12);
        EXPECT_EQ(request.party, u8("山田商店"));
        // The payment date defaults to today.
        EXPECT_EQ(request.date, QDate::currentDate());
        EXPECT_EQ(request.amount, 29560);
        EXPECT_EQ(request.fee, 440);
        EXPECT_EQ(request.memo, QStringLiteral("furikomi"));
        EXPECT_EQ(request.reverses, 0);
    }
    // A new dialog is opened for the Escape case.
    PaymentDialog dialog(account, dialogs);
    showActive(dialog);
    QTest::keyClick(dialog.amount, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PaymentDialogKeys, TermsChosenWithTheKeysAreTakenByEnterAndEscKeepsTheOldOnes) {
    {
        PaymentTermsDialog dialog(payments::Terms{});
        showActive(dialog);
        // Default terms open with focus on the closing day.
        EXPECT_EQ(QApplication::focusWidget(), dialog.closingDay);
        QTest::keyClick(dialog.closingDay, Qt::Key_Up); // 末日 → 28日
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), dialog.monthsAfter);
        QTest::keyClick(dialog.monthsAfter, Qt::Key_Down); // 翌月 → 翌々月
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), dialog.payDay);
        QTest::keyClick(dialog.payDay, Qt::Key_Home); // 1日
        EXPECT_TRUE(dialog.summary->text().startsWith(u8("28日締め翌々月1日払い")))
            << dialog.summary->text().toStdString();
        QTest::keyClick(dialog.payDay, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // closing(28, 2, 1): close on the 28th and pay on the 1st two months later.
        EXPECT_EQ(dialog.terms(), payments::Terms::closing(28, 2, 1));
    }
    {
        // Paid in the closing month before the closing day: OK is refused, Enter does nothing.
        PaymentTermsDialog dialog(payments::Terms::closing(20, 1, 10));
        showActive(dialog);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(dialog.monthsAfter, Qt::Key_Home); // 当月
        // 当月 with pay day 10, before closing day 20, disables OK.
        EXPECT_FALSE(dialog.ok->isEnabled());
        QTest::keyClick(dialog.monthsAfter, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClick(dialog.monthsAfter, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

TEST_F(PaymentDialogKeys, ExportChoicesMadeWithTheKeysAreTakenByEnter) {
    AccountingExportDialog dialog(QDate(2026, 1, 1), QDate(2026, 1, 31), dialogs);
    showActive(dialog);
    // Focus starts on the layout box, and Down moves it to Journal.
    EXPECT_EQ(QApplication::focusWidget(), dialog.layoutBox);
    QTest::keyClick(dialog.layoutBox, Qt::Key_Down);
    EXPECT_EQ(dialog.chosenLayout(), payments::Layout::Journal);
    // The bank account's box opens with the payments.
    EXPECT_FALSE(dialog.bankAccount->isEnabled());
    dialog.withPayments->setFocus();
    // Space checks the box and enables the bank account field.
    QTest::keyClick(dialog.withPayments, Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.bankAccount);
    QTest::keyClicks(dialog.bankAccount, QStringLiteral("Futsuu 1234567"));
    // A period that ends before it starts is refused; the dialog stays.
    dialog.to->setDate(QDate(2025, 12, 31));
    QTest::keyClick(dialog.bankAccount, Qt::Key_Return);
    EXPECT_EQ(dialogs.errors.size(), 1);
    ASSERT_TRUE(dialog.isVisible());
    dialog.to->setDate(QDate(2026, 1, 31));
    QTest::keyClick(dialog.bankAccount, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The request holds the accepted period, payments flag and bank account.
    const payments::ExportRequest request = dialog.request();
    EXPECT_EQ(request.from, QDate(2026, 1, 1));
    EXPECT_EQ(request.to, QDate(2026, 1, 31));
    EXPECT_TRUE(request.withPayments);
    EXPECT_EQ(request.bankAccount, QStringLiteral("Futsuu 1234567"));

    AccountingExportDialog cancelled(QDate(2026, 1, 1), QDate(2026, 1, 31), dialogs);
    showActive(cancelled);
    // Escape rejects the dialog.
    QTest::keyClick(cancelled.layoutBox, Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

} // namespace
