// The side panel in the window: typed values with their clamps and fallbacks, text that
// reaches the number boxes otherwise, the spins, the print scale, the options, font and
// colours, focus entry and exit, and the hints.
#include "MainWindowFixture.h"
#include "RecordTestFile.h"
#include "app/ColorSwatch.h"
#include "app/QtDialogService.h"
#include "app/UpDown.h"
#include "page/Canvas.h"
#include "page/PageSize.h"
#include "table/TableCsv.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QGroupBox>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

using namespace recordtest;

namespace {

// Converts a UTF-8 literal, which the tests use for Japanese and full-width text, into a QString
// so it compares directly with widget text.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Fixture for the side-panel tests; the helpers drive focus, keys, spin arrows and hover events
// the same way a user would, and read the status-bar hint.
class SidePanelWindowTest : public MainWindowFixture {
protected:
    // An open file of `records`, the window shown and active so that focus moves are real.
    std::unique_ptr<TForm1> openShown(std::initializer_list<Rec> records) {
        const QString file = path(QStringLiteral("records.dat"));
        // An empty result from writeRecords means the file was written; a failure is recorded, but
        // the window is still opened.
        EXPECT_TRUE(writeRecords(file, records).isEmpty());
        return MainWindowFixture::openShown(file);
    }

    // Focus into a box, type, and leave it for the page.
    static void typeAndLeave(TForm1& form, QLineEdit* box, const QString& keys) {
        enter(box);
        // Selecting all and pressing Backspace empties the box through the keyboard, as typing
        // would; an empty `keys` leaves it empty, which is how the tests reach the fallback
        // values.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, keys);
        // Moving the focus to the page is what makes the box apply its value and show it again.
        form.ui.ScrollBox1->setFocus(Qt::MouseFocusReason);
    }

    // The page's commands in effect and the cell editor over line 2's item, with the keys.
    static void editCellOfLine2(TForm1& form) {
        // Turns the commands back on first, because an earlier focus on a panel control may have
        // left them suspended.
        form.ActionList1->setSuspended(false);
        form.SelRow = 2;
        form.SelCol = 0;
        form.RowSelected.SelectOnlyRow(2);
        // Column 0 and row 2 match SelCol and SelRow above, so the editor opens over the selected
        // line.
        form.PlaceCellEditor(0, 2);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.ui.Edit1->hasFocus(); }));
    }

    static void enter(QWidget* control) {
        control->setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(QTest::qWaitFor([control] {
            // Also accepts the focus landing on a child, for controls that pass their focus to an
            // inner widget.
            return control->hasFocus() || control->isAncestorOf(QApplication::focusWidget());
        }));
    }

    static void clickSpin(UpDown* spin, bool up, int times = 1) {
        // The arrows are found by the object names "up" and "down" inside the UpDown.
        auto* arrow =
            spin->findChild<QToolButton*>(up ? QStringLiteral("up") : QStringLiteral("down"));
        // A failed ASSERT returns only from this helper; the calling test goes on.
        ASSERT_NE(arrow, nullptr);
        for (int i = 0; i < times; ++i)
            arrow->click();
    }

    static void hover(QWidget* widget, bool enter) {
        if (enter) {
            // The event is sent straight to the widget, so no real pointer movement is needed for
            // the form to react to an enter.
            QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
            QApplication::sendEvent(widget, &event);
        } else {
            // A leave is a plain QEvent with no position.
            QEvent event(QEvent::Leave);
            QApplication::sendEvent(widget, &event);
        }
    }

    // The sixth status-bar panel holds the hint text.
    static QString hint(const TForm1& form) { return form.ui.statusPanels[5]->text(); }
};

// Margin box: the value is clamped on each key stroke, while the typed text stays until the box is
// left.
TEST_F(SidePanelWindowTest, MarginIsClampedAtOnceAndShownClampedOnLeaving) {
    auto form = openShown({{1, "あ", "安藤"}});
    QLineEdit* box = form->ui.Edit7;
    enter(box);
    box->clear();
    QTest::keyClicks(box, QStringLiteral("45"));
    // "45" is above the range, so the setting becomes 30 while the box still shows 45.
    EXPECT_EQ(form->settings.Margin, 30);
    EXPECT_EQ(box->text(), QStringLiteral("45"));
    form->ui.ScrollBox1->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(box->text(), QStringLiteral("30"));

    // "5" is below the range, so both the setting and the box become 10.
    typeAndLeave(*form, box, QStringLiteral("5"));
    EXPECT_EQ(form->settings.Margin, 10);
    EXPECT_EQ(box->text(), QStringLiteral("10"));
    // The table ends at the new margin.
    const ColumnWidths& w = form->colWidths;
    // The five column widths together fit in the page width less the new margin of 10.
    EXPECT_LE(w.ColWidth1 + w.ColWidth2 + w.ColWidth3 + w.ColWidth4 + w.ColWidth5,
              form->ui.PB1->width() - 10);
}

