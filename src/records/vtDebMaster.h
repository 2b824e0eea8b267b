/*
 * Declares the debtor master record. The column table gives each DEBMaster column its written
 * name, property, kind, cut and write rule, and TDebMaster gets its properties from the table.
 * Every column is AsIs, so the INSERT built by GenerateSQL carries all of them in table order.
 * Prepare sets BEESInd to "N". GenerateSQL checks CO, Branch, Account and Name and fills blank
 * change stamps, with DTOMacID defaulting to "SYSTEM". It writes the create stamps as given and
 * only ever inserts; nothing here looks up or updates a stored debtor.
 */
#pragma once
// One debtor (customer account) as HQ keeps it: addresses, credit terms,
// pricing rules, bank details, channel and inter-company settings.
#include <string>

#include "records/RecordClass.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// clang-format off
#define QREC_TDEBMASTER_COLUMNS(C)                                     \
  C("CO",                   CO,                   Text,    10,   AsIs) \
  C("Branch",               Branch,               Text,    10,   AsIs) \
  C("Account",              Account,              Text,    10,   AsIs) \
  C("DebtorType",           DebtorType,           Text,    1,    AsIs) \
  C("Name",                 Name,                 Text,    50,   AsIs) \
  C("TradeName",            TradeName,            Text,    50,   AsIs) \
  C("BusAddress1",          BusAddress1,          Text,    40,   AsIs) \
  C("BusAddress2",          BusAddress2,          Text,    40,   AsIs) \
  C("BusAddress3",          BusAddress3,          Text,    40,   AsIs) \
  C("BusAddress4",          BusAddress4,          Text,    40,   AsIs) \
  C("BusPostCode",          BusPostCode,          Text,    6,    AsIs) \
  C("PostAddress1",         PostAddress1,         Text,    40,   AsIs) \
  C("PostAddress2",         PostAddress2,         Text,    40,   AsIs) \
  C("PostAddress3",         PostAddress3,         Text,    40,   AsIs) \
  C("PostAddress4",         PostAddress4,         Text,    40,   AsIs) \
  C("PostCode",             PostCode,             Text,    6,    AsIs) \
  C("Telephone2",           Telephone2,           Text,    40,   AsIs) \
  C("Fax",                  Fax,                  Text,    20,   AsIs) \
  C("Email",                Email,                Text,    70,   AsIs) \
  C("CellPhone",            CellPhone,            Text,    20,   AsIs) \
  C("IdNo",                 IdNo,                 Text,    20,   AsIs) \
  C("Contact",              Contact,              Text,    30,   AsIs) \
  C("AccountType",          AccountType,          Text,    2,    AsIs) \
  C("SaleType",             SaleType,             Text,    1,    AsIs) \
  C("VATIndicator",         VATIndicator,         Text,    1,    AsIs) \
  C("Interest",             Interest,             Text,    1,    AsIs) \
  C("Status",               Status,               Text,    1,    AsIs) \
  C("MainAccount",          MainAccount,          Text,    10,   AsIs) \
  C("Reason",               Reason,               Text,    250,  AsIs) \
  C("CreditLimit",          CreditLimit,          Float,   0,    AsIs) \
  C("LimitChk",             LimitChk,             Text,    1,    AsIs) \
  C("TermCode",             TermCode,             Text,    1,    AsIs) \
  C("Area",                 Area,                 Text,    50,   AsIs) \
  C("Region",               Region,               Text,    50,   AsIs) \
  C("Route",                Route,                Text,    50,   AsIs) \
  C("Salesrep",             Salesrep,             Text,    10,   AsIs) \
  C("Category2",            Category2,            Text,    10,   AsIs) \
  C("Balance",              Balance,              Float,   0,    AsIs) \
  C("PriceCat",             PriceCat,             Text,    5,    AsIs) \
  C("CostPlus",             CostPlus,             Float,   0,    AsIs) \
  C("CostPlusF",            CostPlusF,            Float,   0,    AsIs) \
  C("AllowPromo",           AllowPromo,           Text,    1,    AsIs) \
  C("SellPlus",             SellPlus,             Float,   0,    AsIs) \
  C("SellPlusPromo",        SellPlusPromo,        Text,    1,    AsIs) \
  C("SellMinus",            SellMinus,            Float,   0,    AsIs) \
  C("SellMinusPromo",       SellMinusPromo,       Text,    1,    AsIs) \
  C("DeptPrice",            DeptPrice,            Text,    1,    AsIs) \
  C("LastPrice",            LastPrice,            Text,    1,    AsIs) \
  C("AltCode",              AltCode,              Text,    1,    AsIs) \
  C("CgsLimit",             CgsLimit,             Float,   0,    AsIs) \
  C("CgsExpDT",             CgsExpDT,             Text,    10,   AsIs) \
  C("CGSFile",              CGSFile,              Text,    20,   AsIs) \
  C("CreateDate",           CreateDate,           Text,    10,   AsIs) \
  C("CreateTime",           CreateTime,           Text,    8,    AsIs) \
  C("CreateUser",           CreateUser,           Text,    10,   AsIs) \
  C("CreateMacID",          CreateMacID,          Text,    20,   AsIs) \
  C("DTODate",              DTODate,              Text,    10,   AsIs) \
  C("DTOTime",              DTOTime,              Text,    8,    AsIs) \
  C("DTOUser",              DTOUser,              Text,    10,   AsIs) \
  C("DTOMacID",             DTOMacID,             Text,    20,   AsIs) \
  C("Notepad",              Notepad,              Text,    0,    AsIs) \
  C("Telephone",            Telephone,            Text,    40,   AsIs) \
  C("VATNumber",            VATNumber,            Text,    20,   AsIs) \
  C("GroupType",            GroupType,            Text,    1,    AsIs) \
  C("PayMthd",              PayMthd,              Text,    20,   AsIs) \
  C("Currency",             Currency,             Text,    3,    AsIs) \
  C("Category",             Category,             Text,    10,   AsIs) \
  C("GroupCode",            GroupCode,            Text,    10,   AsIs) \
  C("PartialOrders",        PartialOrders,        Text,    1,    AsIs) \
  C("BankName",             BankName,             Text,    50,   AsIs) \
  C("BankBranchName",       BankBranchName,       Text,    50,   AsIs) \
  C("BankBranchCode",       BankBranchCode,       Text,    20,   AsIs) \
  C("BankAccNo",            BankAccNo,            Text,    50,   AsIs) \
  C("BankAccName",          BankAccName,          Text,    50,   AsIs) \
  C("CommsMthd",            CommsMthd,            Text,    1,    AsIs) \
  C("BankCheqLimit",        BankCheqLimit,        Float,   0,    AsIs) \
  C("Inhouse",              Inhouse,              Text,    1,    AsIs) \
  C("VIP",                  VIP,                  Text,    1,    AsIs) \
  C("TermFromValue",        TermFromValue,        Integer, 0,    AsIs) \
  C("TermFromType",         TermFromType,         Text,    1,    AsIs) \
  C("TermFrom",             TermFrom,             Text,    1,    AsIs) \
  C("TermDiscount",         TermDiscount,         Float,   0,    AsIs) \
  C("MonthEnd",             MonthEnd,             Integer, 0,    AsIs) \
  C("DefBranch",            DefBranch,            Text,    10,   AsIs) \
  C("PDCs",                 PDCs,                 Float,   0,    AsIs) \
  C("RentalIncl",           RentalIncl,           Float,   0,    AsIs) \
  C("Website",              Website,              Text,    1024, AsIs) \
  C("DestCO",               DestCO,               Text,    5,    AsIs) \
  C("DestBranch",           DestBranch,           Text,    10,   AsIs) \
  C("CRDAccount",           CRDAccount,           Text,    20,   AsIs) \
  C("Version",              Version,              Text,    20,   AsIs) \
  C("Consolidate",          Consolidate,          Text,    1,    AsIs) \
  C("ItemPrice",            ItemPrice,            Text,    1,    AsIs) \
  C("CrmCode",              CrmCode,              Text,    10,   AsIs) \
  C("MailInd",              MailInd,              Text,    1,    AsIs) \
  C("VendorNo",             VendorNo,             Text,    30,   AsIs) \
  C("CGSLimGranted",        CGSLimGranted,        Text,    10,   AsIs) \
  C("CORegNo",              CORegNo,              Text,    20,   AsIs) \
  C("DebDeal",              DebDeal,              Text,    1,    AsIs) \
  C("SMSInd",               SMSInd,               Text,    1,    AsIs) \
  C("BlockReturns",         BlockReturns,         Text,    1,    AsIs) \
  C("ECommInd",             ECommInd,             Text,    1,    AsIs) \
  C("StokvelInd",           StokvelInd,           Text,    1,    AsIs) \
  C("StokvelPswd",          StokvelPswd,          Integer, 0,    AsIs) \
  C("Distribution",         Distribution,         Text,    1,    AsIs) \
  C("Longitude",            Longitude,            Text,    20,   AsIs) \
  C("Latitude",             Latitude,             Text,    20,   AsIs) \
  C("Grading",              Grading,              Text,    1,    AsIs) \
  C("TempCRLimit",          TempCRLimit,          Float,   0,    AsIs) \
  C("TempCRLimitDate",      TempCRLimitDate,      Text,    10,   AsIs) \
  C("CRMAccNo",             CRMAccNo,             Text,    20,   AsIs) \
  C("LicenseNo",            LicenseNo,            Text,    20,   AsIs) \
  C("LicenseExpDate",       LicenseExpDate,       Text,    20,   AsIs) \
  C("ECommPswd",            ECommPswd,            Text,    10,   AsIs) \
  C("TravelDistance",       TravelDistance,       Float,   0,    AsIs) \
  C("StmtFreq",             StmtFreq,             Text,    1,    AsIs) \
  C("StmtFreqDOW",          StmtFreqDOW,          Integer, 0,    AsIs) \
  C("PreAuthInd",           PreAuthInd,           Text,    1,    AsIs) \
  C("LicenseExpAction",     LicenseExpAction,     Text,    1,    AsIs) \
  C("COstPlusCode",         CostPlusCode,         Text,    1,    AsIs) \
  C("CityCode",             CityCode,             Text,    50,   AsIs) \
  C("BPNumber",             BPNumber,             Text,    20,   AsIs) \
  C("InterCompany",         InterCompany,         Text,    1,    AsIs) \
  C("ICCompanyCode",        ICCompanyCode,        Text,    10,   AsIs) \
  C("ICBranchCode",         ICBranchCode,         Text,    10,   AsIs) \
  C("ICCrdAccount",         ICCrdAccount,         Text,    10,   AsIs) \
  C("InterComp",            InterComp,            Text,    1,    AsIs) \
  C("ContraCRDAccount",     ContraCRDAccount,     Text,    10,   AsIs) \
  C("CustOrderNo",          CustOrderNo,          Text,    1,    AsIs) \
  C("BeesAccountID",        BEESAccountId,        Text,    50,   AsIs) \
  C("Channel",              Channel,              Text,    50,   AsIs) \
  C("HasEmptiesLoan",       HasEmptiesLoan,       Text,    1,    AsIs) \
  C("PickupAllowed",        PickupAllowed,        Text,    1,    AsIs) \
  C("LicenseType",          LicenseType,          Text,    10,   AsIs) \
  C("LicenseDescription",   LicenseDescription,   Text,    255,  AsIs) \
  C("BEESInd",              BEESInd,              Text,    1,    AsIs) \
  C("DeliveryScheduleId",   DeliveryScheduleId,   Text,    20,   AsIs) \
  C("ReasonCode",           ReasonCode,           Text,    20,   AsIs) \
  C("LegalName",            LegalName,            Text,    50,   AsIs) \
  C("Quenlor_API_Client",   Quenlor_API_Client,   Text,    30,   AsIs) \
  C("Quenlor_API_ShopCode", Quenlor_API_ShopCode, Text,    10,   AsIs) \
  C("Quenlor_API_CO",       Quenlor_API_CO,       Text,    10,   AsIs) \
  C("Quenlor_API_Branch",   Quenlor_API_Branch,   Text,    10,   AsIs)
// clang-format on

class TDebMaster : public Record<TDebMaster> {
 public:
  // The written name and the property differ in two rows: "COstPlusCode" is written for
  // CostPlusCode and "BeesAccountID" for BEESAccountId. The statement uses the first field, so
  // renaming a property leaves the column name unchanged. A row appended to the table becomes a
  // property and goes last in the INSERT, which leaves the order of the existing columns
  // unchanged.
  QREC_PROPERTIES(TDebMaster, QREC_TDEBMASTER_COLUMNS)

  void Prepare();
  // Every test runs and the last failure is reported; blank DTO stamps are
  // filled either way.
  [[nodiscard]] std::string GenerateSQL();
};

}  // namespace qrec
