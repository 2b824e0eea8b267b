#pragma once
// One customer of the online shop as its REST interface returns it, and the
// statements that keep it in the HQ customer tables.
#include <cstdint>
#include <string>
#include <vector>

#include "shopclient/ShopJson.h"
#include "shopclient/WooAddress.h"

namespace qshell {
struct SvrContext;
}

namespace WooCustomers {

using WooAddress::TBillingDetails;
using WooAddress::TShippingDetails;

struct TMetaData {
  int32_t ID = 0;
  std::string Key;
  std::string Value;
};

class TWooCustomer {
 public:
  int32_t ID = 0;
  std::string DateCreated, DateCreatedGMT, DateModified, DateModifiedGMT, Email, FirstName, LastName, Role, Username;
  std::string Password;  // never filled from the shop: always stored empty
  TBillingDetails BillingDetails;
  TShippingDetails ShippingDetails;
  bool IsPayingCustomer = false;
  std::string AvatarURL;
  std::vector<TMetaData> MetaData;

  // Fills the customer from the text of one customer object; the names lose
  // their HTML tags. False when the text is no JSON; a value other than an
  // object, or a meta entry other than an object, raises ShopJson::JsonShapeError.
  bool LoadFromJSON(const std::string& text);
  bool LoadFromJSON(const ShopJson::JNode& customer);
  // Reads every customer of an array into this one record in turn (names keep
  // their tags). False when the text is no JSON; no array raises.
  bool LoadFromJSONArr(const std::string& text);

  // Appends the upserts of the customer, its addresses that have a first
  // address line, and its meta entries. Rows the shop no longer sends stay.
  void InsertSQL(qshell::SvrContext& ctx) const;
  // Appends the removal of the customer from the four tables.
  void DeleteSQL(qshell::SvrContext& ctx) const;

 private:
  void ReadFields(const ShopJson::JNode& customer);
};

}  // namespace WooCustomers
