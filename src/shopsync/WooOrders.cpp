/*
 * Reads one shop order from the shop's JSON into TWooOrder and turns it into SQL appended to the
 * context's batch. The order carries its line items, taxes, shipping, fee and coupon lines,
 * refunds and meta entries. Each reading helper fills one nested struct and is handed to
 * ReadObjectList once per list. Writing goes through Writer, which fixes the CO, Branch, AppId and
 * OrderId of every statement. InsertSQL first deletes the order from every table in kOrderTables
 * and then upserts each row, so kOrderTables must name every table InsertSQL writes to. Amount
 * texts become numbers only at write time.
 */
#include "shopsync/WooOrders.h"

#include "platform/Formats.h"
#include "records/Upsert.h"
#include "shell/SvrContext.h"
#include "shell/SysGen.h"
#include "shopsync/WooMetaData.h"

namespace WooOrders {

using ShopJson::JNode;
using ShopJson::ReadFlag;
using ShopJson::ReadInteger;
using ShopJson::ReadObjectList;
using ShopJson::ReadText;

namespace {

// ---------------------------------------------------------------------------
// Reading

// Order, line-item, shipping-line and fee-line meta data keep an array value as
// its compact JSON text.
constexpr auto ReadMetaData = WooMetaData::ReadEntry<TWooMetaData>;

// Tax-entry and coupon meta data read their value by the plain text rule.
void ReadPlainMetaData(const JNode& e, TWooMetaData& m) {
  // Unlike the shared reader, this one does not clear Value first and reads it through ReadText,
  // so a non-text value follows ReadText's rule instead of becoming compact JSON.
  ReadInteger(e, "id", m.ID);
  ReadText(e, "key", m.Key);
  ReadText(e, "value", m.Value);
}

void ReadTax(const JNode& e, TWooTaxes& t) {
  // The entry's "id" is stored as TaxID, and that becomes the row key wherever the tax is written;
  // "label" lands in Labelx.
  ReadInteger(e, "id", t.TaxID);
  ReadText(e, "rate_code", t.RateCode);
  ReadText(e, "rate_id", t.RateID);
  ReadText(e, "label", t.Labelx);
  ReadFlag(e, "compound", t.Compound);
  ReadText(e, "tax_total", t.TaxTotal);
  ReadText(e, "shipping_tax_total", t.ShippingTaxTotal);
  ReadObjectList(e, "meta_data", t.MetaData, ReadPlainMetaData);
}

void ReadItem(const JNode& e, TWooOrderItem& i) {
  ReadInteger(e, "id", i.ID);
  ReadText(e, "name", i.Name);
  // The name is stripped of tags right after reading, so the stored line name is plain text. Fee
  // names get the same treatment; shipping method titles do not.
  i.Name = qshell::sg_StripTags(i.Name);
  ReadInteger(e, "product_id", i.ProductID);
  ReadInteger(e, "variation_id", i.VariationID);
  ReadInteger(e, "quantity", i.Quantity);
  ReadText(e, "tax_class", i.TaxClass);
  ReadText(e, "subtotal", i.SubTotal);
  ReadText(e, "subtotal_tax", i.SubTotalTax);
  ReadText(e, "total", i.Total);
  ReadText(e, "total_tax", i.TotalTax);
  ReadText(e, "sku", i.Sku);
  ReadText(e, "price", i.Price);
  ReadObjectList(e, "taxes", i.ItemTaxes, ReadTax);
  ReadObjectList(e, "meta_data", i.ItemMetaData, ReadMetaData);
}

void ReadShippingLine(const JNode& e, TWooShippingLines& s) {
  ReadInteger(e, "id", s.ID);
  ReadText(e, "method_title", s.MethodTitle);
  ReadText(e, "method_id", s.MethodID);
  ReadText(e, "total", s.Total);
  ReadText(e, "total_tax", s.TotalTax);
  ReadObjectList(e, "taxes", s.Taxes, ReadTax);
  ReadObjectList(e, "meta_data", s.MetaData, ReadMetaData);
}

void ReadFeeLine(const JNode& e, TWooFeeLines& f) {
  ReadInteger(e, "id", f.ID);
  ReadText(e, "name", f.Name);
  f.Name = qshell::sg_StripTags(f.Name);
  ReadText(e, "tax_class", f.TaxClass);
  ReadText(e, "tax_status", f.TaxStatus);
  ReadText(e, "total", f.Total);
  ReadText(e, "total_tax", f.TotalTax);
  ReadObjectList(e, "taxes", f.Taxes, ReadTax);
  ReadObjectList(e, "meta_data", f.MetaData, ReadMetaData);
}

void ReadCouponLine(const JNode& e, TWooCouponLines& c) {
  ReadInteger(e, "id", c.ID);
  ReadText(e, "code", c.Code);
  ReadText(e, "discount", c.Discount);
  ReadText(e, "discount_tax", c.DiscountTax);
  ReadObjectList(e, "meta_data", c.MetaData, ReadPlainMetaData);
}

void ReadRefund(const JNode& e, TWooRefunds& r) {
  ReadInteger(e, "id", r.ID);
  ReadText(e, "reason", r.Reason);
  ReadText(e, "total", r.Total);
}

// ---------------------------------------------------------------------------
// Writing

using qplat::Q;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Amounts are stored as numbers: "12.50" is written '12.5', a text that is no
// number (the empty one among them) '0'.
std::string Amount(const std::string& text) {
  double value = 0;
  // A failed parse always yields 0, whatever TryStrToFloat left in value.
  if (!qplat::TryStrToFloat(text, value)) value = 0;
  return qplat::QF(value);
}

// Integers go through qplat::QI, as do the AppId and OrderId of the order scope.
std::string Int(int64_t value) { return qplat::QI(value); }

// An order's address columns, named after their address ("BillingCity").
template <class Address>
void AddAddress(Pairs& pairs, const std::string& prefix, const Address& a) {
  // Nine columns per address. The caller appends the billing email and phone itself, since the
  // shipping side writes neither.
  pairs.insert(pairs.end(), {{prefix + "FirstName", Q(a.FirstName)},
                             {prefix + "LastName", Q(a.LastName)},
                             {prefix + "Company", Q(a.Company)},
                             {prefix + "Address1", Q(a.Address1)},
                             {prefix + "Address2", Q(a.Address2)},
                             {prefix + "City", Q(a.City)},
                             {prefix + "State", Q(a.State)},
                             {prefix + "Postcode", Q(a.Postcode)},
                             {prefix + "Country", Q(a.Country)}});
}

// Compound is written bare as -1 or 0, whereas PricesIncludeTax goes through Q as "1" or "0".
std::string Compound(bool value) { return value ? "-1" : "0"; }

// The thirteen tables of an order.
const char* const kOrderTables[] = {"WooOrders",
                                    "WooOrderMetaData",
                                    "WooOrderLineItems",
                                    "WooOrderLineTaxes",
                                    "WooOrderLineMetaData",
                                    "WooOrderTaxLines",
                                    "WooOrderShippingLines",
                                    "WooOrderShippingTaxes",
                                    "WooOrderShippingMetaData",
                                    "WooOrderFeeLines",
                                    "WooOrderCouponLines",
                                    "WooOrderCouponMetaData",
                                    "WooOrderRefunds"};

// Holds the order scope as SQL literals built once from the context, so every statement of one
// InsertSQL or DeleteSQL call matches the same rows.
class Writer {
 public:
  Writer(qshell::SvrContext& ctx, int32_t orderId)
      : ctx_(ctx), co_(Q(ctx.CO)), branch_(Q(ctx.BRANCH)), app_(Int(ctx.AppID)), order_(Int(orderId)) {}