TEST_F(SidePanelWindowTest, RowPitchAndRowCountTakeTypedValuesWithTheirFloorsAndFallbacks) {
    auto form = openShown({{1, "あ", "安藤"}});
    // "3" is below the pitch floor, so the pitch, the box, the spin and the record all get 16.
    typeAndLeave(*form, form->ui.Edit11, QStringLiteral("3"));
    EXPECT_EQ(form->LineHeight, 16);
    EXPECT_EQ(form->ui.Edit11->text(), QStringLiteral("16"));
    EXPECT_EQ(form->ui.UpDown1->position(), 16);
    EXPECT_EQ(form->CDS2.asInteger("lineheight"), 16);
    // The cell editor is one pixel shorter than the pitch: 16 gives 15.
    EXPECT_EQ(form->ui.Edit1->height(), 15);

    // An empty row-count box falls back to 21 rows; LineCount is always one less than the row
    // count (20), and RowSelected keeps one entry per row.
    typeAndLeave(*form, form->ui.Edit12, QString());
    EXPECT_EQ(form->StringGrid1.rowCount(), 21);
    EXPECT_EQ(form->LineCount, 20);
    EXPECT_EQ(form->RowSelected.size(), 21);
    EXPECT_EQ(form->ui.Edit12->text(), QStringLiteral("21"));
    EXPECT_EQ(form->CDS2.asInteger("linecount"), 21);

    // Above the spins' 99 the typed values stay in effect; only the spins stop at 99.
    typeAndLeave(*form, form->ui.Edit11, QStringLiteral("120"));
    typeAndLeave(*form, form->ui.Edit12, QStringLiteral("150"));
    EXPECT_EQ(form->LineHeight, 120);
    EXPECT_EQ(form->CDS2.asInteger("lineheight"), 120);
    EXPECT_EQ(form->ui.UpDown1->position(), 99);
    // 150 rows give LineCount 149, one less, as above.
    EXPECT_EQ(form->LineCount, 149);
    EXPECT_EQ(form->CDS2.asInteger("linecount"), 150);
    EXPECT_EQ(form->ui.UpDown2->position(), 99);

    // Past what the table holds, the record and the box get the rows it really has.
    typeAndLeave(*form, form->ui.Edit12, QStringLiteral("20000"));
    // A row count of 20000 is capped at the table's maximum, and that capped figure is what both
    // the record and the box get.
    EXPECT_EQ(form->StringGrid1.rowCount(), kMaxTableRowCount);
    EXPECT_EQ(form->CDS2.asInteger("linecount"), kMaxTableRowCount);
    EXPECT_EQ(form->ui.Edit12->text(), QString::number(kMaxTableRowCount));
}

// Tax box: the rate is the typed number divided by 100.
TEST_F(SidePanelWindowTest, TaxBoxSetsTheRateOnEveryDigitAndShowsItAgainWhenLeftEmpty) {
    auto form = openShown({{1, "あ", "安藤"}});
    QLineEdit* box = form->ui.Edit10;
    // The box shows 8, matching a rate of 0.08.
    EXPECT_EQ(box->text(), QStringLiteral("8"));
    enter(box);
    box->clear();
    EXPECT_EQ(form->SalesTaxRate, 0.08); // empty keeps the rate
    QTest::keyClick(box, Qt::Key_1);
    // Each digit applies at once: "1" gives 0.01, and then "10" gives 0.1, which is also written
    // to the record's SalesTax field.
    EXPECT_EQ(form->SalesTaxRate, 0.01);
    EXPECT_EQ(form->CDS2.asFloat("SalesTax"), 0.01);
    QTest::keyClick(box, Qt::Key_0);
    EXPECT_EQ(form->SalesTaxRate, 0.1);
    EXPECT_EQ(form->CDS2.asFloat("SalesTax"), 0.1);

    // Clearing the box keeps 0.1, and leaving it shows "10" again.
    box->clear();
    EXPECT_EQ(form->SalesTaxRate, 0.1);
    form->ui.ScrollBox1->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(box->text(), QStringLiteral("10"));
    EXPECT_EQ(form->CDS2.asFloat("SalesTax"), 0.1);
}

