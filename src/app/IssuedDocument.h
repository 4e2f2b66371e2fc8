#pragma once
// What the register of issued documents keeps of the page being output: its kind,
// number, date, counterparty and totals as the page shows them, and a fingerprint of the
// drawing that tells an unchanged document from a changed one.
#include "issued/Issued.h"
#include "page/PageModel.h"

// The page of `model` as it prints: drawn once without the screen's marks to read its
// totals and its fingerprint. `model.table` gets its amounts written, as painting does.
issued::Document issuedDocumentOf(page::PageModel model);
