#include "records/vtGlgPosting.h"

#include <cfenv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>

#include "db/DbError.h"
#include "platform/Clock.h"
#include "platform/Formats.h"
#include "records/GlgTraceNumber.h"
#include "records/TableColumns.h"
#include "records/vtGlgAccTxans.h"

namespace qrec {

using qplat::Q;
using qplat::QF;
using qplat::QI;
using qplat::Trim;

namespace {

// Two decimals, ties to even.
double RoundTo2(double v) {
  const int old = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(v * 100) / 100;
  std::fesetround(old);
  return r;
}

// The lines write the ledger record's columns in an order of their own, as
// SQL Server has always received them: the document type beside the
// document number, the VAT beside the references, the stamps last.
const CopyColumns& LinkColumns() {
  static const CopyColumns cols = [] {
    CopyColumns c = ColumnsOf<TGlgAccTxans>();
    c = ColumnsMoved(c, "DocNo", {"DocTxTp"});
    c = ColumnsMoved(c, "Ref3", {"VATCode", "VATAmount"});
    c = ColumnsMoved(c, "ReconDate", {"ReconNo"});
    return ColumnsMoved(c, "PostingDate", {"DTODate", "DTOTime", "DTOUser", "DTOMacID"});
  }();
  return cols;
}
// The contra, split and document-discount lines carry no VAT amount and no
// reconciliation number; the split lines spell three names their own way.
const CopyColumns& OtherColumns() {
  static const CopyColumns cols = ColumnsWithout(LinkColumns(), {"VATAmount", "ReconNo"});
  return cols;
}
const CopyColumns& SplitColumns() {
  static const CopyColumns cols = ColumnsSpelled(OtherColumns(), {"GlAccNo", "GlsubAccNo", "Gltrace"});
  return cols;
}
// The names with the blanks the statements have always had between them.
const std::string& LinkNames() {
  static const std::string names =
      " " + BracketedNames(LinkColumns(), {{"Details", 3}, {"Account", 2}, {"VATAmount", 2}, {"PostingDate", 2}}) +
      "   ";
  return names;
}
std::string OtherNames(const CopyColumns& columns) {
  return " " + BracketedNames(columns, {{"Details", 3}, {"Account", 2}, {"Reversal", 2}}) + "   ";
}

// The side a line is booked on, as its DrCr column shows it: a side text
// longer than the column ("Dr") must not read "D" once cut when the line went
// to the credit column. Every other text of a line is cut to its column's
// width by the ledger record (a remark built from a long type description and
// " VAT on Document Discount" would otherwise be refused by SQL Server, and
// the caller's whole batch with it).
std::string Side(const std::string& drCr, bool debit) {
  const std::string cut = TGlgAccTxans::CutAs("DrCr", drCr);
  return !debit && cut == "D" ? "C" : cut;
}

bool ToAccount(const qdb::Field& f, int32_t& out) {
  const int64_t v = f.AsInteger();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw qdb::DbError("Field " + f.Name() + ": " + qplat::IntToStr(v) + " is out of the integer range");
  out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

const std::vector<Column<TGlgPosting>>& TGlgPosting::ColumnTable() {
  static const std::vector<Column<TGlgPosting>> none;
  return none;
}

TGlgPosting::TGlgPosting(qdb::DbConnection& xDatabase, qdb::DbConnection& xLocalDB, std::string xCurrentDir)
    : zDatabase(&xDatabase), zLocalDB(&xLocalDB), zCurrentDir(std::move(xCurrentDir)) {}

void TGlgPosting::Prepare() {
  // Everything back to a new object's blanks and zeros, the connections kept.
  *this = TGlgPosting(*zDatabase, *zLocalDB, zCurrentDir);
  Reversal = "N";
  Recon = "N";
  AllowPrevPost = "N";
}

std::string TGlgPosting::GenerateSQL() {
  Begin();
  // Before the trace number is taken: a posting refused for a value must not
  // use up a number.
  if (std::string refused = RefusedValue(); !refused.empty()) return Fail(kValueRefusedCode, refused);
  for (auto step : {&TGlgPosting::Validate, &TGlgPosting::ReadPeriod, &TGlgPosting::ReadLinks,
                    &TGlgPosting::BalanceCheck, &TGlgPosting::TakeTraceNumber}) {
    if (std::string failed = (this->*step)(); !failed.empty()) return failed;
  }
  std::string sql;
  LinkedAccountLines(sql);
  if (std::string failed = ContraOrSplitLines(sql); !failed.empty()) return failed;
  return Succeed(std::move(sql));
}

// Step 1.
std::string TGlgPosting::Validate() {
  Checks checks(Order::FirstFailure);
  checks.Blank(CO, "1", "Company Code is Blank");
  checks.Blank(TxTp, "2", "Transaction Type is Blank");
  checks.Blank(TranDate, "3", "Transaction DATE is Blank");
  checks.Blank(SourceBranch, "4", "Source Branch is Blank");
  // The exempt amount alone is no posting.
  checks.Test(AmntIncl == 0 && AmntExcl == 0 && AmntTax == 0 && AmntCost == 0, "5",
              "Exclusive/Inclusive/Tax/Cost Amounts are both Blank");
  if (checks.Failed()) return Fail(checks);

  const qplat::DateTime now = qplat::Clock::Instance().Now();
  if (Trim(DTODate).empty()) DTODate = now.DateText();
  if (Trim(DTOTime).empty()) DTOTime = now.TimeText();
  if (Trim(DTOUser).empty()) DTOUser = "SYSTEM";
  if (Trim(DTOMacID).empty()) DTOMacID = "00-00-00-00";
  Checks contra(Order::LastFailure);
  if (ContraAccNo != 0) {
    contra.Test(!(ContraAmount > 0), "99", "Contra Account has no Amount");
    contra.Blank(ContraDrCr, "99", "Contra Account Debit/Credit Indicator Not entered");
  }
  if (Trim(PostingDate).empty()) PostingDate = DTODate;
  return contra.Failed() ? Fail(contra) : "";
}

// Step 2.
std::string TGlgPosting::ReadPeriod() {
  const std::string sql = "SELECT * FROM SYSAP WITH (NOLOCK)\r\n WHERE CO = " + Q(CO) +
                          "\r\n AND FROMDATE <= " + Q(TranDate) + "\r\n AND TODATE >= " + Q(TranDate);
  std::string active, open;
  try {
    const qdb::ResultSet rs = zDatabase->Query(sql);
    if (rs.Eof()) return Fail("99", "Accounting Period NOT FOUND for : " + TranDate);
    ToAccount(rs.FieldByName("AP"), zAP);
    active = rs.FieldByName("APACTIVE").AsString();
    open = rs.FieldByName("APOPEN").AsString();
  } catch (const qdb::DbError& e) {
    return Fail("99", std::string("SQL Error Reading SYSAP - ") + e.what());
  }
  if (active == "Y" && open == "Y") return "";
  if (AllowPrevPost != "N") return "";
  if (open == "N") return Fail("99", "Account Period : " + qplat::IntToStr(zAP) + " IS CLOSED");
  if (active == "N") return Fail("99", "Account Period : " + qplat::IntToStr(zAP) + " IS INACTIVE");
  return "";
}

// Step 3. Links whose account is not in the chart are dropped by the join.
std::string TGlgPosting::ReadLinks() {
  const std::string sql = "SELECT * FROM GLGTxTpLinks T0 WITH (NOLOCK) \r\n"
                          " INNER JOIN GLGAccMaster T1 WITH (NOLOCK) \r\n"
                          " ON T0.CO = T1.CO \r\n"
                          " AND T0.GLAccNo = T1.GLAccNo \r\n"
                          " WHERE T0.CO = " + Q(CO) + "\r\n" +
                          " AND T0.TxTp = " + Q(TxTp) + "\r\n" +
                          " ORDER BY T0.GLAccNo ";
  zLinks.clear();
  zDiscSide.clear();
  zHasDiscSide = false;
  try {
    qdb::ResultSet rs = zDatabase->Query(sql);
    for (; !rs.Eof(); rs.Next()) {
      LinkRow link;
      ToAccount(rs.FieldByName("GLAccNo"), link.GLAccNo);
      link.AmountType = rs.FieldByName("AmountType").AsString();
      link.DrCr = rs.FieldByName("DrCr").AsString();
      // The discount lines take the side of the inclusive amount; of several
      // "I" links the one with the highest account number.
      if (link.AmountType == "I") {
        zDiscSide = link.DrCr;
        zHasDiscSide = true;
      }
      zLinks.push_back(std::move(link));
    }
  } catch (const qdb::DbError&) {
    zLinks.clear();
  }
  if (zLinks.empty()) return Fail("80", "Linked Transaction Types NOT FOUND for : [" + CO + "] - " + TxTp);
  return "";
}

double TGlgPosting::LinkAmount(const LinkRow& link) const {
  const std::string& t = link.AmountType;
  if (t == "I") return AmntIncl;
  if (t == "E") return AmntExcl;
  if (t == "T") return AmntTax;
  if (t == "C") return AmntCost;
  if (t == "X") return AmntExempt;
  return 0;
}

// Step 4.
std::string TGlgPosting::BalanceCheck() {
  zPostDR = 0;
  zPostCR = 0;
  for (const LinkRow& link : zLinks) {
    const double amount = LinkAmount(link);
    if (amount != 0) (link.DrCr == "D" ? zPostDR : zPostCR) += amount;
  }
  if (ContraAccNo != 0) {
    std::string error;
    if (const Check c = AccountCheck(ContraAccNo, error); c != Check::Found)
      return AccountCheckFailure(c, ContraAccNo, error);
    (ContraDrCr == "D" ? zPostDR : zPostCR) += ContraAmount;
  } else if (SplitPost) {
    // Rows that cannot be read or whose account is missing stay out of the
    // totals here; the lines themselves refuse them.
    std::vector<SplitRow> rows;
    std::string error;
    if (ReadSplits(rows, error)) {
      for (const SplitRow& row : rows) {
        if (row.GLAccNo == 0) continue;
        const Check c = AccountCheck(row.GLAccNo, error);
        if (c == Check::Failed) return AccountCheckFailure(c, row.GLAccNo, error);
        if (c == Check::Missing) continue;
        (SplitDRCR == "D" ? zPostDR : zPostCR) += row.Amount;
      }
    }
  }
  if (std::string failed = ResolveDiscountAccounts(); !failed.empty()) return failed;

  // The document discount (less its tax) nets against the side opposite the
  // discount line: on a sale it reduces the credits, on a return the debits
  // (here: adds to the credits).
  const double discount = DocDiscount != 0 ? DocDiscount - DocDiscVAT : 0;
  const double dr = RoundTo2(zPostDR + DocChgExcl);
  const double cr = RoundTo2(zDiscSide == "D" ? zPostCR - discount : zPostCR + discount);
  // Whole cents, so 0.10 is 0.10 whatever binary noise the subtraction leaves.
  const long long cents = std::llround((dr - cr) * 100);
  zPostVariance = static_cast<double>(cents) / 100;
  if (cents > 10 || cents < -10) {
    ClearStatement();
    return Fail("999", "TxTp : " + TxTp + " - Account: " + Account + " - DocNo: " + DocNo + "\r" +
                           "Dr/Cr Posting Mismatch. DR = " + qplat::FloatToStr(dr) +
                           " - CR = " + qplat::FloatToStr(cr));
  }
  return "";
}

// The two document-discount lines post to general-ledger parameters 7 and 2
// of the posting's company; a discount that has nowhere to go is refused
// before a trace number is taken, never written to account 0.
std::string TGlgPosting::ResolveDiscountAccounts() {
  zDiscAccNo = 0;
  zDiscVATAccNo = 0;
  if (DocDiscount == 0) return "";
  if (!zHasDiscSide)
    return Fail("80", "Document Discount has no Inclusive (I) Linked Account for : [" + CO + "] - " + TxTp);
  if (std::string failed = DiscountAccount(7, "Document Discount", zDiscAccNo); !failed.empty()) return failed;
  if (DocDiscVAT != 0) return DiscountAccount(2, "VAT on Document Discount", zDiscVATAccNo);
  return "";
}

std::string TGlgPosting::DiscountAccount(int paramNo, const std::string& what, int32_t& account) {
  const std::string sql = "SELECT [ParamValue] FROM SYSParameter WITH (NOLOCK) \r\n"
                          " WHERE [CO] = " + Q(CO) + "\r\n" +
                          "   AND [Branch] = " + Q("") + "\r\n" +
                          "   AND [ModCode] = " + Q("GLG") + "\r\n" +
                          "   AND [UserCode] = " + Q("") + "\r\n" +
                          "   AND [ParamNo] = " + QI(paramNo);
  std::string value;
  try {
    for (qdb::ResultSet rs = zDatabase->Query(sql); !rs.Eof(); rs.Next())
      value = rs.FieldByName("ParamValue").AsString();
  } catch (const qdb::DbError& e) {
    return Fail("99", std::string("SQL Error Reading SYSParameter - ") + e.what());
  }
  const std::string missing = what + " GL Account (GLG Parameter " + std::to_string(paramNo) +
                              ") NOT FOUND for : [" + CO + "] - '" + value + "'";
  int64_t number = 0;
  if (!qplat::TryStrToInt(value, number) || number <= 0 || number > std::numeric_limits<int32_t>::max())
    return Fail("80", missing);
  std::string error;
  const Check c = AccountCheck(static_cast<int32_t>(number), error);
  if (c == Check::Missing) return Fail("80", missing);
  if (c == Check::Failed) return AccountCheckFailure(c, static_cast<int32_t>(number), error);
  account = static_cast<int32_t>(number);
  return "";
}

// Step 5. Taken and committed now: a later failure leaves the number used.
std::string TGlgPosting::TakeTraceNumber() {
  ClearStatement();
  zGLTrace = 0;
  const GlgTraceNumber t = TakeGlgTraceNumber(*zDatabase, CO);
  switch (t.outcome) {
    case GlgTraceNumber::Outcome::Taken:
      zGLTrace = t.number;
      return "";
    case GlgTraceNumber::Outcome::NoRow:
      return Fail("99", "NO Trace Numbering Record Found for Company : " + CO);
    case GlgTraceNumber::Outcome::ReadFailed:
      return Fail("99", "SQL Error Reading SYSNUMBERS - " + t.error);
    case GlgTraceNumber::Outcome::UpdateFailed:
      break;
  }
  return Fail("99", "SQL Error Updating SYSNUMBERS - " + t.error);
}

// Step 6.
void TGlgPosting::LinkedAccountLines(std::string& sql) const {
  // The rounding variance the balance check allowed lands once, on the first
  // tax line, on whichever side makes the lines balance.
  bool varianceApplied = false;
  for (const LinkRow& link : zLinks) {
    double amount = LinkAmount(link);
    if (amount == 0) continue;
    if (link.AmountType == "T" && !varianceApplied) {
      varianceApplied = true;
      if (zPostVariance != 0)
        amount = RoundTo2(link.DrCr == "D" ? amount - zPostVariance : amount + zPostVariance);
    }
    sql += LinkLine(link, amount) + ";";
  }
  if (DocDiscount == 0) return;
  sql += OtherLine({zDiscAccNo, DocDiscount, zDiscSide, Trim(Remarks) + " Document Discount", Details}, false) + ";";
  if (DocDiscVAT != 0) {
    const std::string side = zDiscSide == "D" ? "C" : "D";
    sql += OtherLine({zDiscVATAccNo, DocDiscVAT, side, Trim(Remarks) + " VAT on Document Discount", Details}, false) +
           ";";
  }
}

// Step 7.
std::string TGlgPosting::ContraOrSplitLines(std::string& sql) {
  if (ContraAccNo != 0) {
    std::string error;
    if (const Check c = AccountCheck(ContraAccNo, error); c != Check::Found)
      return AccountCheckFailure(c, ContraAccNo, error);
    sql += OtherLine({ContraAccNo, ContraAmount, ContraDrCr, Remarks, Details}, false) + ";";
    return "";
  }
  if (!SplitPost) return "";
  std::string failed;
  std::vector<SplitRow> rows;
  std::string error;
  if (!ReadSplits(rows, error)) {
    failed = Fail("91", "SQL Error Reading : TempGLGSPlits\r" + error);
  } else {
    for (const SplitRow& row : rows) {
      if (row.GLAccNo == 0) continue;
      if (const Check c = AccountCheck(row.GLAccNo, error); c != Check::Found) {
        failed = AccountCheckFailure(c, row.GLAccNo, error);
        break;
      }
      const std::string& details = Trim(row.Details).empty() ? Details : row.Details;
      sql += OtherLine({row.GLAccNo, row.Amount, SplitDRCR, Remarks, details}, true) + ";";
    }
  }
  DeleteSplits();
  return failed;
}

TGlgPosting::Check TGlgPosting::AccountCheck(int32_t glAccNo, std::string& error) {
  const std::string sql = "SELECT RecID FROM GLGAccMaster WITH (NOLOCK)\r\n WHERE CO = " + Q(CO) +
                          "\r\n AND GLAccNo = " + QI(glAccNo);
  try {
    return zDatabase->Query(sql).Eof() ? Check::Missing : Check::Found;
  } catch (const qdb::DbError& e) {
    error = e.what();
    return Check::Failed;
  }
}

std::string TGlgPosting::AccountCheckFailure(Check check, int32_t glAccNo, const std::string& error) {
  if (check == Check::Failed) return Fail("90", "SQL Error Reading Contra Account SQL : " + error);
  return Fail("80", "Contra GL Account NOT FOUND for : [" + CO + "] - " + qplat::IntToStr(glAccNo));
}

bool TGlgPosting::ReadSplits(std::vector<SplitRow>& rows, std::string& error) {
  rows.clear();
  try {
    qdb::ResultSet rs =
        zLocalDB->Query("SELECT * FROM TempGLGSplits WITH (NOLOCK)  WHERE GLSplitNo = " + QI(GLSplitNo));
    for (; !rs.Eof(); rs.Next()) {
      SplitRow row;
      ToAccount(rs.FieldByName("GLAccNo"), row.GLAccNo);
      // The tax part of a split row is not posted.
      row.Amount = rs.FieldByName("Amount").AsFloat() - rs.FieldByName("VATAmount").AsFloat();
      row.Details = rs.FieldByName("Details").AsString();
      rows.push_back(std::move(row));
    }
    return true;
  } catch (const qdb::DbError& e) {
    rows.clear();
    error = e.what();
    return false;
  }
}

// The work rows go whether or not their lines were built. A failed delete
// changes nothing about the posting; its text is kept for the operator.
void TGlgPosting::DeleteSplits() {
  const std::string sql = "DELETE FROM TempGLGSplits  WHERE GLSplitNo = " + QI(GLSplitNo);
  auto keep = [&] {
    try {
      zLocalDB->Rollback();
    } catch (...) {
    }
    std::filesystem::path file = zCurrentDir.empty() ? std::filesystem::path(".") : std::filesystem::path(zCurrentDir);
    file /= "SQLLocal.TXT";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << sql;
  };
  try {
    qdb::NoteConnectionLost(
        [&] {
          zLocalDB->BeginTransaction();
          zLocalDB->ExecuteDirect(sql);
          zLocalDB->Commit();
        },
        [&](const std::string&) { keep(); });
  } catch (const qdb::DbError&) {
    keep();
  }
}

// The posting's own texts, common to every line.
TGlgAccTxans TGlgPosting::Leg() const {
  TGlgAccTxans leg;
  leg.Prepare();
  leg.CO = CO;
  leg.GLSubAccNo = 0;
  leg.GLTrace = zGLTrace;
  leg.AP = zAP;
  leg.TranDate = TranDate;
  leg.TxTp = TxTp;
  leg.SourceBranch = SourceBranch;
  leg.Account = Account;
  leg.DocNo = DocNo;
  leg.DocTxTp = DocTxTp;
  leg.Ref1 = Ref1;
  leg.Ref2 = Ref2;
  leg.Ref3 = Ref3;
  leg.VATCode = VATCode;
  leg.CostCenter = CostCenter;
  leg.Reversal = Reversal;
  leg.Recon = Recon;
  leg.ReconDate = ReconDate;
  leg.PostingDate = PostingDate;
  leg.DTODate = DTODate;
  leg.DTOTime = DTOTime;
  leg.DTOUser = DTOUser;
  leg.DTOMacID = DTOMacID;
  return leg;
}

std::string TGlgPosting::LinkLine(const LinkRow& link, double amount) const {
  const bool debit = link.DrCr == "D";
  const bool exclusive = link.AmountType == "E";
  TGlgAccTxans leg = Leg();
  leg.GLAccNo = link.GLAccNo;
  leg.GLSubAccNo = zGLSubAccNo;
  leg.Details = Details;
  leg.Debit = debit ? amount : 0;
  leg.Credit = debit ? 0 : amount;
  leg.Amount = amount;
  leg.DrCr = Side(link.DrCr, debit);
  leg.Remarks = Remarks;
  if (!exclusive) leg.VATCode.clear();
  leg.VATAmount = exclusive ? AmntTax : 0;
  return RecordInsert(leg, "GLGAccTxans", LinkNames(), LinkColumns());
}

std::string TGlgPosting::OtherLine(const Line& line, bool split) const {
  const bool debit = line.DrCr == "D";
  TGlgAccTxans leg = Leg();
  leg.GLAccNo = line.GLAccNo;
  leg.Details = line.Details;
  leg.Debit = debit ? line.Amount : 0;
  leg.Credit = debit ? 0 : line.Amount;
  leg.Amount = line.Amount;
  leg.DrCr = Side(line.DrCr, debit);
  leg.Remarks = line.Remarks;
  static const std::string otherNames = OtherNames(OtherColumns());
  static const std::string splitNames = OtherNames(SplitColumns());
  return split ? RecordInsert(leg, "GLGAccTxans", splitNames, SplitColumns())
               : RecordInsert(leg, "GLGAccTxans", otherNames, OtherColumns());
}

}  // namespace qrec
