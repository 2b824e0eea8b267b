#pragma once
// The billing and shipping addresses of a shop order and of a shop customer.
#include <string>

#include "shopclient/ShopJson.h"

namespace WooAddress {

struct TBillingDetails {
  std::string FirstName, LastName, Company, Address1, Address2, City, State, Postcode, Country, Email, Phone;
};

struct TShippingDetails {
  std::string FirstName, LastName, Company, Address1, Address2, City, State, Postcode, Country;
};

// Fill the address from the object's keys ("first_name" ... "phone").
void ReadBilling(const ShopJson::JNode& object, TBillingDetails& address);
void ReadShipping(const ShopJson::JNode& object, TShippingDetails& address);

}  // namespace WooAddress
