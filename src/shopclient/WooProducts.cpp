/*
 * Turns the JSON text of one shop product into a TWooProduct, and that product into SQL statements
 * for the HQ tables. LoadFromJSON reads leniently through the small Read helpers. Texts are
 * cleared before they are read, but integers, flags and lists keep their old values when a member
 * is missing or of another kind, so a reused object can carry values over from an earlier load.
 * InsertSQL, UpdateSQL and DeleteSQL only queue statements in the context's SQL batch, and running
 * them is left to the caller. While building, InsertSQL also runs GetTermId's term look-ups
 * against the database.
 */
#include "shopclient/WooProducts.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include <nlohmann/json.hpp>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/SvrContext.h"
#include "shell/SysGen.h"
#include "shopclient/ShopJson.h"

namespace WooProducts {

namespace {

using json = nlohmann::ordered_json;

// Returns a pointer into the parsed document rather than a copy, or nullptr when the name is
// absent. Callers test it before use, and it stays valid only as long as the document lives.
const json* Member(const json& object, const char* name) {
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// A member's value as text; objects, arrays and null have none.
bool ValueText(const json& value, std::string& text) {
  // Floats go through dump, so 12.5 becomes "12.5". When the kind has no text, text is left
  // untouched, so a caller can pass a string that starts empty and keep it empty.
  switch (value.type()) {
    case json::value_t::string: text = value.get_ref<const std::string&>(); return true;
    case json::value_t::number_integer: text = std::to_string(value.get<int64_t>()); return true;
    case json::value_t::number_unsigned: text = std::to_string(value.get<uint64_t>()); return true;
    case json::value_t::number_float: text = value.dump(); return true;
    case json::value_t::boolean: text = value.get<bool>() ? "true" : "false"; return true;
    default: return false;
  }
}

bool IntegerValue(const json& value, int64_t& number) {
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    number = value.get<int64_t>();
    return true;
  }
  if (value.is_number_unsigned() && value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    number = static_cast<int64_t>(value.get<uint64_t>());
    return true;
  }
  return false;
}

// Texts start empty and take the member's text when it has one.
void ReadText(const json& object, const char* name, std::string& field) {
  // Clearing first means a missing member, or an object, array or null value, leaves the field
  // empty instead of holding the previous load's text.
  field.clear();
  if (const json* member = Member(object, name)) {
    std::string text;
    if (ValueText(*member, text)) field = std::move(text);
  }
}

// Integers and flags change only when the member holds a value of their kind.
void ReadInteger(const json& object, const char* name, int64_t& field) {
  // The result of IntegerValue is not needed, because on refusal it leaves the field exactly as it
  // was.
  if (const json* member = Member(object, name)) IntegerValue(*member, field);
}

// Only a real JSON boolean counts; the string "true" or the number 1 leaves the field unchanged.
void ReadFlag(const json& object, const char* name, bool& field) {
  const json* member = Member(object, name);
  if (member && member->is_boolean()) field = member->get<bool>();
}

// An object list is replaced only when the member is an array; elements that
// are no objects carry nothing to keep and are passed over.
template <class Item, class ReadItem>
void ReadObjectList(const json& object, const char* name, std::vector<Item>& list, ReadItem readItem) {
  // A missing member or a non-array keeps the old list, while an empty array clears it.
  const json* member = Member(object, name);
  if (!member || !member->is_array()) return;
  list.clear();
  for (const json& element : *member) {
    if (!element.is_object()) continue;
    // Each item starts from its defaults, so members absent from the element stay 0, false or
    // empty.
    Item item;
    readItem(element, item);
    list.push_back(std::move(item));
  }
}

// Unlike the object lists, every element yields one entry, so the id count equals the array
// length. For example, [12, {"value": 7}, 3.9, "x"] gives 12, 7, 3 and 0.
void ReadIdArray(const json& object, const char* name, std::vector<int64_t>& ids) {
  const json* member = Member(object, name);
  if (!member || !member->is_array()) return;
  ids.clear();
  for (const json& element : *member) {
    int64_t id = 0;
    const json* value = element.is_object() ? Member(element, "value") : nullptr;
    // A successful IntegerValue has already stored the id, so these branch bodies are empty and
    // the first form that matches wins.
    if (value && IntegerValue(*value, id)) {
    } else if (IntegerValue(element, id)) {
    } else if (element.is_number_float()) {
      const double d = element.get<double>();
      // The 9.2e18 bound keeps the cast inside int64_t, whose maximum is about 9.22e18. NaN,
      // infinities and larger magnitudes leave the id at 0.
      if (std::isfinite(d) && std::fabs(d) < 9.2e18) id = static_cast<int64_t>(d);
    }
    ids.push_back(id);
  }
}

// Compact JSON with every character outside printable ASCII escaped, so the
// stored text is plain ASCII whatever the shop sent.
void AppendCompact(std::string& out, const json& value) {
  // Object keys come out in the order they had in the text because the document type is
  // ordered_json. Numbers, booleans and null fall through to dump, which writes them without
  // spaces.
  switch (value.type()) {
    case json::value_t::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (!first) out.push_back(',');
        first = false;
        ShopJson::AppendEscapedString(out, key);
        out.push_back(':');
        AppendCompact(out, item);
      }
      out.push_back('}');
      break;
    }
    case json::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const json& item : value) {
        if (!first) out.push_back(',');
        first = false;
        AppendCompact(out, item);
      }
      out.push_back(']');
      break;
    }
    case json::value_t::string: ShopJson::AppendEscapedString(out, value.get_ref<const std::string&>()); break;
    default: out += value.dump(); break;
  }
}

}  // namespace

