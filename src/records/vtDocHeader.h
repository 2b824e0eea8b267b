#pragma once
// The header of one document as the branch recorded it: keys, customer and
// delivery details, totals, tenders, ageing, cash-up, scan and server data,
// audit stamps. The one record class that refuses a row HQ already holds.
#include <string>
#include <string_view>
#include <vector>

#include "db/DbConnection.h"
#include "records/DocTables.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// clang-format off
#define QREC_TDOCHEADER_COLUMNS(C)                            \
  C("CO",               CO,               Text,    0,   AsIs) \
  C("Branch",           Branch,           Text,    0,   AsIs) \
  C("TxTp",             TxTp,             Text,    0,   AsIs) \
  C("TillNo",           TillNo,           Text,    0,   AsIs) \
  C("DocNo",            DocNo,            Text,    0,   AsIs) \
  C("Account",          Account,          Text,    0,   AsIs) \
  C("TranDate",         TranDate,         Text,    0,   AsIs) \
  C("TranTime",         TranTime,         Text,    0,   AsIs) \
  C("Name",             Name,             Text,    0,   AsIs) \
  C("Address1",         Address1,         Text,    0,   AsIs) \
  C("Address2",         Address2,         Text,    0,   AsIs) \
  C("Address3",         Address3,         Text,    0,   AsIs) \
  C("Address4",         Address4,         Text,    0,   AsIs) \
  C("Contact",          Contact,          Text,    0,   AsIs) \
  C("Telephone",        Telephone,        Text,    0,   AsIs) \
  C("Fax",              Fax,              Text,    0,   AsIs) \
  C("VATNumber",        VATNumber,        Text,    0,   AsIs) \
  C("SalesRep",         SalesRep,         Text,    0,   AsIs) \
  C("Reference",        Reference,        Text,    0,   AsIs) \
  C("BaseType",         BaseType,         Text,    0,   AsIs) \
  C("BaseRef",          BaseRef,          Text,    0,   AsIs) \
  C("VATIndicator",     VATIndicator,     Text,    0,   AsIs) \
  C("DocDiscount",      DocDiscount,      Float,   0,   AsIs) \
  C("TotalVAT",         TotalVAT,         Float,   0,   AsIs) \
  C("TotalExcl",        TotalExcl,        Float,   0,   AsIs) \
  C("TotalIncl",        TotalIncl,        Float,   0,   AsIs) \
  C("TotalTaxable",     TotalTaxable,     Float,   0,   AsIs) \
  C("TotalExempt",      TotalExempt,      Float,   0,   AsIs) \
  C("TotalCostExcl",    TotalCostExcl,    Float,   0,   AsIs) \
  C("TotalCostIncl",    TotalCostIncl,    Float,   0,   AsIs) \
  C("Profit",           Profit,           Float,   0,   AsIs) \
  C("AP",               AP,               Integer, 0,   AsIs) \
  C("WH",               WH,               Text,    0,   AsIs) \
  C("PaymentDate",      PaymentDate,      Text,    0,   AsIs) \
  C("Details",          Details,          Text,    0,   AsIs) \
  C("Notes",            Notes,            Text,    0,   AsIs) \
  C("DeliveryMethod",   DeliveryMethod,   Text,    0,   AsIs) \
  C("DeliveryDate",     DeliveryDate,     Text,    0,   AsIs) \
  C("Dispatch",         Dispatch,         Text,    0,   AsIs) \
  C("Cash",             Cash,             Float,   0,   AsIs) \
  C("Cheques",          Cheques,          Float,   0,   AsIs) \
  C("CreditCards",      CreditCards,      Float,   0,   AsIs) \
  C("Vouchers",         Vouchers,         Float,   0,   AsIs) \
  C("Transfers",        Transfers,        Float,   0,   AsIs) \
  C("TenderAmount1",    TenderAmount1,    Float,   0,   AsIs) \
  C("TenderAmount2",    TenderAmount2,    Float,   0,   AsIs) \
  C("TenderAmount3",    TenderAmount3,    Float,   0,   AsIs) \
  C("TenderAmount4",    TenderAmount4,    Float,   0,   AsIs) \
  C("Tendered",         Tendered,         Float,   0,   AsIs) \
  C("TenderChange",     TenderChange,     Float,   0,   AsIs) \
  C("RoundingDown",     RoundingDown,     Float,   0,   AsIs) \
  C("RoundingUp",       RoundingUp,       Float,   0,   AsIs) \
  C("DTODate",          DTODate,          Text,    0,   AsIs) \
  C("DTOTime",          DTOTime,          Text,    0,   AsIs) \
  C("DTOUser",          DTOUser,          Text,    0,   AsIs) \
  C("DTOMacID",         DTOMacID,         Text,    0,   AsIs) \
  C("CashUpnumber",     CashUpNumber,     Integer, 0,   AsIs) \
  C("CashUpdate",       CashUpDate,       Text,    0,   AsIs) \
  C("CashUptime",       CashUpTime,       Text,    0,   AsIs) \
  C("UField1",          UField1,          Text,    0,   AsIs) \
  C("UField2",          UField2,          Text,    0,   AsIs) \
  C("UField3",          UField3,          Text,    0,   AsIs) \
  C("UField4",          UField4,          Text,    0,   AsIs) \
  C("UnAllocated",      UnAllocated,      Text,    0,   AsIs) \
  C("ReturnInvoice",    ReturnInvoice,    Text,    0,   AsIs) \
  C("Deposit",          Deposit,          Float,   0,   AsIs) \
  C("Paid",             Paid,             Float,   0,   AsIs) \
  C("Balance",          Balance,          Float,   0,   AsIs) \
  C("RefInv",           RefInv,           Text,    0,   AsIs) \
  C("OrderBy",          OrderBy,          Text,    0,   AsIs) \
  C("PurchaseOrder",    PurchaseOrder,    Text,    0,   AsIs) \
  C("TermDays",         TermDays,         Integer, 0,   AsIs) \
  C("Status",           Status,           Text,    0,   AsIs) \
  C("PrintCount",       PrintCount,       Integer, 0,   AsIs) \
  C("SBO_TimeStamp",    SBO_TimeStamp,    Text,    0,   AsIs) \
  C("DeliveryAddress1", DeliveryAddress1, Text,    0,   AsIs) \
  C("DeliveryAddress2", DeliveryAddress2, Text,    0,   AsIs) \
  C("DeliveryAddress3", DeliveryAddress3, Text,    0,   AsIs) \
  C("DeliveryAddress4", DeliveryAddress4, Text,    0,   AsIs) \
  C("EODDate",          EODDate,          Text,    0,   AsIs) \
  C("Supervisor",       Supervisor,       Text,    0,   AsIs) \
  C("SAPDocNo",         SAPDocNo,         Text,    0,   AsIs) \
  C("ServerStatus",     ServerStatus,     Text,    0,   AsIs) \
  C("ServerDate",       ServerDate,       Text,    0,   AsIs) \
  C("ServerTime",       ServerTime,       Text,    0,   AsIs) \
  C("DCurr",            DCurr,            Float,   0,   AsIs) \
  C("D030",             D030,             Float,   0,   AsIs) \
  C("D060",             D060,             Float,   0,   AsIs) \
  C("D090",             D090,             Float,   0,   AsIs) \
  C("D120",             D120,             Float,   0,   AsIs) \
  C("D150",             D150,             Float,   0,   AsIs) \
  C("D180",             D180,             Float,   0,   AsIs) \
  C("DOver",            DOver,            Float,   0,   AsIs) \
  C("TotalLineDisc",    TotalLineDisc,    Float,   0,   AsIs) \
  C("TotalRebAmnt",     TotalRebAmnt,     Float,   0,   AsIs) \
  C("Weight",           Weight,           Float,   0,   AsIs) \
  C("Cases",            Cases,            Float,   0,   AsIs) \
  C("Pallets",          Pallets,          Float,   0,   AsIs) \
  C("Dimensions",       Dimensions,       Float,   0,   AsIs) \
  C("DrCr",             DrCr,             Text,    0,   AsIs) \
  C("DetailLines",      DetailLines,      Integer, 0,   AsIs) \
  C("TotalDiscount",    TotalDiscount,    Float,   0,   AsIs) \
  C("FinalTotal",       FinalTotal,       Float,   0,   AsIs) \
  C("ManProfit",        ManProfit,        Float,   0,   AsIs) \
  C("ManDiscount",      ManDiscount,      Float,   0,   AsIs) \
  C("ManVAT",           ManVAT,           Float,   0,   AsIs) \
  C("ManTotal",         ManTotal,         Float,   0,   AsIs) \
  C("Version",          Version,          Text,    0,   AsIs) \
  C("ScanUser",         ScanUser,         Text,    0,   AsIs) \
  C("ScanDate",         ScanDate,         Text,    0,   AsIs) \
  C("ScanTime",         ScanTime,         Text,    0,   AsIs) \
  C("SourceBranch",     SourceBranch,     Text,    0,   AsIs) \
  C("InUse",            InUse,            Text,    0,   AsIs) \
  C("CellPhone",        CellPhone,        Text,    0,   AsIs) \
  C("DocDiscVAT",       DocDiscVAT,       Float,   0,   AsIs) \
  C("DropSafe",         DropSafe,         Float,   0,   AsIs) \
  C("DispatchBranch",   DispatchBranch,   Text,    0,   AsIs) \
  C("OnlineAccount",    OnlineAccount,    Text,    0,   AsIs) \
  C("Wallets",          Wallets,          Float,   0,   AsIs) \
  C("LoyaltyPnts",      LoyaltyPnts,      Integer, 0,   AsIs) \
  C("LicenseNo",        LicenseNo,        Text,    0,   AsIs) \
  C("LicenseExpDate",   LicenseExpDate,   Text,    0,   AsIs) \
  C("CashierID",        CashierID,        Text,    0,   AsIs) \
  C("ExportDoc",        ExportDoc,        Text,    0,   AsIs) \
  C("Transport",        Transport,        Float,   0,   AsIs) \
  C("CCYSale",          CCYSale,          Text,    0,   AsIs) \
  C("RegNo",            RegNo,            Text,    0,   AsIs) \
  C("BrenuDiscExcl",    BrenuDiscExcl,    Float,   0,   AsIs) \
  C("BrenuDiscIncl",    BrenuDiscIncl,    Float,   0,   AsIs) \
  C("BrenuDiscVAT",     BrenuDiscVAT,     Float,   0,   AsIs) \
  C("InUsePick",        InUsePick,        Text,    0,   AsIs) \
  C("DocOrigin",        DocOrigin,        Text,    10,  AsIs) \
  C("DocOriginRef",     DocOriginRef,     Text,    0,   AsIs)
