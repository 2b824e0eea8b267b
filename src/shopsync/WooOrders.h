#pragma once
// One sales order of the online shop as its REST interface returns it, and the
// statements that keep its rows in the HQ shop-order tables. Amounts, dates and
// codes stay the texts the shop sent until they are written.
#include <cstdint>
#include <string>
#include <vector>

#include "shopclient/ShopJson.h"
#include "shopclient/WooAddress.h"

namespace qshell {
struct SvrContext;
}

namespace WooOrders {

using WooAddress::TBillingDetails;
using WooAddress::TShippingDetails;

struct TWooMetaData {
  int32_t ID = 0;
  std::string Key;
  std::string Value;
};

struct TWooTaxes {
  int32_t TaxID = 0;
  std::string RateCode;
  std::string RateID;
  std::string Labelx;
  bool Compound = false;
  std::string TaxTotal;
  std::string ShippingTaxTotal;
  std::vector<TWooMetaData> MetaData;
};

struct TWooOrderItem {
  int32_t ID = 0;
  std::string Name;
  int32_t ProductID = 0;
  int32_t VariationID = 0;
  int32_t Quantity = 0;
  std::string TaxClass;
  std::string SubTotal;
  std::string SubTotalTax;
  std::string Total;
  std::string TotalTax;
  std::string Sku;
  std::string Price;
  std::vector<TWooTaxes> ItemTaxes;
  std::vector<TWooMetaData> ItemMetaData;
};

struct TWooShippingLines {
  int32_t ID = 0;
  std::string MethodTitle;
  std::string MethodID;
  std::string Total;
  std::string TotalTax;
  std::vector<TWooTaxes> Taxes;
  std::vector<TWooMetaData> MetaData;
};

struct TWooFeeLines {
  int32_t ID = 0;
  std::string Name;
  std::string TaxClass;
  std::string TaxStatus;
  std::string Total;
  std::string TotalTax;
  std::vector<TWooTaxes> Taxes;
  std::vector<TWooMetaData> MetaData;
};

struct TWooCouponLines {
  int32_t ID = 0;
  std::string Code;
  std::string Discount;
  std::string DiscountTax;
  std::vector<TWooMetaData> MetaData;
};

struct TWooRefunds {
  int32_t ID = 0;
  std::string Reason;
  std::string Total;
};

class TWooOrder {
 public:
  int32_t ID = 0;
  int32_t ParentID = 0;
  std::string Number, OrderKey, CreatedVia, Version, Status, Currency, DateCreated, DateCreatedGMT, DateModified,
      DateModifiedGMT, DiscountTotal, DiscountTax, ShippingTotal, ShippingTax, CartTax, Total, TotalTax;
  bool PricesIncludeTax = false;
  int32_t CustomerID = 0;
  std::string CustomerIPAddress, CustomerUserAgent, CustomerNote;
  TBillingDetails BillingDetails;
  TShippingDetails ShippingDetails;
  std::string PaymentMethod, PaymentMethodTitle, TransactionID, DatePaid, DatePaidGMT, DateCompleted,
      DateCompletedGMT, CartHash;
  std::vector<TWooMetaData> MetaData;
  std::vector<TWooOrderItem> OrderItems;
  std::vector<TWooTaxes> TaxLines;
  std::vector<TWooShippingLines> ShippingLines;
  std::vector<TWooFeeLines> FeeLines;
  std::vector<TWooCouponLines> CouponLines;
  std::vector<TWooRefunds> Refunds;
  bool SetPaid = false;  // never read from the shop, never stored

  // Fills the order from the text of one order object. False when the text is
  // no JSON. A value other than an object, or a list element other than an
  // object, raises ShopJson::JsonShapeError; what was read so far stays.
  bool LoadFromJSON(const std::string& text);
  bool LoadFromJSON(const ShopJson::JNode& order);

  // Appends to ctx.SQLBatch the order's rows: first the removal of every row
  // HQ holds of the order, then one upsert per row, so the tables hold exactly
  // what the shop sent once the batch commits.
  bool InsertSQL(qshell::SvrContext& ctx) const;
  // Appends the removal of the order (by ID) from all thirteen tables.
  bool DeleteSQL(qshell::SvrContext& ctx) const;
};

}  // namespace WooOrders