// Members such as catalogue visibility, download limit and expiry, external URL, tax, shipping,
// reviews and rating are not read here. They keep whatever they held, and InsertSQL writes those
// values.
bool TWooProduct::LoadFromJSON(const std::string& text) {
  // Parsing runs with exceptions turned off, so malformed text yields a discarded value instead of
  // throwing.
  const json root = json::parse(text, nullptr, false);
  // Nothing is assigned before this check, which is what keeps the product untouched when false is
  // returned.
  if (root.is_discarded() || !root.is_object()) return false;
  try {
    // id_ has no other setter in this code. A JSON object without an integer id keeps the previous
    // id, which is 0 on a fresh product.
    ReadInteger(root, "id", id_);
    ReadText(root, "name", Name);
    ReadText(root, "slug", Slug);
    ReadText(root, "permalink", Permalink);
    ReadText(root, "date_created", DateCreated);
    ReadText(root, "date_created_gmt", DateCreatedGMT);
    ReadText(root, "date_modified", DateModified);
    ReadText(root, "date_modified_gmt", DateModifiedGMT);
    ReadText(root, "type", TType);
    ReadText(root, "status", Status);
    ReadFlag(root, "featured", Featured);
    ReadText(root, "description", Description);
    ReadText(root, "short_description", ShortDescription);
    ReadText(root, "sku", Sku);
    ReadText(root, "price", Price);
    ReadText(root, "regular_price", RegularPrice);
    ReadText(root, "sale_price", SalePrice);
    ReadText(root, "date_on_sale_from", DateOnSaleFrom);
    ReadText(root, "date_on_sale_from_gmt", DateOnSaleFromGMT);
    ReadText(root, "date_on_sale_to", DateOnSaleTo);
    ReadText(root, "date_on_sale_to_gmt", DateOnSaleToGMT);
    ReadText(root, "price_html", PriceHTML);
    ReadFlag(root, "on_sale", OnSale);
    ReadFlag(root, "purchasable", Purchasable);
    ReadInteger(root, "total_sales", TotalSales);
    ReadFlag(root, "virtual", Virtual);
    // Only the id, name and file of each download are read.
    ReadObjectList(root, "downloads", downloads_, [](const json& e, TWooProductDownload& d) {
      ReadInteger(e, "id", d.ID);
      ReadText(e, "name", d.Name);
      ReadText(e, "file", d.DFile);
    });
    // The shop sends "parent" here for a variation whose parent manages stock.
    ManageStock = true;
    // Because of the preset, a non-boolean manage_stock such as that text counts as managed; only
    // an explicit false turns it off.
    ReadFlag(root, "manage_stock", ManageStock);
    // Reset on every load, so null or an unreadable value leaves 0. The value goes through its
    // text, so the number 5 and the string "5" are treated alike.
    StockQuantity = 0;
    if (const json* quantity = Member(root, "stock_quantity"); quantity && !quantity->is_null()) {
      std::string quantityText;
      int64_t number = 0;
      if (ValueText(*quantity, quantityText) && qplat::TryStrToInt(quantityText, number)) StockQuantity = number;
    }
    ReadText(root, "stock_status", StockStatus);
    ReadText(root, "backorders", Backorders);
    ReadFlag(root, "backorders_allowed", BackordersAllowed);
    ReadFlag(root, "backordered", Backordered);
    ReadFlag(root, "sold_individually", SoldIndividually);
    ReadText(root, "weight", Weight);
    // The measures are read only from an object. Otherwise the three texts keep what they held,
    // because ReadText is not reached to clear them.
    if (const json* dimensions = Member(root, "dimensions"); dimensions && dimensions->is_object()) {
      ReadText(*dimensions, "length", Dimensions.Length);
      ReadText(*dimensions, "width", Dimensions.Width);
      ReadText(*dimensions, "height", Dimensions.Height);
    }
    ReadInteger(root, "parent_id", ParentID);
    ReadText(root, "purchase_note", PurchaseNote);
    ReadIdArray(root, "related_ids", RelatedIDs);
    ReadIdArray(root, "upsell_ids", UpSellIDs);
    ReadIdArray(root, "cross_sell_ids", CrossSellIDs);
    ReadIdArray(root, "variations", Variations);
    ReadIdArray(root, "grouped_products", GroupedProducts);
    // Image dates are not read, so each new image keeps them empty and InsertSQL writes them
    // empty.
    ReadObjectList(root, "images", images_, [](const json& e, TWooProductImage& image) {
      ReadInteger(e, "id", image.ID);
      ReadText(e, "src", image.Src);
      ReadText(e, "name", image.Name);
      ReadText(e, "alt", image.Alt);
    });
    ReadObjectList(root, "categories", categories_, [](const json& e, TWooProductCategory& category) {
      ReadInteger(e, "id", category.ID);
      ReadText(e, "name", category.Name);
      ReadText(e, "slug", category.Slug);
    });
    ReadObjectList(root, "tags", tags_, [](const json& e, TWooProductTag& tag) {
      ReadInteger(e, "id", tag.ID);
      ReadText(e, "name", tag.Name);
      ReadText(e, "slug", tag.Slug);
    });
    ReadObjectList(root, "attributes", attributes_, [](const json& e, TWooProductAttribute& attribute) {
      ReadInteger(e, "id", attribute.ID);
      ReadText(e, "name", attribute.Name);
      ReadInteger(e, "position", attribute.Position);
      ReadFlag(e, "visible", attribute.Visible);
      ReadFlag(e, "variation", attribute.Variation);
      // Every option yields one entry even when it has no text. An option that is an object or
      // null is kept as an empty string, so the count matches the array.
      if (const json* options = Member(e, "options"); options && options->is_array()) {
        for (const json& option : *options) {
          std::string optionText;
          ValueText(option, optionText);
          attribute.Options.push_back(std::move(optionText));
        }
      }
    });
    ReadObjectList(root, "default_attributes", defaultAttributes_, [](const json& e, TWooProductAttributeDefault& d) {
      ReadInteger(e, "id", d.ID);
      ReadText(e, "name", d.Name);
      ReadText(e, "option", d.Option);
    });
    // Array values are stored as compact JSON text and string values as they are. Numbers,
    // booleans, objects and null leave Value empty.
    ReadObjectList(root, "meta_data", metaData_, [](const json& e, TWooProductMetaData& meta) {
      ReadInteger(e, "id", meta.ID);
      ReadText(e, "key", meta.Key);
      if (const json* value = Member(e, "value")) {
        if (value->is_array()) {
          AppendCompact(meta.Value, *value);
        } else if (value->is_string()) {
          meta.Value = value->get<std::string>();
        }
      }
    });
  } catch (const std::exception&) {
    // Every read above checks the kind first; this only keeps a surprise in
    // the library from stopping the server.
  }
  // True even when the catch above fired; the product is then filled up to the member that failed.
  return true;
}

}  // namespace WooProducts

