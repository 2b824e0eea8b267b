/*
 * Reads a shop customer from the shop's JSON into TWooCustomer and turns it into SQL appended to
 * the context's batch. Both loaders read through ReadFields, but only the single-object loader
 * strips tags from the names. InsertSQL emits one upsert for the customer, one per address that
 * has a first address line, and one per meta entry. Every statement is scoped by the context's
 * AppID and the customer ID, and DeleteSQL removes that same scope from all four tables.
 */
#include "shopsync/WooCustomers.h"

#include "platform/Formats.h"
#include "records/Upsert.h"
#include "shell/SvrContext.h"
#include "shell/SysGen.h"
#include "shopsync/WooMetaData.h"

namespace WooCustomers {

using qplat::Q;
using ShopJson::JNode;
using ShopJson::ReadText;

namespace {

// Customer meta entries use the shared entry reader, so an array value is stored as its compact
// JSON text.
constexpr auto ReadMetaData = WooMetaData::ReadEntry<TMetaData>;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// "IF EXISTS ( ... ) UPDATE ... ELSE INSERT ..." with the keys bare in the
// condition and every value quoted.
std::string Upsert(const std::string& table, const std::string& condition, const Pairs& updated, const Pairs& inserted) {
  // The update and insert lists are independent, so an insert can set columns that the update
  // leaves alone, as the address rows do. For {{"A","1"},{"B","2"}} the pieces are "[A] = 1,[B] =
  // 2", "[A], [B]" and "1,2".
  std::string assignments, columns, values;
  for (const auto& [column, value] : updated) assignments += (assignments.empty() ? "" : ",") + ("[" + column + "] = " + value);
  for (const auto& [column, value] : inserted) {
    columns += (columns.empty() ? "" : ", ") + ("[" + column + "]");
    values += (values.empty() ? "" : ",") + value;
  }
  // The same condition text closes both the existence test and the UPDATE, so they see the same
  // rows; the INSERT carries no condition.
  return qrec::UpsertSQL("SELECT [RecID] FROM " + table + condition,
                         "UPDATE " + table + " SET " + assignments + condition,
                         "INSERT INTO " + table + "( " + columns + " ) VALUES ( " + values + ")");
}

}  // namespace

// Reads the scalars, the billing and shipping objects when ObjectMember finds them, and the meta
// list; Password is never read here.
void TWooCustomer::ReadFields(const JNode& o) {
  ShopJson::ReadInteger(o, "id", ID);
  ReadText(o, "date_created", DateCreated);
  ReadText(o, "date_created_gmt", DateCreatedGMT);
  ReadText(o, "date_modified", DateModified);
  ReadText(o, "date_modified_gmt", DateModifiedGMT);
  ReadText(o, "email", Email);
  ReadText(o, "first_name", FirstName);
  ReadText(o, "last_name", LastName);
  ReadText(o, "role", Role);
  ReadText(o, "username", Username);
  if (const JNode* billing = ShopJson::ObjectMember(o, "billing")) WooAddress::ReadBilling(*billing, BillingDetails);
  if (const JNode* shipping = ShopJson::ObjectMember(o, "shipping"))
    WooAddress::ReadShipping(*shipping, ShippingDetails);
  ShopJson::ReadFlag(o, "is_paying_customer", IsPayingCustomer);
  ReadText(o, "avatar_url", AvatarURL);
  ShopJson::ReadObjectList(o, "meta_data", MetaData, ReadMetaData);
}

bool TWooCustomer::LoadFromJSON(const std::string& text) {
  const auto root = ShopJson::Parse(text);
  if (!root) return false;
  return LoadFromJSON(*root);
}

bool TWooCustomer::LoadFromJSON(const JNode& customer) {
  if (!customer.IsObject()) throw ShopJson::JsonShapeError("the customer is no JSON object");
  ReadFields(customer);
  // Tags are stripped after reading and only in this overload, so LoadFromJSONArr leaves the names
  // as sent.
  FirstName = qshell::sg_StripTags(FirstName);
  LastName = qshell::sg_StripTags(LastName);
  return true;
}

bool TWooCustomer::LoadFromJSONArr(const std::string& text) {
  const auto root = ShopJson::Parse(text);
  if (!root) return false;
  if (!root->IsArray()) throw ShopJson::JsonShapeError("the customer list is no JSON array");
  // Each element is read over the result of the previous one. A non-object element throws partway
  // through, and the elements before it stay applied.
  for (const JNode& element : root->items) {
    if (!element.IsObject()) throw ShopJson::JsonShapeError("the customer list holds an element that is no object");
    ReadFields(element);
  }
  return true;
}

void TWooCustomer::InsertSQL(qshell::SvrContext& ctx) const {
  const std::string app = std::to_string(ctx.AppID);
  // The keys in the condition are bare numbers, while the row values below go through qplat::QI.
  // For AppID 3 and ID 17 it reads " WHERE [AppId] = 3   AND [CustomerId] = 17".
  const std::string condition = " WHERE [AppId] = " + app + "   AND [CustomerId] = " + std::to_string(ID);
  const std::string qApp = qplat::QI(ctx.AppID), qId = qplat::QI(ID);

  // This one list serves as both update and insert, so an existing row also gets AppID and
  // CustomerId rewritten to the values it already matched on.
  const Pairs customer = {{"AppID", qApp},
                          {"CustomerId", qId},
                          {"DateCreated", Q(DateCreated)},
                          {"DateCreatedGmt", Q(DateCreatedGMT)},
                          {"DateModified", Q(DateModified)},
                          {"DateModifiedGmt", Q(DateModifiedGMT)},
                          {"Email", Q(Email)},
                          {"FirstName", Q(FirstName)},
                          {"LastName", Q(LastName)},
                          {"Role", Q(Role)},
                          {"Username", Q(Username)},
                          {"Password", Q(Password)},
                          {"IsPayingCustomer", Q(IsPayingCustomer ? "1" : "0")},
                          {"AvatarUrl", Q(AvatarURL)}};
  qshell::sg_AddSQL(ctx, Upsert("WooCustomers", condition, customer, customer));

  // An address row keeps the names it was given; a new one takes the customer's.
  auto address = [&](const char* table, const auto& a, const Pairs& more) {
    // An address without a first line emits nothing, so an HQ row already held for it stays as it
    // was.
    if (a.Address1.empty()) return;
    Pairs rest = {{"Company", Q(a.Company)}, {"Address1", Q(a.Address1)}, {"Address2", Q(a.Address2)},
                  {"City", Q(a.City)},       {"State", Q(a.State)},       {"PostCode", Q(a.Postcode)},
                  {"Country", Q(a.Country)}};
    rest.insert(rest.end(), more.begin(), more.end());
    Pairs updated = {{"FirstName", Q(a.FirstName)}, {"LastName", Q(a.LastName)}};
    // Only the insert sets the key columns; the update relies on the condition for them.
    // Table-specific columns follow the shared ones in both lists.
    Pairs inserted = {{"AppID", qApp}, {"CustomerId", qId}, {"FirstName", Q(FirstName)}, {"LastName", Q(LastName)}};
    updated.insert(updated.end(), rest.begin(), rest.end());
    inserted.insert(inserted.end(), rest.begin(), rest.end());
    qshell::sg_AddSQL(ctx, Upsert(table, condition, updated, inserted));
  };
  address("WooBillingAddress", BillingDetails,
          {{"Email", Q(BillingDetails.Email)}, {"Phone", Q(BillingDetails.Phone)}});
  address("WooShippingAddress", ShippingDetails, {});
  for (const auto& m : MetaData) {
    // Each meta row is matched on the customer condition plus its MetaID; an update rewrites only
    // the key and the value.
    qshell::sg_AddSQL(ctx, Upsert("WooCustomerMetaData", condition + "   AND [MetaID] = " + std::to_string(m.ID),
                                  {{"MetaKey", Q(m.Key)}, {"MetaValue", Q(m.Value)}},
                                  {{"AppId", qApp},
                                   {"CustomerId", qId},
                                   {"MetaID", qplat::QI(m.ID)},
                                   {"MetaKey", Q(m.Key)},
                                   {"MetaValue", Q(m.Value)}}));
  }
}

void TWooCustomer::DeleteSQL(qshell::SvrContext& ctx) const {
  const std::string condition =
      " WHERE [AppId] = " + std::to_string(ctx.AppID) + "   AND [CustomerId] = " + std::to_string(ID);
  // One condition covers all four tables, so all of the customer's meta rows go too; nothing here
  // removes a single meta row.
  for (const char* table : {"WooCustomers", "WooBillingAddress", "WooShippingAddress", "WooCustomerMetaData"})
    qshell::sg_AddSQL(ctx, std::string("DELETE FROM ") + table + condition);
}

}  // namespace WooCustomers