// The side panel's boxes that take whole numbers only.
std::vector<QLineEdit*> numberBoxes(const TForm1& form) {
    // Margin, tax, pitch, row count, table position and print scale, in that order.
    return {form.ui.Edit7,  form.ui.Edit10, form.ui.Edit11,
            form.ui.Edit12, form.ui.Edit14, form.ui.Edit15};
}

TEST_F(SidePanelWindowTest, NumberBoxesIgnoreSignsAndPoints) {
    auto form = openShown({{1, "あ", "安藤"}});
    for (QLineEdit* box : numberBoxes(*form)) {
        SCOPED_TRACE(box->objectName().toStdString());
        enter(box);
        box->selectAll();
        // From "-2.5a" only the digits stay, so the minus sign, the point and the letter are
        // dropped without any error dialog.
        QTest::keyClicks(box, QStringLiteral("-2.5a"));
        EXPECT_EQ(box->text(), QStringLiteral("25"));
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(SidePanelWindowTest, CtrlAInANumberBoxSelectsItsText) {
    auto form = openShown({{1, "あ", "安藤"}});
    for (QLineEdit* box : numberBoxes(*form)) {
        SCOPED_TRACE(box->objectName().toStdString());
        enter(box);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("25"));
        // Home clears the selection first, so the check shows that Ctrl+A itself selected the
        // text; because the text is still "25", the A was not typed.
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QStringLiteral("25"));
        EXPECT_EQ(box->selectedText(), QStringLiteral("25"));
    }
}

// Ways text reaches a box without a key of its own.
void commitText(QLineEdit* box, const QString& text) {
    // An input-method event that carries only a commit string, the way finished text arrives from
    // an input method.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

void pasteFromMenu(QLineEdit* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    // Opens the box's own context menu, which becomes the active pop-up.
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(box, &open);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    const auto paste = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
        // Matched by prefix, because the translated label can be followed by a shortcut.
        return action->text().startsWith(QLineEdit::tr("&Paste"));
    });
    ASSERT_NE(paste, actions.end());
    (*paste)->trigger();
    // Closes the menu so that it does not stay open over the next delivery.
    menu->close();
}

TEST_F(SidePanelWindowTest, NumberBoxesTellThePlatformTheyTakeNoInputMethod) {
    auto form = start();
    const auto takesInputMethod = [](QWidget* box) {
        // Asks the box, as the platform would, whether it takes an input method, together with its
        // hints and cursor rectangle.
        QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints | Qt::ImCursorRectangle);
        QApplication::sendEvent(box, &query);
        // Even with no input method, the box must still report a valid cursor rectangle.
        EXPECT_TRUE(query.value(Qt::ImCursorRectangle).toRect().isValid());
        return query.value(Qt::ImEnabled).toBool();
    };
    for (QLineEdit* box : numberBoxes(*form)) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_FALSE(takesInputMethod(box));
    }
    EXPECT_TRUE(takesInputMethod(form->ui.Edit6)); // the honorific is text
}

TEST_F(SidePanelWindowTest, TextArrivingWithoutKeysGoesInAsHalfWidthDigitsOrNotAtAll) {
    auto form = openShown({{1, "あ", "安藤"}});
    QLineEdit* box = form->ui.Edit10;
    using Delivery = void (*)(QLineEdit*, const QString&);
    // Both ways of delivering text run through the same checks in the loop below.
    const std::pair<const char*, Delivery> ways[] = {{"input method", commitText},
                                                     {"menu paste", pasteFromMenu}};
    for (const auto& [way, deliver] : ways) {
        SCOPED_TRACE(way);
        enter(box);
        box->clear();
        // Full-width digits become the half-width "10" and are applied as a tax rate of 0.1.
        deliver(box, u8("１０"));
        EXPECT_EQ(box->text(), QStringLiteral("10"));
        EXPECT_EQ(form->SalesTaxRate, 0.1);
        EXPECT_EQ(form->CDS2.asFloat("SalesTax"), 0.1);
        // Unlike typed keys, which are filtered one by one, "7.5" and "あ" are refused whole, so
        // the box keeps "10".
        deliver(box, u8("7.5"));
        deliver(box, u8("あ"));
        EXPECT_EQ(box->text(), QStringLiteral("10"));
    }
    // A full-width digit from the keyboard itself.
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_5, u8("５"), Qt::NoModifier);
    EXPECT_EQ(box->text(), QStringLiteral("105"));

    // 15 rows from the input method are 15 rows, not the fallback's 21.
    enter(form->ui.Edit12);
    form->ui.Edit12->selectAll();
    // Committed while the box is all selected, "１５" replaces the text; after leaving, the table
    // has 15 rows.
    commitText(form->ui.Edit12, u8("１５"));
    form->ui.ScrollBox1->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(form->StringGrid1.rowCount(), 15);
    EXPECT_EQ(form->ui.Edit12->text(), QStringLiteral("15"));
}