// ---------------------------------------------------------------------------
// The product's rows at HQ

namespace WooProducts {

namespace {

using qplat::Q;
using qplat::QI;

// Flags become "0" or "1". Most callers quote the result with Q, but the attribute insert writes
// it bare.
std::string Flag01(bool value) { return value ? "1" : "0"; }

// Prices and measures are stored as numbers: "12.50" becomes "12.5", a text
// that is no number (the empty sale price among them) becomes "0".
std::string Measure(const std::string& text) {
  // The result is placed in VALUES without Q, so it must already be a literal the batch accepts.
  double value = 0;
  if (!qplat::TryStrToFloat(text, value)) value = 0;
  return qplat::QF(value);
}

// No separator follows the last item, and an empty list gives an empty text.
std::string Join(const std::vector<std::string>& items, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    out += items[i];
  }
  return out;
}

// Values are pasted as given, so each one must already be an SQL literal from Q, QI, Measure or
// Flag01. Their count and order must match columns.
std::string Insert(const std::string& table, const std::string& columns, const std::vector<std::string>& values) {
  return "INSERT INTO " + table + " ( " + columns + " ) VALUES ( " + Join(values, ",") + ")";
}

// The tables of one product, in the order its old rows are removed.
const char* const kProductTables[] = {"WooProducts",          "WooProductDownloads",      "WooProductImages",
                                      "WooVariationProducts", "WooGroupedProducts",       "WooProductReviews",
                                      "WooProductAttributes", "WooProductAttributeTerms", "WooProductDefaultAttributes"};
// These tables are keyed like the product tables. WooProductCategories is handled on its own
// because it has no LinkCode column.
const char* const kLinkTables[] = {"WooProductTags", "WooUpSellProducts", "WooRelatedProducts", "WooCrossSellProducts",
                                   "WooProductMetaData"};

}  // namespace

