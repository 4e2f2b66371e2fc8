#pragma once
// The account titles and tax categories the accounting layouts name, as the two programs
// name them by default. A shop whose books use other names renames them on import.
namespace payments::titles {

inline constexpr char kReceivable[] = "売掛金";
inline constexpr char kSales[] = "売上高";
inline constexpr char kBankDeposit[] = "普通預金";
inline constexpr char kBankFee[] = "支払手数料";

// Journal layout (the desktop program): tax-included amounts, "込" in the category.
inline constexpr char kJournalSales10[] = "課税売上込10%";
inline constexpr char kJournalSalesReduced8[] = "課税売上込軽減8%";
inline constexpr char kJournalPurchase10[] = "課対仕入込10%";
inline constexpr char kJournalNoTax[] = "対象外";

// Transaction layout (the cloud program).
inline constexpr char kDealSales10[] = "課税売上10%";
inline constexpr char kDealSalesReduced8[] = "課税売上8%（軽）";
inline constexpr char kDealPurchase10[] = "課対仕入10%";
inline constexpr char kDealNoTax[] = "対象外";

} // namespace payments::titles
