#pragma once
// The end-to-end harness with the shop switched on ("Y", "WC", application 1)
// and pointed at a mock shop.
#include <string>
#include <vector>

#include "support/MockShop.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

namespace qtest {

struct ShopSyncFixture : ServerFixture {
  MockShop shop;
  ShopSyncFixture() {
    ctx.AppActive = "Y";
    ctx.AppType = "WC";
    ctx.AppID = 1;
    ctx.StoreURL = shop.BaseURL();
    ctx.OAuthConsumerKey = MockShop::kKey;
    ctx.OAuthConsumerSecret = MockShop::kSecret;
  }

  // Each row of an HQ query as its fields joined by "|".
  std::vector<std::string> HqLines(const std::string& sql) const {
    auto db = OpenDb(hqPath);
    auto rs = db->Query(sql);
    std::vector<std::string> rows;
    for (rs.First(); !rs.Eof(); rs.Next()) {
      std::string row;
      for (int c = 0; c < rs.FieldCount(); ++c) row += (c ? "|" : "") + rs.FieldAt(c).AsString();
      rows.push_back(row);
    }
    return rows;
  }
};

}  // namespace qtest