// Clears earlier results on the context, then looks up the term by app, attribute and exact name,
// and returns 0 when no row matches. An exception from the query is not caught here; InsertSQL
// catches qdb::DbError.
int64_t TWooProduct::GetTermId(qshell::SvrContext& ctx, int64_t appId, int64_t attributeId,
                               const std::string& termName) const {
  qshell::sg_ClearResults(ctx, "");
  auto rs = ctx.vData.Quenlor.Query(std::string("SELECT [TermId] FROM WooAttributeTerms WITH (NOLOCK)") +
                                    " WHERE [AppId] = " + QI(appId) + "   AND [AttributeId] = " + QI(attributeId) +
                                    "   AND [Name] = " + Q(termName));
  if (rs.Eof()) return 0;
  return rs.FieldByName("TermId").AsInteger();
}

// Builds two statements, or four for a child item. The item's rows in GSMMaster and STKMaster get
// online flag Y, the permalink and the stamp columns from sg_StampSet. Rows are matched on
// StockCode and LinkCode only, not AppId.
std::vector<std::string> TWooProduct::OnlineStatements(qshell::SvrContext& ctx) const {
  const std::string stamps = qshell::sg_StampSet(ctx);
  std::vector<std::string> out;
  for (const char* table : {"GSMMaster", "STKMaster"})
    out.push_back(std::string("UPDATE ") + table + " SET " + " [OnlineRange] = " + Q("Y") + "," + " [OnlineURL] = " +
                  Q(Permalink) + "," + stamps + " WHERE [StockCode] = " + Q(StockCode) + "   AND [LinkCode] = " +
                  Q(LinkCode));
  // A child item also puts its parent online; the parent keeps its own address.
  if (qplat::SameText(StockType, "C")) {
    // StockType is compared without regard to case, so "c" counts too. Every row of type P with
    // the same StockCode is matched, whatever its LinkCode.
    for (const char* table : {"GSMMaster", "STKMaster"})
      out.push_back(std::string("UPDATE ") + table + " SET " + " [OnlineRange] = " + Q("Y") + "," + stamps +
                    " WHERE [StockType] = " + Q("P") + "   AND [StockCode] = " + Q(StockCode));
  }
  return out;
}

// Touches only the online flags and runs no term look-ups, so it cannot fail the way InsertSQL
// can.
void TWooProduct::UpdateSQL(qshell::SvrContext& ctx) {
  for (const auto& statement : OnlineStatements(ctx)) qshell::sg_AddSQL(ctx, statement);
}