TEST_F(SidePanelWindowTest, LoweringTheRowCountHidesALineAndRaisingItShowsItAgain) {
    const auto withLine20 = [](Dataset& data) {
        LineItemTable table(21);
        table.setDefaultTitles();
        table.setCell(20, ColItem, sj("二十行目"));
        data.setInteger("linecount", 21);
        data.setText("Sum", GridSaveCSV(table));
    };
    auto form = openShown({{1, "あ", "安藤", true, withLine20}});
    ASSERT_EQ(form->StringGrid1.rowCount(), 21);
    ASSERT_EQ(form->StringGrid1.cell(20, ColItem), sj("二十行目"));

    clickSpin(form->ui.UpDown2, false);
    EXPECT_EQ(form->ui.Edit12->text(), QStringLiteral("20"));
    EXPECT_EQ(form->LineCount, 19);
    EXPECT_EQ(form->RowSelected.size(), 20);
    EXPECT_EQ(form->CDS2.asInteger("linecount"), 20);
    EXPECT_TRUE(form->StringGrid1.cell(20, ColItem).isEmpty());
    EXPECT_TRUE(form->CDS2.asText("Sum").contains(sj("二十行目"))); // not encoded again

    clickSpin(form->ui.UpDown2, true);
    EXPECT_EQ(form->StringGrid1.cell(20, ColItem), sj("二十行目"));
    EXPECT_EQ(form->CDS2.asInteger("linecount"), 21);
}

TEST_F(SidePanelWindowTest, ASpinGivesARecordWithoutNumberTheNextNumber) {
    // Clears the record's number field.
    const auto noNumber = [](Dataset& data) { data.setNull("num"); };
    auto form = openShown({{7, "あ", "安藤"}, {0, "あ", "伊藤", true, noNumber}});
    // Moves to the second record, the one without a number, and shows it in the window.
    form->CDS2.last();
    form->ShowCurrentRecord();
    ASSERT_TRUE(form->CDS2.isNull("num"));
    const qint32 last = form->LastRecordNumber;
    // The first step of the position spin gives the record LastRecordNumber + 1 and moves the
    // position to 205.
    clickSpin(form->ui.UpDown4, true);
    EXPECT_EQ(form->CDS2.asInteger("num"), last + 1);
    EXPECT_EQ(form->TablePosition, 205);
    EXPECT_EQ(form->ui.Edit14->text(), QStringLiteral("205"));
    clickSpin(form->ui.UpDown4, true);
    EXPECT_EQ(form->CDS2.asInteger("num"), last + 1); // numbered once
}

TEST_F(SidePanelWindowTest, SpinsSetPitchPositionMarginAndFontSize) {
    auto form = openShown({{1, "あ", "安藤"}});
    // One step up of the pitch spin gives 23; the cell editor follows at 22, one pixel shorter.
    clickSpin(form->ui.UpDown1, true);
    EXPECT_EQ(form->LineHeight, 23);
    EXPECT_EQ(form->ui.Edit11->text(), QStringLiteral("23"));
    EXPECT_EQ(form->CDS2.asInteger("lineheight"), 23);
    EXPECT_EQ(form->ui.Edit1->height(), 22);

    clickSpin(form->ui.UpDown5, true, 5); // 10 by 5 up to 30
    EXPECT_EQ(form->settings.Margin, 30);
    EXPECT_EQ(form->ui.Edit7->text(), QStringLiteral("30"));

    clickSpin(form->ui.UpDown3, true, 3); // stops at 2
    EXPECT_EQ(form->settings.FontSizeOffset, 2);
    EXPECT_EQ(form->ui.Edit13->text(), QStringLiteral("2"));
    EXPECT_EQ(form->ui.Memo2->font().pixelSize(), page::pointsToPixels(14));
}

