/*
 * Declares the claim header record. The single column list QREC_TCRDCLAIMHDR_COLUMNS is given both
 * to QREC_PROPERTIES here and to QREC_DEFINE_COLUMNS in vtCrdClaimHdr.cpp, so a column is added,
 * removed or reordered by editing that one list. Each entry pairs the name written to the table
 * with the property name. These differ for TelePhone/Telephone, Gltraceno/GLTraceNo,
 * Unalloc/UnAlloc and GlsubAccNo/GLSubAccNo, so renaming a property leaves the written column name
 * alone. Every entry here has cut 0 and is written AsIs. The kinds used are Text, Integer and
 * Float.
 */
#pragma once
// The header of one claim against a supplier: address block, amounts,
// ledger accounts and dates.
#include <string>

#include "db/DbConnection.h"
#include "records/RecordClass.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// clang-format off
#define QREC_TCRDCLAIMHDR_COLUMNS(C)                   \
  C("CO",           CO,           Text,    0,    AsIs) \
  C("Branch",       Branch,       Text,    0,    AsIs) \
  C("Account",      Account,      Text,    0,    AsIs) \
  C("SubAccount",   SubAccount,   Text,    0,    AsIs) \
  C("SourceBranch", SourceBranch, Text,    0,    AsIs) \
  C("ClaimNo",      ClaimNo,      Integer, 0,    AsIs) \
  C("ClaimDate",    ClaimDate,    Text,    0,    AsIs) \
  C("Name",         Name,         Text,    0,    AsIs) \
  C("Address1",     Address1,     Text,    0,    AsIs) \
  C("Address2",     Address2,     Text,    0,    AsIs) \
  C("Address3",     Address3,     Text,    0,    AsIs) \
  C("Address4",     Address4,     Text,    0,    AsIs) \
  C("TelePhone",    Telephone,    Text,    0,    AsIs) \
  C("Fax",          Fax,          Text,    0,    AsIs) \
  C("Contact",      Contact,      Text,    0,    AsIs) \
  C("Reference",    Reference,    Text,    0,    AsIs) \
  C("GRVNo",        GRVNo,        Integer, 0,    AsIs) \
  C("SuppDocNo",    SuppDocNo,    Text,    0,    AsIs) \
  C("ClaimType",    ClaimType,    Text,    0,    AsIs) \
  C("ClaimCode",    ClaimCode,    Text,    0,    AsIs) \
  C("Gltraceno",    GLTraceNo,    Float,   0,    AsIs) \
  C("GLAcNo",       GLAcNo,       Text,    0,    AsIs) \
  C("Unalloc",      UnAlloc,      Text,    0,    AsIs) \
  C("TotalIncl",    TotalIncl,    Float,   0,    AsIs) \
  C("TotalExcl",    TotalExcl,    Float,   0,    AsIs) \
  C("VATAmount",    VATAmount,    Float,   0,    AsIs) \
  C("VATIndicator", VATIndicator, Text,    0,    AsIs) \
  C("ExGLAcNo",     ExGLAcNo,     Text,    0,    AsIs) \
  C("Status",       Status,       Text,    0,    AsIs) \
  C("DTODate",      DTODate,      Text,    0,    AsIs) \
  C("DTOTime",      DTOTime,      Text,    0,    AsIs) \
  C("DTOUser",      DTOUser,      Text,    0,    AsIs) \
  C("DTOMacID",     DTOMacID,     Text,    0,    AsIs) \
  C("ClaimDueDate", ClaimDueDate, Text,    0,    AsIs) \
  C("PostDate",     PostDate,     Text,    0,    AsIs) \
  C("Terms",        Terms,        Text,    0,    AsIs) \
  C("Notes",        Notes,        Text,    0,    AsIs) \
  C("GlsubAccNo",   GLSubAccNo,   Integer, 0,    AsIs) \
  C("LinkAccount",  LinkAccount,  Text,    0,    AsIs)
// clang-format on

class TCrdClaimHdr : public Record<TCrdClaimHdr> {
 public:
  // Takes the HQ connection like the other creditor records; it reads nothing.
  explicit TCrdClaimHdr(qdb::DbConnection& xDatabase) : zDatabase(&xDatabase) {}

  // Given the same list as the column table in vtCrdClaimHdr.cpp. Code that uses the properties,
  // such as the checks in GenerateSQL, uses the property names rather than the written column
  // names.
  QREC_PROPERTIES(TCrdClaimHdr, QREC_TCRDCLAIMHDR_COLUMNS)

  void Prepare();
  // Every test runs and the last failure is reported.
  [[nodiscard]] std::string GenerateSQL();

 private:
  // Points at the connection passed to the constructor. The record does not own it, so that
  // connection must outlive the record.
  [[maybe_unused]] qdb::DbConnection* zDatabase;
};

}  // namespace qrec
