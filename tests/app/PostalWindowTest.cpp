// The record list's 〒 and 住所 editors with the postcode table: keys typed into the real
// editors, lists chosen from with the keys and the mouse, the result read from the saved file.
#include "MainWindowFixture.h"
#include "RecordTestFile.h"
#include "WindowInput.h"
#include "app/OfferList.h"
#include "platform/Cp932.h"
#include "records/DataFile.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace recordtest;
using windowinput::type;

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

class PostalWindowTest : public MainWindowFixture {
protected:
    static void focus(QWidget* widget) {
        widget->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }, 2000));
    }
    // A new record in the list, its 〒 editor focused.
    static QLineEdit* newRecordPostcode(TForm1& form) {
        form.findChild<QPushButton*>(QStringLiteral("Button4"))->click();
        QLineEdit* edit = form.ui.Edit3;
        EXPECT_EQ(edit->text(), QString());
        focus(edit);
        return edit;
    }
    // The saved file's record `num`: its postcode and address.
    std::pair<QByteArray, QByteArray> savedRecord(const QString& file, int num) {
        Dataset saved;
        EXPECT_EQ(DataFile::load(saved, file), QString());
        for (saved.first(); !saved.eof(); saved.next())
            if (saved.asInteger("num") == num)
                return {saved.asText("pcode"), saved.asText("addr")};
        ADD_FAILURE() << "no record " << num;
        return {};
    }
};

TEST_F(PostalWindowTest, SevenDigitsFillAnEmptyAddressAndTheCaretWaitsForTheBlockNumber) {
    auto form = openList({{1, "あ", "安藤"}});
    for (const char* typed : {"1000001", "100-0001", "１００－０００１", "〒100-0001"}) {
        SCOPED_TRACE(typed);
        QLineEdit* postcode = newRecordPostcode(*form);
        const QString text = u8(typed);
        type(postcode, text.chopped(1));
        EXPECT_EQ(form->ui.Edit4->text(), QString()); // six digits are no code yet
        type(postcode, text.right(1));
        EXPECT_EQ(form->ui.Edit4->text(), u8("東京都千代田区千代田"));
        EXPECT_FALSE(form->townList()->isShown());
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->ui.Edit4->hasFocus(); }, 2000));
        type(form->ui.Edit4, u8("1-1"));
        // The postcode as typed, the address with what followed.
        EXPECT_EQ(form->CDS2.asText("pcode"), cp932::encode(text));
        EXPECT_EQ(form->CDS2.asText("addr"), sj("東京都千代田区千代田1-1"));
    }
    const int num = form->CDS2.asInteger("num");
    ASSERT_TRUE(form->afsave());
    EXPECT_EQ(savedRecord(form->CurrentFileName, num),
              std::make_pair(sj("〒100-0001"), sj("東京都千代田区千代田1-1")));
}

TEST_F(PostalWindowTest, AnAddressWithTextIsKeptAndItsCodesTownsOnlyOffered) {
    auto form =
        openList({{1, "あ", "安藤", true, [](Dataset& d) { d.setText("addr", sj("旧住所")); }}});
    focus(form->ui.Edit3);
    type(form->ui.Edit3, u8("1000001"));
    EXPECT_EQ(form->townList()->items(), QStringList{u8("東京都千代田区千代田")});
    EXPECT_EQ(form->ui.Edit4->text(), u8("旧住所"));
    // Esc, as an input method hands it to the editor, leaves the list and the address.
    QTest::keyClick(form->ui.Edit3, Qt::Key_Escape);
    EXPECT_FALSE(form->townList()->isShown());
    EXPECT_EQ(form->CDS2.asText("addr"), sj("旧住所"));
    EXPECT_EQ(form->CDS2.asText("pcode"), "1000001");
    EXPECT_TRUE(form->ui.Edit3->hasFocus());

    // A code that does not exist offers nothing and changes nothing.
    form->ui.Edit3->clear();
    type(form->ui.Edit3, u8("1000009"));
    EXPECT_FALSE(form->townList()->isShown());
    EXPECT_EQ(form->CDS2.asText("addr"), sj("旧住所"));

    ASSERT_TRUE(form->afsave());
    EXPECT_EQ(savedRecord(form->CurrentFileName, 1),
              std::make_pair(QByteArray("1000009"), sj("旧住所")));
}