TEST_F(SidePanelWindowTest, PrintScaleResizesThePageAndScalesTheColumnWidths) {
    auto form = openShown({{1, "あ", "安藤"}});
    // With the default scale, the page has the size computePageSize gives for "0".
    const QSize page0 = form->ui.PB1->size();
    ColumnWidths expected = form->colWidths;
    const PrinterCaps caps = form->printer().caps();
    ASSERT_EQ(page0, computePageSize(caps, QStringLiteral("0"), {}).page);

    // setText alone applies the scale, without any focus change.
    form->ui.Edit15->setText(QStringLiteral("50"));
    const QSize page50 = computePageSize(caps, QStringLiteral("50"), {}).page;
    EXPECT_EQ(form->ui.PB1->size(), page50);
    // A scale of 50 makes the page about one and a half times as wide as at 0, to within a pixel.
    EXPECT_NEAR(page50.width(), 1.5 * page0.width(), 1);
    EXPECT_EQ(form->ui.UpDown6->position(), 50);
    ::ScaleColumnWidths(expected, page50.width(), page0.width());
    EXPECT_EQ(form->colWidths, expected);
    // The record's line1 field holds the first column width.
    EXPECT_EQ(form->CDS2.asInteger("line1"), expected.ColWidth1);

    // Emptied, the box is no integer: reported, and nothing changes.
    form->ui.Edit15->setText(QString());
    // The fixture's dialog service collects the error text instead of showing it.
    EXPECT_EQ(dialogs.errors, QStringList{u8("'' は整数ではありません")});
    EXPECT_EQ(form->ui.PB1->size(), page50);
    EXPECT_EQ(form->ui.UpDown6->position(), 50);
    EXPECT_EQ(form->colWidths, expected);
}

TEST_F(SidePanelWindowTest, OptionsKindFontAndColoursRepaintThePageAtOnce) {
    auto form = openShown({{1, "あ", "安藤"}});
    int paints = form->ui.PB1->paintCount();
    // Tells whether the page painted since the last call, then resets the count for the next
    // check.
    const auto repainted = [&] {
        const bool more = form->ui.PB1->paintCount() > paints;
        paints = form->ui.PB1->paintCount();
        return more;
    };
    form->ui.CheckBox1->click();
    EXPECT_TRUE(repainted());
    form->ui.CheckBox3->click();
    EXPECT_TRUE(repainted());
    // Picks the kind button with id 2.
    form->ui.RadioGroup1Items->button(2)->click();
    EXPECT_TRUE(repainted());

    // An edited font name goes into the settings and into the cell editor's and remarks' fonts.
    form->ui.ComboBox1->setEditText(QStringLiteral("Noto Sans"));
    EXPECT_TRUE(repainted());
    EXPECT_EQ(form->settings.FontName, QStringLiteral("Noto Sans"));
    EXPECT_EQ(form->ui.Edit1->font().family(), QStringLiteral("Noto Sans"));
    EXPECT_EQ(form->ui.Memo2->font().family(), QStringLiteral("Noto Sans"));

    // The dialog starts black, then from the colour last chosen; a cancel changes nothing.
    dialogs.colorAnswers = {QColor(0x11, 0x22, 0x33), std::nullopt};
    const colornames::ColorValue fontColor = form->settings.FontColor;
    // A right press on the line swatch opens the colour dialog.
    QTest::mouseClick(form->ui.Shape1, Qt::RightButton);
    EXPECT_TRUE(repainted());
    // The stored value keeps red in the low byte and blue in the third byte: (0x11, 0x22, 0x33)
    // becomes 0x00332211.
    EXPECT_EQ(form->settings.LineColor, 0x00332211u);
    EXPECT_EQ(form->ui.Shape1->brushColor(), QColor(0x11, 0x22, 0x33));
    // A left press on the font swatch opens the dialog, which is cancelled, so FontColor stays as
    // it was.
    QTest::mouseClick(form->ui.Shape2, Qt::LeftButton);
    EXPECT_TRUE(repainted());
    EXPECT_EQ(form->settings.FontColor, fontColor);
    // The dialog opened first with black and then with the line colour just chosen.
    EXPECT_EQ(dialogs.colorInitials, (QList<QColor>{Qt::black, QColor(0x11, 0x22, 0x33)}));
}

