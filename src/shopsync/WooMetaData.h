#pragma once
// A shop meta entry as the order and the customer read it.
#include "shopclient/ShopJson.h"

namespace WooMetaData {

// The entry's id, key and value: an array value is kept as its compact JSON
// text, a string or number as its text; objects, flags and null leave the
// value empty.
template <class Meta>
void ReadEntry(const ShopJson::JNode& e, Meta& m) {
  ShopJson::ReadInteger(e, "id", m.ID);
  ShopJson::ReadText(e, "key", m.Key);
  m.Value.clear();
  if (const ShopJson::JNode* value = e.Find("value")) {
    if (value->IsArray()) {
      m.Value = ShopJson::CompactEscaped(*value);
    } else if (value->kind == ShopJson::JNode::Kind::String || value->kind == ShopJson::JNode::Kind::Integer ||
               value->kind == ShopJson::JNode::Kind::Float) {
      m.Value = value->text;
    }
  }
}

}  // namespace WooMetaData
