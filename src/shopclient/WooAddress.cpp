#include "shopclient/WooAddress.h"

namespace WooAddress {

using ShopJson::ReadText;

void ReadBilling(const ShopJson::JNode& o, TBillingDetails& a) {
  ReadText(o, "first_name", a.FirstName);
  ReadText(o, "last_name", a.LastName);
  ReadText(o, "company", a.Company);
  ReadText(o, "address_1", a.Address1);
  ReadText(o, "address_2", a.Address2);
  ReadText(o, "city", a.City);
  ReadText(o, "state", a.State);
  ReadText(o, "postcode", a.Postcode);
  ReadText(o, "country", a.Country);
  ReadText(o, "email", a.Email);
  ReadText(o, "phone", a.Phone);
}

void ReadShipping(const ShopJson::JNode& o, TShippingDetails& a) {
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

}  // namespace WooAddress