// The box is as narrow as the panel; its list opens as wide as the longest typeface name.
TEST_F(SidePanelWindowTest, FontListOpensWideEnoughForEveryName) {
    auto form = openShown({{1, "あ", "安藤"}});
    QComboBox* box = form->ui.ComboBox1;
    QAbstractItemView* list = box->view();
    // The width the list needs for its widest name.
    const int needed = list->sizeHintForColumn(0);
    // This is a precondition on the installed fonts, not on the window.
    ASSERT_GT(needed, box->width() / 2); // names longer than a few letters are installed
    box->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    // The open list is at least as wide as its widest name, even though the box is narrower.
    EXPECT_GE(list->viewport()->width(), needed);
    box->hidePopup();
}

TEST_F(SidePanelWindowTest, PanelControlsSuspendTheCommandsUntilTheyAreLeft) {
    auto form = openShown({{1, "あ", "安藤"}});
    // Turns the commands on, selects row 3, shows the cell editor and puts the focus on the page.
    const auto prepareEdit = [&] {
        form->ActionList1->setSuspended(false);
        form->RowSelected.SelectOnlyRow(3);
        form->ui.Edit1->show();
        form->ui.ScrollBox1->setFocus(Qt::MouseFocusReason);
    };
    prepareEdit();
    // Entering a panel box suspends the commands, hides the cell editor and clears the selection.
    enter(form->ui.Edit11);
    EXPECT_TRUE(form->ActionList1->isSuspended());
    EXPECT_FALSE(form->ui.Edit1->isVisible());
    EXPECT_FALSE(form->RowSelected.IsRowSelected(3));
    // Leaving for the page turns the commands back on.
    form->ui.ScrollBox1->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(form->ActionList1->isSuspended());

    // Edit14 and CheckBox2 leave the commands and the page alone; Edit14 applies on leaving.
    for (QWidget* control : std::initializer_list<QWidget*>{form->ui.Edit14, form->ui.CheckBox2}) {
        SCOPED_TRACE(control->objectName().toStdString());
        prepareEdit();
        enter(control);
        EXPECT_FALSE(form->ActionList1->isSuspended());
        EXPECT_TRUE(form->RowSelected.IsRowSelected(3));
    }
    // The record buttons above the page are not panel controls.
    prepareEdit();
    enter(form->ui.Button4);
    EXPECT_FALSE(form->ActionList1->isSuspended());
    EXPECT_TRUE(form->RowSelected.IsRowSelected(3));

    // An empty position box falls back to 200, and 1000 is taken as typed.
    typeAndLeave(*form, form->ui.Edit14, QString());
    EXPECT_EQ(form->TablePosition, 200);
    typeAndLeave(*form, form->ui.Edit14, QStringLiteral("1000"));
    EXPECT_EQ(form->TablePosition, 1000);

    // A press on the bare panel takes the focus, so the box is left and applied.
    enter(form->ui.Edit11);
    form->ui.Edit11->selectAll();
    QTest::keyClicks(form->ui.Edit11, QStringLiteral("30"));
    // Scans down the middle of Panel3 for the first point that has no child control.
    QPoint bare;
    for (int y = 0; y < form->ui.Panel3->height() && bare.isNull(); ++y)
        if (!form->ui.Panel3->childAt(form->ui.Panel3->width() / 2, y))
            bare = QPoint(form->ui.Panel3->width() / 2, y);
    ASSERT_FALSE(bare.isNull());
    // The press gives Panel3 the focus, which applies the typed 30; the commands stay suspended
    // because Panel3 is itself part of the panel.
    QTest::mouseClick(form->ui.Panel3, Qt::LeftButton, {}, bare);
    EXPECT_TRUE(form->ui.Panel3->hasFocus());
    EXPECT_EQ(form->LineHeight, 30);
    EXPECT_TRUE(form->ActionList1->isSuspended());
}

