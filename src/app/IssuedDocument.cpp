#include "app/IssuedDocument.h"

#include "invoice/RateGroups.h"
#include "page/PageRenderer.h"
#include "page/RecordingCanvas.h"
#include "platform/Cp932.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

#include <cmath>

namespace {

issued::Kind kindOf(int documentKind) {
    switch (documentKind) {
    case page::KindInvoice:
        return issued::Kind::Invoice;
    case page::KindDeliveryNote:
        return issued::Kind::Delivery;
    default:
        return issued::Kind::Estimate;
    }
}

// Every drawing command with its pen, brush and font: any change a reader of the sheet
// could see changes the fingerprint, and nothing else does.
QByteArray fingerprint(const QList<page::CanvasOp>& ops, QSize page) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << page;
    for (const page::CanvasOp& op : ops) {
        out << int(op.kind) << op.rect << op.from << op.to << op.text << int(op.layout)
            << op.pen.color << op.pen.width << int(op.pen.style) << op.brush.solid << op.brush.color
            << op.font.family << op.font.pixelSize << op.font.color;
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

issued::Document issuedDocumentOf(page::PageModel model) {
    // As the sheet is drawn: no hover frame, no drag marks, from the top.
    model.Printing = true;
    model.hoverFrame = {};
    model.PageDrag = false;
    model.BorderDrag = {};
    model.SenderEdgeDrag = false;
    model.scrollY = 0;
    model.selection = nullptr;

    page::RecordingCanvas canvas;
    const TableTotals totals = page::DrawPage(canvas, model);

    issued::Document document;
    document.kind = kindOf(model.documentKind);
    document.number = model.num;
    document.date = model.sday;
    document.party = cp932::decodeShown(model.name).trimmed();
    document.subtotal = totals.Subtotal;
    document.tax = totals.TaxAmount;
    document.total = totals.GrandTotal;
    const auto rates = model.table ? invoice::PageRateTotals(*model.table, model.SalesTaxRate,
                                                             model.invoice)
                                   : std::nullopt;
    if (rates) {
        for (const invoice::RateGroup& group : rates->groups)
            document.rates.push_back(
                {int(std::lround(group.rate * 100)), group.subtotal, group.tax});
    } else {
        // Plain totals are the record's one rate: the accountant's export books the sale
        // by rate, and would otherwise have no rate to book it at.
        document.rates.push_back(
            {int(std::lround(model.SalesTaxRate * 100)), document.subtotal, document.tax});
    }
    document.drawingKey = fingerprint(canvas.ops(), {model.pageWidth, model.pageHeight});
    return document;
}