TEST_F(PostalWindowTest, ACodeWithSeveralTownsIsChosenFromTheListWithTheKeys) {
    auto form = openList({{1, "あ", "安藤"}});
    QLineEdit* postcode = newRecordPostcode(*form);
    type(postcode, u8("260-0822"));
    ASSERT_EQ(form->townList()->items(),
              (QStringList{u8("千葉県千葉市中央区蘇我"), u8("千葉県千葉市中央区蘇我町")}));
    EXPECT_EQ(form->ui.Edit4->text(), QString()); // nothing until one is chosen
    EXPECT_TRUE(form->ActionList1->isSuspended());
    QTest::keyClick(postcode, Qt::Key_Down);
    QTest::keyClick(postcode, Qt::Key_Down);
    QTest::keyClick(postcode, Qt::Key_Return);
    EXPECT_FALSE(form->townList()->isShown());
    EXPECT_FALSE(form->ActionList1->isSuspended());
    EXPECT_EQ(form->ui.Edit4->text(), u8("千葉県千葉市中央区蘇我町"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->ui.Edit4->hasFocus(); }, 2000));
    EXPECT_EQ(form->ui.Edit4->cursorPosition(), form->ui.Edit4->text().size());
    const int num = form->CDS2.asInteger("num");
    ASSERT_TRUE(form->afsave());
    EXPECT_EQ(savedRecord(form->CurrentFileName, num),
              std::make_pair(QByteArray("260-0822"), sj("千葉県千葉市中央区蘇我町")));
}

// The list's own keys, pressed on the list widget itself, and the mouse.
TEST_F(PostalWindowTest, TheListsKeysAndMouseOnTheRealWidget) {
    auto form =
        openList({{1, "あ", "安藤", true, [](Dataset& d) { d.setText("addr", sj("旧住所")); }}});
    QAbstractItemView* list = form->townList()->popup();
    const auto offerAgain = [&] {
        focus(form->ui.Edit3);
        form->ui.Edit3->clear();
        type(form->ui.Edit3, u8("2600822"));
        ASSERT_TRUE(form->townList()->isShown());
    };
    // Enter with nothing chosen only closes the list.
    offerAgain();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(form->townList()->isShown());
    EXPECT_EQ(form->ui.Edit4->text(), u8("旧住所"));
    // Esc on the list.
    offerAgain();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(form->townList()->isShown());
    EXPECT_EQ(form->CDS2.asText("addr"), sj("旧住所"));
    // Down then Up comes back to the first; Enter on the list chooses it, over the text.
    offerAgain();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Enter);
    EXPECT_EQ(form->CDS2.asText("addr"), sj("千葉県千葉市中央区蘇我"));
    // A click on the second.
    offerAgain();
    const QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_FALSE(form->townList()->isShown());
    EXPECT_EQ(form->CDS2.asText("addr"), sj("千葉県千葉市中央区蘇我町"));
}

TEST_F(PostalWindowTest, AnAddressTypedIntoARecordWithoutPostcodeOffersItsCodes) {
    auto form = openList({{1, "あ", "安藤"}});
    form->findChild<QPushButton*>(QStringLiteral("Button4"))->click();
    QLineEdit* address = form->ui.Edit4;
    focus(address);
    type(address, u8("港区虎の"));
    const QStringList offered = form->codeList()->items();
    const int row = int(offered.indexOf(u8("105-0001　東京都港区虎ノ門")));
    ASSERT_GE(row, 0) << offered.join('\n').toStdString();
    for (int i = 0; i <= row; ++i)
        QTest::keyClick(address, Qt::Key_Down);
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_FALSE(form->codeList()->isShown());
    EXPECT_EQ(form->ui.Edit3->text(), u8("105-0001"));
    EXPECT_EQ(address->text(), u8("東京都港区虎ノ門"));
    EXPECT_EQ(address->cursorPosition(), address->text().size());
    const int num = form->CDS2.asInteger("num");
    ASSERT_TRUE(form->afsave());
    EXPECT_EQ(savedRecord(form->CurrentFileName, num),
              std::make_pair(QByteArray("105-0001"), sj("東京都港区虎ノ門")));

    // A record with a postcode is offered no codes.
    type(address, u8("1"));
    address->clear();
    type(address, u8("港区虎の"));
    EXPECT_FALSE(form->codeList()->isShown());
}

} // namespace