// Only the bare panel takes the focus: a press on a label, a swatch, the kind box's frame
// or a spin arrow leaves the cell edit and the commands as they were, and a spin steps
// from its own position, not from a value still being typed beside it.
TEST_F(SidePanelWindowTest, PressesOnPanelPartsOtherThanTheBarePanelKeepTheFocus) {
    auto form = openShown({{1, "あ", "安藤"}});
    // The window is made large enough that the colour swatches are inside Panel3.
    form->resize(800, 700); // the whole panel in sight
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->ui.Panel3->rect().contains(form->ui.Shape1->geometry()); }));
    // Scans upward from near the bottom-right corner for a point with no child, which lands on the
    // group box's frame.
    const auto bareSpotOf = [](QWidget* w) {
        for (int y = w->height() - 2; y > 0; --y)
            if (!w->childAt(w->width() - 3, y))
                return QPoint(w->width() - 3, y);
        return QPoint();
    };
    // A cancel is queued for each swatch press, so any dialog that opens changes nothing.
    dialogs.colorAnswers = {std::nullopt, std::nullopt};
    struct Target {
        QWidget* widget;
        QPoint at;
    };
    const Target targets[] = {
        {form->findChild<QLabel*>(QStringLiteral("Label13")), {5, 5}},
        {form->findChild<QLabel*>(QStringLiteral("Label7")), {60, 5}},
        {form->ui.Shape1, {5, 5}},
        {form->ui.Shape2, {5, 5}},
        {form->ui.RadioGroup1, bareSpotOf(form->ui.RadioGroup1)},
    };
    for (const Target& target : targets) {
        ASSERT_NE(target.widget, nullptr);
        SCOPED_TRACE(target.widget->objectName().toStdString());
        ASSERT_FALSE(target.at.isNull());
        // Each press starts from a fresh cell edit with the keys.
        editCellOfLine2(*form);
        QTest::mouseClick(target.widget, Qt::LeftButton, {}, target.at);
        EXPECT_TRUE(form->ui.Edit1->hasFocus());
        EXPECT_TRUE(form->ui.Edit1->isVisible());
        EXPECT_FALSE(form->ActionList1->isSuspended());
        EXPECT_TRUE(form->RowSelected.IsRowSelected(2));
    }

    enter(form->ui.Edit11);
    form->ui.Edit11->selectAll();
    QTest::keyClicks(form->ui.Edit11, QStringLiteral("30"));
    auto* up = form->ui.UpDown1->findChild<QToolButton*>(QStringLiteral("up"));
    ASSERT_NE(up, nullptr);
    // The spin steps from its own 22 to 23, ignoring the 30 typed but not yet applied; the focus
    // stays in the box.
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(form->LineHeight, 23);
    EXPECT_EQ(form->ui.Edit11->text(), QStringLiteral("23"));
    EXPECT_TRUE(form->ui.Edit11->hasFocus());
}

TEST_F(SidePanelWindowTest, ResizingTheWindowHidesTheCellEditorAndClearsTheSelection) {
    auto form = openShown({{1, "あ", "安藤"}});
    form->ActionList1->setSuspended(false);
    form->RowSelected.SelectOnlyRow(2);
    form->ui.Edit1->show();
    // A resize hides the cell editor and clears the selection; the check waits because the resize
    // is handled through events.
    form->resize(form->width() + 40, form->height() + 20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->ui.Edit1->isVisible(); }));
    EXPECT_FALSE(form->RowSelected.IsRowSelected(2));
    EXPECT_FALSE(form->ActionList1->isSuspended()); // no panel control has the keys
}

// The cell editor had the keys; hiding it must not pass them to a side-panel button, which
// would suspend the commands and clear the selection, and Space would press it.
TEST_F(SidePanelWindowTest, HidingTheFocusedCellEditorByWheelOrResizeLeavesTheKeysOnThePage) {
    auto form = openShown({{1, "あ", "安藤"}});
    const auto editCell = [&] { editCellOfLine2(*form); };
    // After the editor is hidden, the focus must be on the page, and a Space sent there must reach
    // the page view.
    const auto keysOnPage = [&] {
        EXPECT_FALSE(form->ui.Edit1->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), form->ui.ScrollBox1);
        EXPECT_FALSE(form->ActionList1->isSuspended());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(form->isPageViewShown());
    };

    editCell();
    const QPoint at(10, 10);
    // One wheel notch down over the page.
    QWheelEvent wheel(at, form->ui.PB1->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->ui.PB1, &wheel);
    keysOnPage();
    EXPECT_TRUE(form->RowSelected.IsRowSelected(2)); // the wheel only scrolls

    editCell();
    form->resize(form->width() + 40, form->height() + 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->ui.Edit1->isVisible(); }));
    keysOnPage();

    // The remarks hold the commands' keys only while they have the focus.
    form->ui.Memo2->show();
    form->ui.Memo2->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ActionList1->isSuspended(); }));
    form->resize(form->width() - 40, form->height() - 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->ui.Memo2->isVisible(); }));
    EXPECT_EQ(QApplication::focusWidget(), form->ui.ScrollBox1);
    EXPECT_FALSE(form->ActionList1->isSuspended());
}

