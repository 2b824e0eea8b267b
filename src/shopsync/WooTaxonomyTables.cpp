/*
 * Describes each shop taxonomy table, and the review table, by its name, key column and typed
 * column list. It also turns one result-set row into SQL literals for an INSERT or for an UPDATE
 * assignment list. Each descriptor is a function-local static, built on the first call and shared
 * after that. Value picks the conversion by column kind, and Insert and Assignments join its
 * results over whatever column list the caller passes.
 */
#include "shopsync/WooTaxonomyTables.h"

#include "platform/Formats.h"
#include "records/RowCopy.h"

namespace WooTaxonomyTables {

namespace {
constexpr Kind T = Kind::Text;
constexpr Kind I = Kind::Integer;
constexpr Kind F = Kind::Flag;
}  // namespace

const Table& Attributes() {
  // The second field names the key column; every column list below starts with AppID.
  static const Table t{"WooAttributes",
                       "AttributeId",
                       {{"AppID", I}, {"AttributeId", I}, {"Name", T}, {"Slug", T}, {"Type", T}, {"OrderBy", T},
                        {"HasArchives", F}}};
  return t;
}

const Table& AttributeTerms() {
  static const Table t{"WooAttributeTerms",
                       "TermId",
                       {{"AppID", I}, {"AttributeId", I}, {"TermId", I}, {"Name", T}, {"Slug", T}, {"Description", T},
                        {"MenuOrder", I}, {"Count", I}}};
  return t;
}

const Table& Categories() {
  static const Table t{"WooCategories",
                       "CategoryId",
                       {{"AppID", I}, {"CategoryId", I}, {"Name", T}, {"Slug", T}, {"Parent", I}, {"Description", T},
                        {"Display", T}, {"ImgID", I}, {"ImgSrc", T}, {"ImgName", T}, {"ImgAlt", T}, {"MenuOrder", I},
                        {"Count", I}}};
  return t;
}

const Table& Tags() {
  static const Table t{"WooTags",
                       "TagId",
                       {{"AppID", I}, {"TagId", I}, {"Name", T}, {"Slug", T}, {"Description", T}, {"Count", I}}};
  return t;
}

const Table& ShippingClasses() {
  static const Table t{"WooShippingClasses",
                       "ShippingId",
                       {{"AppID", I}, {"ShippingId", I}, {"Name", T}, {"Slug", T}, {"Description", T}, {"Count", I}}};
  return t;
}

const Table& ProductReviews() {
  static const Table t{"WooProductReviews",
                       "ReviewId",
                       {{"AppID", I}, {"ReviewId", I}, {"DateCreated", T}, {"DateCreatedGmt", T}, {"ProductId", I},
                        {"Status", T}, {"Reviewer", T}, {"ReviewerEmail", T}, {"Review", T}, {"Rating", I},
                        {"Verified", I}}};
  return t;
}

std::string Value(const qdb::ResultSet& row, const Column& column) {
  switch (column.kind) {
    // Text and integer columns defer to qrec::CopyValue with the matching copy kind.
    case Kind::Text: return qrec::CopyValue(row, {column.name, qrec::CopyKind::Text});
    case Kind::Integer: return qrec::CopyValue(row, {column.name, qrec::CopyKind::Integer});
    case Kind::Flag: {
      // A flag is true as a non-zero number or as the word "true".
      const std::string text = qplat::Trim(row.FieldByName(std::string(column.name)).AsString());
      int64_t number = 0;
      const bool on = qplat::SameText(text, "true") || (qplat::TryStrToInt(text, number) && number != 0);
      return qplat::Q(on ? "1" : "0");
    }
  }
  // This is reached only for a kind outside the three cases, and the column then gets Q("").
  return qplat::Q("");
}

std::string Insert(const Table& table, const std::vector<Column>& columns, const qdb::ResultSet& row) {
  std::string names, values;
  for (const auto& c : columns) {
    // For the columns Name and Slug this yields "[Name], [Slug]" and the two values joined by
    // commas, in the order of the passed list.
    names += (names.empty() ? "[" : ", [") + std::string(c.name) + "]";
    values += (values.empty() ? "" : ",") + Value(row, c);
  }
  return "INSERT INTO " + std::string(table.name) + " ( " + names + " ) VALUES ( " + values + ")";
}

std::string Assignments(const std::vector<Column>& columns, const qdb::ResultSet& row) {
  std::string out;
  // The result reads "[Name] = v,[Slug] = v", with no space after each comma; no WHERE is added
  // here.
  for (const auto& c : columns) out += (out.empty() ? "[" : ",[") + std::string(c.name) + "] = " + Value(row, c);
  return out;
}

}  // namespace WooTaxonomyTables