// The queue order is: 15 deletes, the product row, the id lists, downloads, categories, tags,
// images, then attributes with their terms and defaults, meta-data, and last the online updates.
bool TWooProduct::InsertSQL(qshell::SvrContext& ctx) {
  const std::string app = std::to_string(AppID);
  const std::string keyCondition =
      " WHERE [AppId] = " + app + "   AND [StockCode] = " + Q(StockCode) + "   AND [LinkCode] = " + Q(LinkCode);
  // Everything is built first and queued only when complete, so a failed term
  // look-up leaves the batch as it was. The old rows are deleted in the same
  // batch as the new ones are written: a failing batch keeps the old product.
  std::vector<std::string> out;
  // The deletes match AppId, StockCode and LinkCode but not ProductId, so rows stored under an
  // earlier shop id of the same item are removed as well.
  for (const char* table : kProductTables) out.push_back(std::string("DELETE FROM ") + table + keyCondition);
  // Categories are keyed per StockCode. Writing one LinkCode therefore replaces the categories of
  // every LinkCode sharing that stock code.
  out.push_back("DELETE FROM WooProductCategories WHERE [AppId] = " + app + "   AND [StockCode] = " + Q(StockCode));
  for (const char* table : kLinkTables) out.push_back(std::string("DELETE FROM ") + table + keyCondition);

  // Each value matches the column at the same position. A column added to the list needs its value
  // at the same place, or the insert fails or stores data in the wrong columns.
  out.push_back(Insert(
      "WooProducts",
      "[AppId], [StockCode], [LinkCode], [ProductId], [Name], [Slug], [Permalink], [DateCreated], [DateCreatedGmt], "
      "[DateModified], [DateModifiedGmt], [Type], [Status], [Featured], [CatalogVisibility], [Description], "
      "[ShortDescription], [Sku], [Price], [RegularPrice], [SalePrice], [DateOnSaleFrom], [DateOnSaleFromGmt], "
      "[DateOnSaleTo], [DateOnSaleToGmt], [PriceHtml], [OnSale], [Purchasable], [TotalSales], [Virtual], "
      "[Downloadable], [DownloadLimit], [DownloadExpiry], [ExternalUrl], [ButtonText], [TaxStatus], [TaxClass], "
      "[ManageStock], [StockQuantity], [StockStatus], [Backorders], [BackordersAllowed], [Backordered], "
      "[SoldIndividually], [Weight], [Length], [Width], [Height], [ShippingRequired], [ShippingTaxable], "
      "[ShippingClass], [ShippingClassId], [ReviewsAllowed], [AverageRating], [RatingCount], [ParentId], "
      "[PurchaseNote]",
      {QI(AppID),
       Q(StockCode),
       Q(LinkCode),
       QI(id_),
       Q(Name),
       Q(Slug),
       Q(Permalink),
       Q(DateCreated),
       Q(DateCreatedGMT),
       Q(DateModified),
       Q(DateModifiedGMT),
       Q(TType),
       Q(Status),
       Q(Flag01(Featured)),
       Q(CatalogVisibility),
       Q(Description),
       Q(ShortDescription),
       Q(Sku),
       Measure(Price),
       Measure(RegularPrice),
       Measure(SalePrice),
       Q(DateOnSaleFrom),
       Q(DateOnSaleFromGMT),
       Q(DateOnSaleTo),
       Q(DateOnSaleToGMT),
       Q(PriceHTML),
       Q(Flag01(OnSale)),
       Q(Flag01(Purchasable)),
       QI(TotalSales),
       Q(Flag01(Virtual)),
       Q(Flag01(Downloadable)),
       QI(Downloadlimit),
       QI(DownloadExpiry),
       Q(ExternalURL),
       Q(ButtonText),
       Q(TaxStatus),
       Q(TaxClass),
       Q(Flag01(ManageStock)),
       QI(StockQuantity),
       Q(StockStatus),
       Q(Backorders),
       Q(Flag01(BackordersAllowed)),
       Q(Flag01(Backordered)),
       Q(Flag01(SoldIndividually)),
       Measure(Weight),
       Measure(Dimensions.Length),
       Measure(Dimensions.Width),
       Measure(Dimensions.Height),
       Q(Flag01(ShippingRequired)),
       Q(Flag01(ShippingTaxable)),
       Q(ShippingClass),
       QI(ShippingClassID),
       Q(Flag01(ReviewsAllowed)),
       Measure(AverageRating),
       QI(RatingCount),
       QI(ParentID),
       Q(PurchaseNote)}));

  // withKey prepends the four key values, so every child row starts with AppId, StockCode,
  // LinkCode and ProductId, in keyColumns' order.
  const std::string keyColumns = "[AppId], [StockCode], [LinkCode], [ProductId]";
  const std::vector<std::string> keyValues = {QI(AppID), Q(StockCode), Q(LinkCode), QI(id_)};
  auto withKey = [&keyValues](std::initializer_list<std::string> rest) {
    std::vector<std::string> values = keyValues;
    values.insert(values.end(), rest);
    return values;
  };
  struct IdList {
    const std::vector<int64_t>* ids;
    const char* table;
    const char* column;
  };
  // Each id becomes one row, including the 0 entries ReadIdArray makes for unreadable elements;
  // three related ids give three inserts.
  const IdList idLists[] = {{&RelatedIDs, "WooRelatedProducts", "[RelatedId]"},
                            {&UpSellIDs, "WooUpSellProducts", "[UpSellId]"},
                            {&CrossSellIDs, "WooCrossSellProducts", "[CrossSellId]"},
                            {&Variations, "WooVariationProducts", "[VariationId]"},
                            {&GroupedProducts, "WooGroupedProducts", "[GroupedId]"}};
  for (const auto& list : idLists)
    for (int64_t id : *list.ids) out.push_back(Insert(list.table, keyColumns + ", " + list.column, withKey({QI(id)})));
  for (const auto& d : downloads_)
    out.push_back(
        Insert("WooProductDownloads", keyColumns + ", [FileID], [Name], [File]", withKey({QI(d.ID), Q(d.Name), Q(d.DFile)})));
  // Category rows carry no LinkCode or ProductId, which matches the category delete above.
  for (const auto& c : categories_)
    out.push_back(Insert("WooProductCategories", "[AppId], [StockCode], [CategoryId], [Name], [Slug]",
                         {QI(AppID), Q(StockCode), QI(c.ID), Q(c.Name), Q(c.Slug)}));
  for (const auto& t : tags_)
    out.push_back(Insert("WooProductTags", keyColumns + ", [TagId], [Name], [Slug]", withKey({QI(t.ID), Q(t.Name), Q(t.Slug)})));
  for (const auto& m : images_)
    out.push_back(Insert("WooProductImages",
                         keyColumns + ", [ImgId], [DateCreated], [DateCreatedGmt], [DateModified], [DateModifiedGmt], "
                                      "[Src], [Name], [Alt]",
                         withKey({QI(m.ID), Q(m.DateCreated), Q(m.DateCreatedGMT), Q(m.DateModified),
                                  Q(m.DateModifiedGMT), Q(m.Src), Q(m.Name), Q(m.Alt)})));

  try {
    // Variation products get no attribute, term or default rows, and none of their look-ups run.
    // The type is compared without regard to case.
    if (!qplat::SameText(TType, "variation")) {
      const std::string termColumns =
          "[AppID], [StockCode], [LinkCode], [ProductId], [AttributeId], [TermId], [IsDefault]";
      for (const auto& a : attributes_) {
        // The options are joined here into one literal: the server-side join
        // through FOR XML would store "&" as "&amp;".
        const std::string options = a.Options.empty() ? "NULL" : Q(Join(a.Options, ","));
        // Ids, position and flags are written as bare numbers here, and only codes and options go
        // through Q. Options S and M become the single quoted text S,M, and no options give NULL.
        out.push_back("INSERT INTO WooProductAttributes (" +
                      std::string("[AppID], [StockCode], [LinkCode], [ProductId], [AttributeId], ") +
                      "[Position], [Visible], [Variation], [Options]" + ") VALUES (" + app + "," + Q(StockCode) + "," +
                      Q(LinkCode) + "," + std::to_string(id_) + "," + std::to_string(a.ID) + "," +
                      std::to_string(a.Position) + "," + Flag01(a.Visible) + "," + Flag01(a.Variation) + "," +
                      options + ")");
        // One term row per option, with IsDefault 0. An option with no matching term gets TermId
        // 0.
        for (const auto& option : a.Options) {
          const int64_t termId = GetTermId(ctx, AppID, a.ID, option);
          out.push_back(Insert("WooProductAttributeTerms", termColumns,
                               {QI(AppID), Q(StockCode), Q(LinkCode), QI(id_), QI(a.ID), QI(termId), Q("0")}));
        }
      }
      // This loop runs after every attribute's term rows are queued, so each UPDATE below comes
      // later in the batch than the inserts it marks.
      for (const auto& d : defaultAttributes_) {
        out.push_back(Insert("WooProductDefaultAttributes",
                             "[AppID], [StockCode], [LinkCode], [ProductId], [AttributeId], [Name], [Option]",
                             {QI(AppID), Q(StockCode), Q(LinkCode), QI(id_), QI(d.ID), Q(d.Name), Q(d.Option)}));
        const int64_t termId = GetTermId(ctx, AppID, d.ID, d.Option);
        // The match uses the item key and TermId only, not AttributeId or ProductId. An unmatched
        // default gives TermId 0 and marks every term row of the item whose TermId is 0.
        out.push_back("UPDATE WooProductAttributeTerms SET " + std::string(" [IsDefault] = ") + "1" + keyCondition +
                      "   AND [TermId] = " + QI(termId));
      }
    }
  } catch (const qdb::DbError&) {
    // Only qdb::DbError becomes false. Nothing has been queued at this point, so the batch stays
    // unchanged; other exceptions pass on to the caller.
    return false;
  }

  // Meta-data rows are written for variations too.
  for (const auto& m : metaData_)
    out.push_back(Insert("WooProductMetaData",
                         "[AppId], [StockCode], [LinkCode], [ProductId], [MetaID], [MetaKey], [MetaValue]",
                         withKey({QI(m.ID), Q(m.Key), Q(m.Value)})));

  // The online updates go last, after every row of the product has been queued.
  const auto online = OnlineStatements(ctx);
  out.insert(out.end(), online.begin(), online.end());
  // The batch is first touched here, with all statements added in one pass.
  for (const auto& statement : out) qshell::sg_AddSQL(ctx, statement);
  return true;
}

