/*
 * Builds the header insert after four checks on CO, Branch and the table code. Only for table code
 * "DOC" with CheckDuplicate "Y" does it then query zDatabase with DuplicateCheckSQL, refusing with
 * 98 when a row comes back or 99 on a database error. Prepare's defaults switch that query on.
 */
#include "records/vtDocHeader.h"

#include "db/DbError.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TDocHeader, QREC_TDOCHEADER_COLUMNS)

const std::vector<std::string_view>& DocHeaderBranchFilledColumns() {
  // Built once, on the first call, and kept for the program's life, so the returned reference
  // stays valid. Each of its 18 names is spelled as in the header's column list.
  static const std::vector<std::string_view> names = {
      "EODDate",   "Supervisor", "SAPDocNo", "ServerDate", "ServerTime", "TotalDiscount",
      "FinalTotal", "ManProfit", "ManDiscount", "ManVAT",   "ManTotal",   "InUse",
      "ScanUser",  "ScanDate",   "ScanTime", "InUsePick",  "DocOrigin",  "DocOriginRef"};
  return names;
}

namespace {
constexpr DocTables kTables{.DOC = "DOCHeader", .ORD = "ORDHeader", .TMP = "TempHeader"};
}  // namespace

void TDocHeader::Prepare() {
  ResetColumns();
  DocTable = "DOC";
  CheckDuplicate = "Y";
  Status = "0";
  InUse = "N";
  Version = "0.0.0.0";
}

std::string TDocHeader::DuplicateCheckSQL() const {
  using qplat::Q;
  // WITH (NOLOCK) reads without taking shared locks, so a row not yet committed also counts as a
  // duplicate. Each value passes through qplat::Q.
  return "SELECT [RecID] FROM DOCHeader WITH (NOLOCK)\r\n"
         " WHERE [CO] = " + Q(CO) + "\r\n" +
         "   AND [SourceBranch] = " + Q(SourceBranch) + "\r\n" +
         "   AND [TxTp] = " + Q(TxTp) + "\r\n" +
         "   AND [DocNo] = " + Q(DocNo) + "\r\n";
}

std::string TDocHeader::GenerateSQL() {
  Begin();
  // The header knows its codes in any letter case, but untrimmed: " DOC" is invalid.
  const std::string_view table = DocTableName(kTables, DocTable, CodeMatch::AnyCase);
  Checks checks(Order::FirstFailure);
  checks.Blank(CO, "1", "Company Code is Blank");
  checks.Blank(Branch, "2", "Branch Code is Blank");
  checks.Blank(DocTable, "3", "Document Table Code is Blank");
  checks.Test(table.empty(), "4", "Document Table Code is Invalid");
  if (checks.Failed()) return Fail(checks);

  // Keyed on the branch that captured the document, not on Branch.
  if (CheckDuplicate == "Y" && qplat::SameText(DocTable, "DOC")) {
    try {
      // Any returned row refuses the insert. An exception other than qdb::DbError is not caught
      // here and leaves the method.
      if (!zDatabase->Query(DuplicateCheckSQL()).IsEmpty())
        return Fail("98", "Duplicate Document Found. Doc.No : " + DocNo + "  [" + TxTp + "]");
    } catch (const qdb::DbError& e) {
      return Fail("99", std::string("SQL Error Reading [DOCHeader]. - ") + e.what());
    }
  }
  return Succeed(InsertSQL(table));
}

}  // namespace qrec