  // Every Delete and Upsert starts from this condition, so rows of other companies, branches, apps
  // or orders are never touched.
  std::string OrderCondition() const {
    return " WHERE [CO] = " + co_ + "   AND [Branch] = " + branch_ + "   AND [AppId] = " + app_ +
           "   AND [OrderId] = " + order_;
  }

  // Removes every row of the order from one table, whatever its line or meta IDs.
  void Delete(const char* table) { qshell::sg_AddSQL(ctx_, std::string("DELETE FROM ") + table + OrderCondition()); }

  // "IF EXISTS ( SELECT ... ) UPDATE ... ELSE INSERT ..." of one row.
  void Upsert(const std::string& table, const Pairs& keys, const Pairs& data, bool assignKeys = false) {
    // Keys narrow the order scope. For example, keys {{"ID","5"}} append "   AND [ID] = 5", so the
    // existence test and the update target that one row of the order.
    std::string condition = OrderCondition();
    for (const auto& [column, value] : keys) condition += "   AND [" + column + "] = " + value;
    std::string assignments;
    auto assign = [&assignments](const std::string& column, const std::string& value) {
      if (!assignments.empty()) assignments += ",";
      assignments += "[" + column + "] = " + value;
    };
    // Only line items pass assignKeys, so only their UPDATE rewrites the scope and key columns to
    // the values the condition already matched. Other tables update their data columns alone.
    if (assignKeys) {
      assign("CO", co_);
      assign("Branch", branch_);
      assign("AppID", app_);
      assign("OrderId", order_);
      for (const auto& [column, value] : keys) assign(column, value);
    }
    for (const auto& [column, value] : data) assign(column, value);
    // The INSERT always lists the four scope columns first, then the keys, then the data, so data
    // never needs to repeat a key.
    std::string columns = "[CO], [Branch], [AppID], [OrderId]";
    std::string values = co_ + "," + branch_ + "," + app_ + "," + order_;
    for (const Pairs* list : {&keys, &data}) {
      for (const auto& [column, value] : *list) {
        columns += ", [" + column + "]";
        values += "," + value;
      }
    }
    // InsertSQL deletes the order first, so the UPDATE branch is taken only when an earlier
    // statement of the same batch already wrote that key, such as two entries with one ID. The
    // later entry then wins.
    qshell::sg_AddSQL(ctx_, qrec::UpsertSQL("SELECT [RecID] FROM " + table + condition,
                                            "UPDATE " + table + " SET " + assignments + condition,
                                            "INSERT INTO " + table + " ( " + columns + " ) VALUES ( " + values + ")"));
  }

