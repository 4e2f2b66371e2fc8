// The record list's 〒 and 住所 editors helping each other: a postcode fills the address, an
// address being typed offers its postcodes. The table and its lookups live in postal/;
// this only wires them. The postcode is kept exactly as the user typed it.
#include "app/TForm1.h"

#include "app/OfferList.h"
#include "platform/Cp932.h"
#include "postal/PostalCode.h"

#include <QLineEdit>

namespace {
// Codes offered for an address at most; the list is for choosing, not for browsing.
constexpr std::size_t kMaxOfferedCodes = 50;
// An address shorter than this offers nothing: one character matches half the country.
constexpr qsizetype kMinAddressForCodes = 2;
// Between a code and its address in the list of codes.
constexpr char16_t kCodeAddressGap = u'\u3000';

const postal::PostalTable& postcodes() {
    return postal::PostalTable::builtIn();
}
} // namespace

void TForm1::connectPostal() {
    townList_ = new OfferList(ui.Edit3, QStringLiteral("TownOffer"), ActionList1,
                              [this](int row) { ChooseTown(row); });
    codeList_ = new OfferList(ui.Edit4, QStringLiteral("CodeOffer"), ActionList1,
                              [this](int row) { ChooseCode(row); });
    // After the editors' own handlers (TForm1List.cpp), which store the text first.
    connect(ui.Edit3, &QLineEdit::textChanged, this, [this] { OfferTowns(); });
    connect(ui.Edit4, &QLineEdit::textChanged, this, [this] { OfferCodes(); });
}

void TForm1::OfferTowns() {
    offeredTowns_.clear();
    if (fillingPostal_ || !ui.Edit3->hasFocus()) {
        townList_->hide();
        return;
    }
    offeredTowns_ = postcodes().lookup(ui.Edit3->text());
    // One town fills an empty address; several, or an address already written, are
    // offered, so nothing typed is overwritten unasked.
    if (offeredTowns_.size() == 1 && CDS2.asText("addr").isEmpty()) {
        townList_->hide();
        FillAddress(offeredTowns_.front().text());
        return;
    }
    QStringList items;
    for (const postal::PostalAddress& town : offeredTowns_)
        items.append(town.text());
    townList_->offer(items);
}

void TForm1::ChooseTown(int row) {
    if (row < 0 || row >= int(offeredTowns_.size()))
        return;
    const QString address = offeredTowns_[size_t(row)].text();
    townList_->hide();
    FillAddress(address);
}

void TForm1::OfferCodes() {
    offeredCodes_.clear();
    const QString text = ui.Edit4->text().trimmed();
    if (fillingPostal_ || !ui.Edit4->hasFocus() || !CDS2.asText("pcode").isEmpty() ||
        text.size() < kMinAddressForCodes) {
        codeList_->hide();
        return;
    }
    offeredCodes_ = postcodes().byAddressPrefix(text, kMaxOfferedCodes);
    QStringList items;
    for (const postal::PostalAddress& code : offeredCodes_)
        items.append(postal::shownPostcode(code.code) + kCodeAddressGap + code.text());
    codeList_->offer(items);
}

void TForm1::ChooseCode(int row) {
    if (row < 0 || row >= int(offeredCodes_.size()))
        return;
    const postal::PostalAddress chosen = offeredCodes_[size_t(row)];
    codeList_->hide();
    const QString code = postal::shownPostcode(chosen.code);
    CDS2.setText("pcode", cp932::encode(code));
    {
        fillingPostal_ = true;
        ui.Edit3->setText(code);
        fillingPostal_ = false;
    }
    // What was typed is the start of the chosen address, in whatever width or kana: the
    // address is written out whole.
    FillAddress(chosen.text());
}

void TForm1::FillAddress(const QString& address) {
    // Typing the postcode into an empty view made the record already.
    if (CDS2.isEmpty())
        return;
    CDS2.setText("addr", cp932::encode(address));
    {
        fillingPostal_ = true;
        ui.Edit4->setText(address);
        fillingPostal_ = false;
    }
    ReloadRecordList();
    ui.Edit4->setFocus();
    ui.Edit4->setCursorPosition(int(ui.Edit4->text().size()));
    RepaintPage();
}
