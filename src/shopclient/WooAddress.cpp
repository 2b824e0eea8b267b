/*
 * Fills billing and shipping address structs from a shop JSON object; both go through ReadPostal
 * for the nine shared postal keys, and billing adds email and phone. Because ReadText empties each
 * field first, a missing key leaves that field empty.
 */
#include "shopclient/WooAddress.h"

namespace WooAddress {

using ShopJson::ReadText;

namespace {

// The keys a billing and a shipping address share.
template <class Address>
void ReadPostal(const ShopJson::JNode& o, Address& a) {
  ReadText(o, "first_name", a.FirstName);
  ReadText(o, "last_name", a.LastName);
  ReadText(o, "company", a.Company);
  ReadText(o, "address_1", a.Address1);
  ReadText(o, "address_2", a.Address2);
  ReadText(o, "city", a.City);
  ReadText(o, "state", a.State);
  ReadText(o, "postcode", a.Postcode);
  ReadText(o, "country", a.Country);
}

}  // namespace

void ReadBilling(const ShopJson::JNode& o, TBillingDetails& a) {
  ReadPostal(o, a);
  ReadText(o, "email", a.Email);
  ReadText(o, "phone", a.Phone);
}

void ReadShipping(const ShopJson::JNode& o, TShippingDetails& a) { ReadPostal(o, a); }

}  // namespace WooAddress
