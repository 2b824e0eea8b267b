/*
 * Provides two product fixtures for the shop client's tests. One is a fixed JSON text for the code
 * under test to parse. The other is a small product built in code with nlohmann's ordered_json.
 */
#include "support/ShopProducts.h"

namespace qtest {

const std::string& RichProductJSON() {
  // The function-local static is built once, on the first call, and initialising it is thread-safe
  // by the language rules. The raw literal leaves backslash sequences such as \n and \" for the
  // JSON parser rather than for the C++ compiler. The awkward cases include a name with an escaped
  // quote, an ampersand and an apostrophe, and a download id given as a string. upsell_ids and
  // cross_sell_ids mix numbers, strings and objects, and one tag is a bare string. One attribute's
  // options is a string, not an array. Meta values cover every JSON kind, null included, and one
  // entry has no value key at all. date_on_sale_from and stock_quantity are null, and sale_price
  // and height are empty.
  static const std::string text = R"JSON({
  "id": 4711,
  "name": "Café Mug \"Deluxe\" & Co's",
  "slug": "cafe-mug-deluxe",
  "permalink": "https://shop.example/product/cafe-mug-deluxe/",
  "date_created": "2024-01-02T10:11:12",
  "date_created_gmt": "2024-01-02T08:11:12",
  "date_modified": "2024-03-04T05:06:07",
  "date_modified_gmt": "2024-03-04T03:06:07",
  "type": "variable",
  "status": "publish",
  "featured": true,
  "catalog_visibility": "visible",
  "description": "<p>Line one</p>\n<p>Line two</p>",
  "short_description": "<p>Short</p>",
  "sku": "MUG-001",
  "price": "12.50",
  "regular_price": "15.00",
  "sale_price": "",
  "date_on_sale_from": null,
  "date_on_sale_from_gmt": null,
  "date_on_sale_to": "2024-12-31T23:59:59",
  "date_on_sale_to_gmt": "2024-12-31T21:59:59",
  "price_html": "<span class=\"amount\">12.50</span>",
  "on_sale": true,
  "purchasable": true,
  "total_sales": 17,
  "virtual": false,
  "downloadable": true,
  "downloads": [
    {"id": "c6f2d7b6-guid", "name": "Manual", "file": "https://shop.example/manual.pdf"},
    {"id": 77, "name": "Card", "file": "https://shop.example/card.pdf"}
  ],
  "download_limit": 5,
  "download_expiry": 30,
  "external_url": "https://elsewhere.example/",
  "button_text": "Buy",
  "tax_status": "taxable",
  "tax_class": "reduced-rate",
  "manage_stock": false,
  "stock_quantity": null,
  "stock_status": "instock",
  "backorders": "notify",
  "backorders_allowed": true,
  "backordered": false,
  "sold_individually": true,
  "weight": "0.350",
  "dimensions": {"length": "10", "width": "8.50", "height": ""},
  "shipping_required": true,
  "shipping_taxable": true,
  "shipping_class": "fragile",
  "shipping_class_id": 12,
  "reviews_allowed": true,
  "average_rating": "4.50",
  "rating_count": 3,
  "parent_id": 0,
  "purchase_note": "Handle with care",
  "related_ids": [11, 12],
  "upsell_ids": [{"value": 21}, 22],
  "cross_sell_ids": ["x", 31, {"value": "33"}],
  "variations": [101, 102, 103],
  "grouped_products": [],
  "images": [
    {"id": 501, "date_created": "2024-01-02T10:11:12", "date_created_gmt": "2024-01-02T08:11:12",
     "date_modified": "2024-01-02T10:11:12", "date_modified_gmt": "2024-01-02T08:11:12",
     "src": "https://shop.example/mug.jpg", "name": "mug", "alt": "A mug"},
    {"id": 502, "src": "https://shop.example/mug-2.jpg", "name": "mug-2", "alt": ""}
  ],
  "categories": [{"id": 15, "name": "Mugs & Cups", "slug": "mugs-cups"}, {"id": 16, "name": "Kitchen", "slug": "kitchen"}],
  "tags": [{"id": 7, "name": "Gift", "slug": "gift"}, "not an object"],
  "attributes": [
    {"id": 1, "name": "Colour", "position": 0, "visible": true, "variation": true, "options": ["Red", "Black & White"]},
    {"id": 0, "name": "Custom", "position": 1, "visible": false, "variation": false, "options": "not an array"}
  ],
  "default_attributes": [{"id": 1, "name": "Colour", "option": "Red"}],
  "meta_data": [
    {"id": 901, "key": "_pair", "value": ["a", "b"]},
    {"id": 902, "key": "_string", "value": "plain"},
    {"id": 903, "key": "_object", "value": {"x": 1}},
    {"id": 904, "key": "_number", "value": 5},
    {"id": 905, "key": "_escapes", "value": ["Zoë\nLine", "€", "😀", "tab\t", "quote\"back\\/", {"k": "v", "a": [1, 2.5, true, null]}]},
    {"id": 906, "key": "_null", "value": null},
    {"id": 907, "key": "_missing"}
  ]
})JSON";
  // Returned by const reference; the static lives until the program ends, so callers may keep the
  // reference.
  return text;
}

// ordered_json keeps members in insertion order when dumped, where plain nlohmann::json would sort
// the keys.
nlohmann::ordered_json SimpleProduct(int64_t id, const std::string& sku, const std::string& name) {
  // The SKU also serves as the slug and as the last part of the permalink path. Price and regular
  // price are equal with an empty sale price, and stock is managed with a quantity of 3.
  return {{"id", id},
          {"name", name},
          {"slug", sku},
          {"permalink", "https://shop.example/product/" + sku + "/"},
          {"type", "simple"},
          {"status", "publish"},
          {"sku", sku},
          {"price", "9.99"},
          {"regular_price", "9.99"},
          {"sale_price", ""},
          {"manage_stock", true},
          {"stock_quantity", 3},
          {"parent_id", 0}};
}

}  // namespace qtest