// Clears only these six tables. Attribute, term, default, category, tag, link and meta-data rows
// are not deleted by this method.
void TWooProduct::DeleteSQL(qshell::SvrContext& ctx) {
  const std::string keyCondition = " WHERE [AppId] = " + std::to_string(AppID) + "   AND [StockCode] = " + Q(StockCode) +
                                   "   AND [LinkCode] = " + Q(LinkCode);
  for (const char* table : {"WooProducts", "WooProductDownloads", "WooProductImages", "WooVariationProducts",
                            "WooGroupedProducts", "WooProductReviews"})
    qshell::sg_AddSQL(ctx, std::string("DELETE FROM ") + table + keyCondition);
  // Takes the item off-line with flag N, an empty address and WooID 0, matched on StockCode and
  // LinkCode only. A parent's flags are not changed, and no stamp columns are set.
  for (const char* table : {"GSMMaster", "STKMaster"})
    qshell::sg_AddSQL(ctx, std::string("UPDATE ") + table + " SET " + " [OnlineRange] = 'N'," + " [OnlineURL] = ''," +
                               " [WooID] = 0" + " WHERE [StockCode] = " + Q(StockCode) + "   AND [LinkCode] = " +
                               Q(LinkCode));
  // Resets the current company's image rows for this item on platform WC, so they count as not
  // uploaded and lose their source, name and alt texts.
  qshell::sg_AddSQL(ctx, std::string("UPDATE STKMstImages SET") + " [Uploaded] = " + Q("N") + "," + " [Src] = " + Q("") +
                             "," + " [Name] = " + Q("") + "," + " [Alt] = " + Q("") + "," + " [Platform] = " + Q("") +
                             " WHERE [CO] = " + Q(ctx.CO) + "   AND [StockCode] = " + Q(StockCode) +
                             "   AND [LinkCode] = " + Q(LinkCode) + "   AND [Platform] = " + Q("WC"));
}

}  // namespace WooProducts