TEST_F(SidePanelWindowTest, HintsShowOnEnteringAndClearOnLeavingExceptAfterRecordButtons) {
    auto form = start();
    // Entering a control shows its hint in the status bar, and leaving it clears the hint.
    hover(form->ui.Edit11, true);
    EXPECT_EQ(hint(*form), u8("行間　レコード毎に登録されます"));
    hover(form->ui.Edit11, false);
    EXPECT_EQ(hint(*form), QString());

    auto* label = form->findChild<QLabel*>(QStringLiteral("Label9"));
    ASSERT_NE(label, nullptr);
    hover(label, true);
    EXPECT_EQ(hint(*form),
              u8("このソフトによる余白設定（プリンター設定とは別）　iniファイルで管理"));
    // The label's pop-up hint is the same text as its status-bar hint.
    EXPECT_EQ(label->toolTip(), hint(*form));

    // Leaving a record button keeps its hint in the status bar.
    hover(form->ui.Button4, true);
    hover(form->ui.Button4, false);
    EXPECT_EQ(hint(*form), u8("新しいレコードを追加します"));
    hover(form->ui.RadioGroup1, true); // a pop-up hint only
    EXPECT_EQ(hint(*form), u8("新しいレコードを追加します"));
    EXPECT_EQ(form->ui.RadioGroup1->toolTip(), u8("印刷する種別を選びます"));
    // Entering a control without a hint clears the status bar.
    hover(form->ui.DBGrid1, true); // no hint: clears
    EXPECT_EQ(hint(*form), QString());

    hover(form->ui.Shape2, true);
    EXPECT_EQ(hint(*form), u8("フォントの色を変更　iniファイルで管理"));
    // Entering the window itself also clears the hint.
    hover(form.get(), true);
    EXPECT_EQ(hint(*form), QString());
}

TEST_F(SidePanelWindowTest, HintMenuItemSwitchesThePopUpHintsOnlyNotTheStatusBar) {
    auto form = openShown({{1, "あ", "安藤"}});
    QLineEdit* box = form->ui.Edit11;
    // Hides any pop-up hint, waits until it is gone, then asks the box for a fresh one and returns
    // its text, or an empty string if none appears.
    const auto popUp = [box] {
        QToolTip::hideText(); // fades out on a timer
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(box, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QString pitchHint = u8("行間　レコード毎に登録されます");
    EXPECT_EQ(popUp(), pitchHint);
    // Unchecking the menu item stops pop-up hints, while the status bar still shows the hint on
    // entry.
    form->ui.N23->trigger();
    EXPECT_FALSE(form->ui.N23->isChecked());
    EXPECT_EQ(popUp(), QString());
    hover(box, true);
    EXPECT_EQ(hint(*form), pitchHint);
    form->ui.N23->trigger();
    EXPECT_EQ(popUp(), pitchHint);
    // Hides the hint so that it does not carry into other tests.
    QToolTip::hideText();
}

// The real colour dialog: Enter takes the colour it opened with, Escape cancels.
TEST(ColorDialogTest, EnterChoosesTheOpeningColourAndEscapeCancels) {
    // The real dialogs, not the fixture's scripted answers.
    QtDialogService dialogs;
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        // chooseColor blocks in the dialog, so the key press is queued to run once the dialog's
        // event loop is running.
        QTimer::singleShot(0, [accept] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), QStringLiteral("ColorDialog1"));
            QTest::keyClick(dialog, accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        // Returns the chosen colour, or no value on cancel.
        const std::optional<QColor> chosen = dialogs.chooseColor(QColor(10, 20, 30));
        EXPECT_EQ(chosen.has_value(), accept);
        if (chosen) {
            EXPECT_EQ(*chosen, QColor(10, 20, 30));
        }
    }
}

} // namespace