  void Meta(const std::string& table, Pairs keys, const TWooMetaData& m) {
    // Meta rows hold only the key and the value as data; the caller supplies the parent and meta
    // IDs as keys.
    Upsert(table, keys, {{"MetaKey", Q(m.Key)}, {"MetaValue", Q(m.Value)}});
  }

  // These are the six data columns shared by line, shipping and order tax rows; the tax's own meta
  // entries are not among them.
  static Pairs TaxData(const TWooTaxes& t) {
    return {{"RateCode", Q(t.RateCode)},         {"RateID", Q(t.RateID)},
            {"Label", Q(t.Labelx)},              {"Compound", Compound(t.Compound)},
            {"TaxTotal", Amount(t.TaxTotal)},    {"ShippingTaxTotal", Amount(t.ShippingTaxTotal)}};
  }

 private:
  qshell::SvrContext& ctx_;
  std::string co_, branch_, app_, order_;
};

}  // namespace

bool TWooOrder::LoadFromJSON(const std::string& text) {
  const auto root = ShopJson::Parse(text);
  // Text that fails to parse returns false; a shape error in parsed JSON throws from the node
  // overload instead.
  if (!root) return false;
  return LoadFromJSON(*root);
}

bool TWooOrder::LoadFromJSON(const JNode& o) {
  if (!o.IsObject()) throw ShopJson::JsonShapeError("the order is no JSON object");
  ReadInteger(o, "id", ID);
  ReadInteger(o, "parent_id", ParentID);
  ReadText(o, "number", Number);
  ReadText(o, "order_key", OrderKey);
  ReadText(o, "created_via", CreatedVia);
  ReadText(o, "version", Version);
  ReadText(o, "status", Status);
  ReadText(o, "currency", Currency);
  ReadText(o, "date_created", DateCreated);
  ReadText(o, "date_created_gmt", DateCreatedGMT);
  ReadText(o, "date_modified", DateModified);
  ReadText(o, "date_modified_gmt", DateModifiedGMT);
  ReadText(o, "discount_total", DiscountTotal);
  ReadText(o, "discount_tax", DiscountTax);
  ReadText(o, "shipping_total", ShippingTotal);
  ReadText(o, "shipping_tax", ShippingTax);
  ReadText(o, "cart_tax", CartTax);
  ReadText(o, "total", Total);
  ReadText(o, "total_tax", TotalTax);
  ReadFlag(o, "prices_include_tax", PricesIncludeTax);
  ReadInteger(o, "customer_id", CustomerID);
  ReadText(o, "customer_ip_address", CustomerIPAddress);
  ReadText(o, "customer_user_agent", CustomerUserAgent);
  ReadText(o, "customer_note", CustomerNote);
  ReadText(o, "payment_method", PaymentMethod);
  ReadText(o, "payment_method_title", PaymentMethodTitle);
  ReadText(o, "transaction_id", TransactionID);
  ReadText(o, "date_paid", DatePaid);
  ReadText(o, "date_paid_gmt", DatePaidGMT);
  ReadText(o, "date_completed", DateCompleted);
  ReadText(o, "date_completed_gmt", DateCompletedGMT);
  ReadText(o, "cart_hash", CartHash);
  // Billing and shipping are read only when ObjectMember finds them; otherwise the addresses keep
  // what they held.
  if (const JNode* billing = ShopJson::ObjectMember(o, "billing")) WooAddress::ReadBilling(*billing, BillingDetails);
  if (const JNode* shipping = ShopJson::ObjectMember(o, "shipping"))
    WooAddress::ReadShipping(*shipping, ShippingDetails);
  // Order, item, shipping and fee meta use the compact-JSON reader; tax and coupon meta use the
  // plain one.
  ReadObjectList(o, "meta_data", MetaData, ReadMetaData);
  ReadObjectList(o, "line_items", OrderItems, ReadItem);
  ReadObjectList(o, "tax_lines", TaxLines, ReadTax);
  ReadObjectList(o, "shipping_lines", ShippingLines, ReadShippingLine);
  ReadObjectList(o, "fee_lines", FeeLines, ReadFeeLine);
  ReadObjectList(o, "coupon_lines", CouponLines, ReadCouponLine);
  ReadObjectList(o, "refunds", Refunds, ReadRefund);
  return true;
}

bool TWooOrder::InsertSQL(qshell::SvrContext& ctx) const {
  // One Writer serves the whole call, so every statement below shares one scope.
  Writer w(ctx, ID);
  // A line, tax or meta entry the shop no longer carries must not stay at HQ:
  // the order's rows are replaced, in the caller's one transaction.
  for (const char* table : kOrderTables) w.Delete(table);

  // The order row passes no keys, so its condition is the order scope alone.
  Pairs order = {{"ParentID", Int(ParentID)},
                 {"OrderNo", Q(Number)},
                 {"OrderKey", Q(OrderKey)},
                 {"CreatedVia", Q(CreatedVia)},
                 {"Version", Q(Version)},
                 {"Status", Q(Status)},
                 {"Currency", Q(Currency)},
                 {"DateCreated", Q(DateCreated)},
                 {"DateCreatedGMT", Q(DateCreatedGMT)},
                 {"DateModified", Q(DateModified)},
                 {"DateModifiedGMT", Q(DateModifiedGMT)},
                 {"DiscountTotal", Amount(DiscountTotal)},
                 {"DiscountTax", Amount(DiscountTax)},
                 {"ShippingTotal", Amount(ShippingTotal)},
                 {"ShippingTax", Amount(ShippingTax)},
                 {"CartTax", Amount(CartTax)},
                 {"Total", Amount(Total)},
                 {"TotalTax", Amount(TotalTax)},
                 {"PricesIncludeTax", Q(PricesIncludeTax ? "1" : "0")},
                 {"CustomerID", Int(CustomerID)},
                 {"CustomerIPAddress", Q(CustomerIPAddress)},
                 {"CustomerUserAgent", Q(CustomerUserAgent)},
                 {"CustomerNote", Q(CustomerNote)},
                 {"PaymentMethod", Q(PaymentMethod)},
                 {"PaymentMethodTitle", Q(PaymentMethodTitle)},
                 {"TransactionID", Q(TransactionID)},
                 {"DatePaid", Q(DatePaid)},
                 {"DatePaidGMT", Q(DatePaidGMT)},
                 {"DateCompleted", Q(DateCompleted)},
                 {"DateCompletedGMT", Q(DateCompletedGMT)},
                 {"CartHash", Q(CartHash)}};
  AddAddress(order, "Billing", BillingDetails);
  // Billing email and phone sit between the billing and shipping address columns.
  order.insert(order.end(), {{"BillingEmail", Q(BillingDetails.Email)}, {"BillingPhone", Q(BillingDetails.Phone)}});
  AddAddress(order, "Shipping", ShippingDetails);
  w.Upsert("WooOrders", {}, order);

  // Order meta rows are keyed by the meta ID within the order.
  for (const auto& m : MetaData) w.Meta("WooOrderMetaData", {{"ID", Int(m.ID)}}, m);

  for (const auto& i : OrderItems) {
    // Line items are keyed by their ID. Their taxes and meta are keyed by that ID as LineID, plus
    // the tax or meta ID.
    w.Upsert("WooOrderLineItems", {{"ID", Int(i.ID)}},
             {{"Name", Q(i.Name)},
              {"ProductID", Int(i.ProductID)},
              {"VariationID", Int(i.VariationID)},
              {"Quantity", Int(i.Quantity)},
              {"TaxClass", Q(i.TaxClass)},
              {"SubTotal", Amount(i.SubTotal)},
              {"SubTotalTax", Amount(i.SubTotalTax)},
              {"Total", Amount(i.Total)},
              {"TotalTax", Amount(i.TotalTax)},
              {"SKU", Q(i.Sku)},
              {"Price", Amount(i.Price)}},
             true);
    for (const auto& t : i.ItemTaxes)
      w.Upsert("WooOrderLineTaxes", {{"LineID", Int(i.ID)}, {"TaxID", Int(t.TaxID)}}, Writer::TaxData(t));
    for (const auto& m : i.ItemMetaData)
      w.Meta("WooOrderLineMetaData", {{"LineID", Int(i.ID)}, {"MetaId", Int(m.ID)}}, m);
  }

  // Order-level tax lines use the tax ID as the row ID.
  for (const auto& t : TaxLines) w.Upsert("WooOrderTaxLines", {{"ID", Int(t.TaxID)}}, Writer::TaxData(t));

  for (const auto& l : ShippingLines) {
    w.Upsert("WooOrderShippingLines", {{"ID", Int(l.ID)}},
             {{"MethodTitle", Q(l.MethodTitle)},
              {"MethodID", Q(l.MethodID)},
              {"Total", Amount(l.Total)},
              {"TotalTax", Amount(l.TotalTax)}});
    // Shipping taxes and shipping meta are keyed by the shipping line's ID as ShippingId.
    for (const auto& t : l.Taxes)
      w.Upsert("WooOrderShippingTaxes", {{"ShippingId", Int(l.ID)}, {"TaxID", Int(t.TaxID)}}, Writer::TaxData(t));
    for (const auto& m : l.MetaData)
      w.Meta("WooOrderShippingMetaData", {{"ShippingId", Int(l.ID)}, {"MetaId", Int(m.ID)}}, m);
  }

  for (const auto& f : FeeLines) {
    w.Upsert("WooOrderFeeLines", {{"ID", Int(f.ID)}},
             {{"Name", Q(f.Name)},
              {"TaxClass", Q(f.TaxClass)},
              {"TaxStatus", Q(f.TaxStatus)},
              {"Total", Amount(f.Total)},
              {"TotalTax", Amount(f.TotalTax)}});
    // Fee-line taxes and meta go into the line-item tax and meta tables, keyed by the fee's ID as
    // LineID, so those tables hold rows of both kinds.
    for (const auto& t : f.Taxes)
      w.Upsert("WooOrderLineTaxes", {{"LineID", Int(f.ID)}, {"TaxID", Int(t.TaxID)}}, Writer::TaxData(t));
    for (const auto& m : f.MetaData)
      w.Meta("WooOrderLineMetaData", {{"LineID", Int(f.ID)}, {"MetaId", Int(m.ID)}}, m);
  }

  for (const auto& c : CouponLines) {
    // Coupon lines are keyed by ID and code together, and their meta repeats both as ItemId and
    // CouponCode.
    w.Upsert("WooOrderCouponLines", {{"ID", Int(c.ID)}, {"Code", Q(c.Code)}},
             {{"Discount", Amount(c.Discount)}, {"DiscountTax", Amount(c.DiscountTax)}});
    for (const auto& m : c.MetaData)
      w.Meta("WooOrderCouponMetaData", {{"ItemId", Int(c.ID)}, {"CouponCode", Q(c.Code)}, {"MetaId", Int(m.ID)}}, m);
  }

  for (const auto& r : Refunds)
    w.Upsert("WooOrderRefunds", {{"ID", Int(r.ID)}}, {{"Reason", Q(r.Reason)}, {"Total", Amount(r.Total)}});
  // Always returns true; nothing here reports a failure.
  return true;
}

bool TWooOrder::DeleteSQL(qshell::SvrContext& ctx) const {
  Writer w(ctx, ID);
  // These are the same deletions InsertSQL starts with, and nothing more.
  for (const char* table : kOrderTables) w.Delete(table);
  return true;
}

}  // namespace WooOrders