// clang-format on

class TDocHeader : public DocRecord<TDocHeader> {
 public:
  // The duplicate check reads the HQ database through xDatabase.
  explicit TDocHeader(qdb::DbConnection& xDatabase) : zDatabase(&xDatabase) {}

  // Prepare sets this to "Y", so the check runs by default and must be changed after Prepare to
  // skip it. "y" or "Yes" also skip it, because the comparison is exact. It is not part of the
  // column list.
  std::string CheckDuplicate;  // "Y" (exactly) checks HQ for the document before a "DOC" insert
  // Each column here has cut 0 except DocOrigin at 10, and each value is written AsIs. Three
  // statement names differ from their properties only in case: "CashUpnumber", "CashUpdate" and
  // "CashUptime" against CashUpNumber, CashUpDate and CashUpTime, so the SQL keeps the lowercase
  // forms. DocHeaderBranchFilledColumns repeats names such as "SAPDocNo" and "InUsePick" as plain
  // strings, so renaming a column here must be mirrored there. Because statement order follows
  // this list, inserting an entry shifts the insert's column order.
  QREC_PROPERTIES(TDocHeader, QREC_TDOCHEADER_COLUMNS)

  void Prepare();
  // Refuses with "98 - Duplicate Document Found. ..." a document HQ already
  // holds under the same CO, SourceBranch, TxTp and DocNo; a database error of
  // that check gives code 99, a failed connection is raised.
  [[nodiscard]] std::string GenerateSQL();

  // The text of the duplicate check for the current values.
  std::string DuplicateCheckSQL() const;

 private:
  // Not owned: nothing here deletes it, so the connection given to the constructor must outlive
  // the record, and copies of the record share it. GenerateSQL uses it only when CheckDuplicate is
  // "Y" and DocTable matches "DOC"; other table codes issue no query.
  qdb::DbConnection* zDatabase;
};

// The header's columns the branch's own processing fills (its end of day,
// supervisor, manual figures, scanning and pick locks, origin): a document
// HQ raises from a branch's one does not carry them.
const std::vector<std::string_view>& DocHeaderBranchFilledColumns();

}  // namespace qrec
