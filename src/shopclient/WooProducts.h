#pragma once
// One shop product as the shop's REST interface returns it. Amounts, weights,
// measures and dates stay the texts the shop sent; AppID, StockType, StockCode
// and LinkCode are the HQ item the caller links the product to.
#include <cstdint>
#include <string>
#include <vector>

namespace qshell {
struct SvrContext;
}

namespace WooProducts {

struct TWooProductDownload {
  int64_t ID = 0;
  std::string Name;
  std::string DFile;
};

struct TWooProductDimensions {
  std::string Length;
  std::string Width;
  std::string Height;
};

struct TWooProductCategory {
  int64_t ID = 0;
  std::string Name;
  std::string Slug;
};

struct TWooProductTag {
  int64_t ID = 0;
  std::string Name;
  std::string Slug;
};

struct TWooProductImage {
  int64_t ID = 0;
  std::string DateCreated;
  std::string DateCreatedGMT;
  std::string DateModified;
  std::string DateModifiedGMT;
  std::string Src;
  std::string Name;
  std::string Alt;
};

struct TWooProductAttribute {
  int64_t ID = 0;
  std::string Name;
  int64_t Position = 0;
  bool Visible = false;
  bool Variation = false;
  std::vector<std::string> Options;
};

struct TWooProductAttributeDefault {
  int64_t ID = 0;
  std::string Name;
  std::string Option;
};

struct TWooProductMetaData {
  int64_t ID = 0;
  std::string Key;
  std::string Value;
};

class TWooProduct {
 public:
  // Set by the caller: the shop's application number and the HQ item.
  int64_t AppID = 0;
  std::string StockType;
  std::string StockCode;
  std::string LinkCode;

  int64_t ID() const { return id_; }
  std::string Name;
  std::string Slug;
  std::string Permalink;
  std::string DateCreated;
  std::string DateCreatedGMT;
  std::string DateModified;
  std::string DateModifiedGMT;
  std::string TType;
  std::string Status;
  bool Featured = false;
  std::string CatalogVisibility;
  std::string Description;
  std::string ShortDescription;
  std::string Sku;
  std::string Price;
  std::string RegularPrice;
  std::string SalePrice;
  std::string DateOnSaleFrom;
  std::string DateOnSaleFromGMT;
  std::string DateOnSaleTo;
  std::string DateOnSaleToGMT;
  std::string PriceHTML;
  bool OnSale = false;
  bool Purchasable = false;
  int64_t TotalSales = 0;
  bool Virtual = false;
  bool Downloadable = false;
  const std::vector<TWooProductDownload>& Downloads() const { return downloads_; }
  int64_t Downloadlimit = 0;
  int64_t DownloadExpiry = 0;
  std::string ExternalURL;
  std::string ButtonText;
  std::string TaxStatus;
  std::string TaxClass;
  bool ManageStock = false;
  int64_t StockQuantity = 0;
  std::string StockStatus;
  std::string Backorders;
  bool BackordersAllowed = false;
  bool Backordered = false;
  bool SoldIndividually = false;
  std::string Weight;
  TWooProductDimensions Dimensions;
  bool ShippingRequired = false;
  bool ShippingTaxable = false;
  std::string ShippingClass;
  int64_t ShippingClassID = 0;
  bool ReviewsAllowed = false;
  std::string AverageRating;
  int64_t RatingCount = 0;
  int64_t ParentID = 0;
  std::string PurchaseNote;
  std::vector<int64_t> RelatedIDs;
  std::vector<int64_t> UpSellIDs;
  std::vector<int64_t> CrossSellIDs;
  std::vector<int64_t> Variations;
  std::vector<int64_t> GroupedProducts;
  const std::vector<TWooProductImage>& Images() const { return images_; }
  const std::vector<TWooProductCategory>& Categories() const { return categories_; }
  const std::vector<TWooProductTag>& Tags() const { return tags_; }
  const std::vector<TWooProductAttribute>& Attributes() const { return attributes_; }
  const std::vector<TWooProductAttributeDefault>& DefaultAttributes() const { return defaultAttributes_; }
  const std::vector<TWooProductMetaData>& MetaData() const { return metaData_; }

  // Fills the product from the JSON text of one product object. False, with the
  // product untouched, when the text is not a JSON object. Members that are
  // missing or of an unexpected kind are skipped; nothing is raised.
  bool LoadFromJSON(const std::string& text);

  // Replaces the product's rows at HQ: queues in ctx.SQLBatch the deletion of
  // its old rows, then its new rows and the online flags, for the caller to run
  // as one transaction. False when a term look-up fails; ctx.SQLBatch is then
  // exactly as it was. An error of the connection itself is raised.
  bool InsertSQL(qshell::SvrContext& ctx);
  // Queues the online flags of the item (and of its parent for a child item).
  void UpdateSQL(qshell::SvrContext& ctx);
  // Queues the product's removal and takes the item off-line.
  void DeleteSQL(qshell::SvrContext& ctx);

 private:
  std::vector<std::string> OnlineStatements(qshell::SvrContext& ctx) const;
  int64_t GetTermId(qshell::SvrContext& ctx, int64_t appId, int64_t attributeId, const std::string& termName) const;

  int64_t id_ = 0;
  std::vector<TWooProductDownload> downloads_;
  std::vector<TWooProductImage> images_;
  std::vector<TWooProductCategory> categories_;
  std::vector<TWooProductTag> tags_;
  std::vector<TWooProductAttribute> attributes_;
  std::vector<TWooProductAttributeDefault> defaultAttributes_;
  std::vector<TWooProductMetaData> metaData_;
};

}  // namespace WooProducts
