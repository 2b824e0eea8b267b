/*
 * Posts one branch's sales journals for one day to the general ledger. glsjp_Read_Journals selects
 * the GLGSalesPosting rows of the trigger's company, source branch and date, and skips the listed
 * transaction types. For each remaining row, glsjp_PostJournalRow reads the tender accounts,
 * re-reads the row by RecID, reads the GL links for its type and takes a GL trace number. It then
 * queues ledger inserts through glsjp_PostByTxTp: POSCOG builds cash-office tender lines, POSCPC
 * builds cash-movement lines, and any other type builds link-driven lines with a balance check.
 * The row's Posted mark joins the same batch, and the batch then executes. One Posting value
 * carries across all rows, holding the per-row state and the first commit error.
 */
#include "cashoffice/SysGLGPostSalesJournals.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string_view>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "posting/SysGLG.h"
#include "records/TableColumns.h"
#include "records/vtGlgAccTxans.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"
#include "shell/SysLoadData.h"

namespace SysGLGPostSalesJournals {

using qplat::CutText;
using qplat::Q;
using qplat::QF;
using qplat::QI;
using qplat::Trim;
using qshell::SvrContext;

namespace {

// Names the unit in return messages and logs; kModule is the module code that ReadError passes to
// sg_ShowError.
constexpr const char* kUnit = "SysGLGPostSalesJournals";
constexpr const char* kModule = "GLG211";
// Debits and credits of a journal may differ by rounding up to this much.
constexpr double kTolerance = 0.10;

// The tender and adjustment accounts of the trigger's company. Read for every
// row from nothing, so no account of an earlier row or company is posted to.
struct TenderAccounts {
  // Filled from the SysTender rows whose TenderType is CA, CQ, CR, VC, TR or WL respectively; a
  // type the company lacks stays zero.
  int64_t cash = 0, cheques = 0, cards = 0, vouchers = 0, transfers = 0, wallets = 0;
  // Entry i is the account of the tender type named by par_Branch[10 + i], and it pairs with
  // TenderAmount[i] of the row.
  std::array<int64_t, 4> branchTender{};
  // Taken from GL parameters 25, 26 and 27.
  int64_t floatVariance = 0, tillShortage = 0, commission = 0;
};

// One GLGSalesPosting row, its fields named as its columns; ExtractData resets it before filling,
// so nothing of the previous row survives.
struct JournalRow {
  int64_t RecID = 0;
  std::string Branch, SourceBranch, TranDate, TxTp, Details, Reference;
  // RefNo1 to RefNo4; for POSCPC the fourth holds the kind of movement (CASHIN, CASHOUT, MANRTN)
  // and the others give the line's document number and texts.
  std::array<std::string, 4> RefNo;
  // Contra account of a POSCPC row; zero means none, and a CASHIN or CASHOUT without one takes GL
  // parameter 40.
  int64_t ContraGL = 0;
  double TotalIncl = 0, TotalExcl = 0, TotalVAT = 0, TotalCost = 0, TotalExempt = 0, DocDiscount = 0, DocDiscVAT = 0;
  double Cash = 0, Cheques = 0, CreditCards = 0, Vouchers = 0, Wallets = 0, RoundingUp = 0, RoundingDown = 0;
  std::array<double, 4> TenderAmount{};
  double FloatVariance = 0, TillShortage = 0, VouchersCommission = 0;
};

// One ledger line; the account is text because some lines take a parameter's
// text as it stands.
struct GlLine {
  // PostingDate is set only by the discount lines, because LineColumns leaves that column out of
  // every other line.
  std::string GLAccNo, Details, DrCr, SourceBranch, Remarks, DocNo, Ref1, Ref2, Ref3, VATCode, PostingDate;
  // One of Debit and Credit is normally zero; Amount carries the posted magnitude.
  double Debit = 0, Credit = 0, Amount = 0, VATAmount = 0;
};

// The state of the run and of the row being posted.
struct Posting {
  // Used only in the message when the row cannot be re-read.
  std::string journalDate;
  int64_t recId = 0;
  std::string txTp;  // of the row being posted, as the day's list gave it
  TenderAccounts acc;
  JournalRow row;
  // Accounting period of the row's TranDate, written on every line of the row.
  int64_t AP = 0;
  // GLGTxTpLinks rows of the row's type, in GLAccNo order; left empty for POSCOG.
  qdb::ResultSet links;
  // One trace number per row, written on each of its lines and on its GLGSalesPosting row.
  int64_t trace = 0;
  // Kept as text and converted only when a line posts to it, so a non-numeric value fails only the
  // rows that use it.
  std::string cohAccount;
  // DrCr of the inclusive (I) link before any sign flip; the document discount goes on this side
  // and its VAT on the other.
  std::string discountSide;
  // Reset for each linked-type row; cash-office and cash-movement lines are not counted.
  double debits = 0, credits = 0;  // of the linked and discount lines
  // Persist across the whole run: a failed commit clears allCommitted, and only the first
  // failure's message is kept.
  bool allCommitted = true;
  std::string firstCommitError;
};

// A value needed as an integer that is not one; the row stops before anything
// of it is executed.
class NotAnInteger : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws rather than returns so the conversion can sit inside expressions; glsjp_PostJournalRow
// catches the throw and drops the row's batch. Example: "12a" for parameter 24 gives "GL Parameter
// 24 is not a number: '12a'".
int64_t NeedInteger(const std::string& text, const std::string& what) {
  int64_t v = 0;
  if (!qplat::TryStrToInt(text, v)) throw NotAnInteger(what + " is not a number: '" + text + "'");
  return v;
}

// Re-reads and re-converts the parameter on every call.
int64_t GlgParamInt(SvrContext& ctx, int n) {
  return NeedInteger(ctx.ParamTables.par_GLG[n], "GL Parameter " + std::to_string(n));
}

int64_t CohAccountInt(const Posting& p) {
  return NeedInteger(p.cohAccount, "Cash-on-hand account of branch " + p.row.SourceBranch);
}

// The difference of two sums, free of the noise of adding binary fractions.
double Difference(double a, double b) { return std::round((a - b) * 1e6) / 1e6; }

// Shows the error and sets ReturnMsg only; each caller returns false itself.
void ReadError(SvrContext& ctx, const std::string& table, const std::string& routine, const std::string& error) {
  qshell::sg_ShowError(ctx, "999999", "SQL Error on Table: " + table + " :-" + "\r" + error, kModule, routine);
  ctx.CurTrig.ReturnMsg =
      std::string("[") + kUnit + " - " + routine + "] SQL Error Reading " + table + " - " + error;
}

// The ledger record's columns in the two orders SQL Server has always
// received: the linked, tender, cash and VAT lines (no posting date, the VAT
// code beside the references, CostCenter in its own case), and the two
// document-discount lines (the document type beside its number, the stamps
// last).
const qrec::CopyColumns& LineColumns() {
  // Built once on the first call; every later call shares the same list.
  static const qrec::CopyColumns cols = [] {
    // Dropping PostingDate keeps it off every line queued through QueueLine, even though
    // InsertLine sets it.
    qrec::CopyColumns c = qrec::ColumnsWithout(qrec::ColumnsOf<qrec::TGlgAccTxans>(), {"PostingDate"});
    c = qrec::ColumnsMoved(c, "Ref3", {"VATCode"});
    // Writes CostCenter in the case "Costcenter".
    return qrec::ColumnsSpelled(c, {"Costcenter"});
  }();
  return cols;
}
const qrec::CopyColumns& DiscountLineColumns() {
  static const qrec::CopyColumns cols = [] {
    // DocTxTp follows DocNo, the VAT code follows Ref3, and the four stamps follow ReconNo.
    qrec::CopyColumns c = qrec::ColumnsMoved(qrec::ColumnsOf<qrec::TGlgAccTxans>(), "DocNo", {"DocTxTp"});
    c = qrec::ColumnsMoved(c, "Ref3", {"VATCode"});
    return qrec::ColumnsMoved(c, "ReconNo", {"DTODate", "DTOTime", "DTOUser", "DTOMacID"});
  }();
  return cols;
}

// Texts are cut to the widths of the ledger record, as every writer of the
// ledger table cuts them: SQL Server refuses a longer one and the row's batch
// with it. The account is written as the line holds it (some lines take a
// parameter's text as it stands), the trace number and period in full.
std::string InsertLine(SvrContext& ctx, const Posting& p, const GlLine& l, const qrec::CopyColumns& columns,
                       const std::string& names) {
  const auto& r = p.row;
  qrec::TGlgAccTxans leg;
  leg.Prepare();
  leg.CO = ctx.CurTrig.CO;
  leg.TranDate = r.TranDate;
  leg.TxTp = r.TxTp;
  leg.Details = l.Details;
  leg.Debit = l.Debit;
  leg.Credit = l.Credit;
  leg.Amount = l.Amount;
  leg.DrCr = l.DrCr;
  leg.SourceBranch = l.SourceBranch;
  leg.Remarks = l.Remarks;
  leg.DocNo = l.DocNo;
  leg.Ref1 = l.Ref1;
  leg.Ref2 = l.Ref2;
  leg.Ref3 = l.Ref3;
  leg.VATCode = l.VATCode;
  // The stamps are the processing server's date, time, user and machine, taken as each line is
  // built, not copied from the journal row.
  leg.DTODate = qshell::sg_Date(ctx);
  leg.DTOTime = qshell::sg_Time();
  leg.DTOUser = ctx.SvrUser;
  leg.DTOMacID = ctx.MacID;
  leg.DocTxTp = r.TxTp;
  leg.Reversal = "N";
  leg.Recon = "N";
  leg.PostingDate = l.PostingDate;
  leg.VATAmount = l.VATAmount;
  // The GLAccNo, GLTrace and AP overrides replace the record's own values in the insert text.
  return qrec::RecordInsert(leg, "GLGAccTxans", names, columns,
                            {{"GLAccNo", l.GLAccNo}, {"GLTrace", qplat::IntToStr(p.trace)},
                             {"AP", qplat::IntToStr(p.AP)}});
}

// Derived from the same static column list, so the names and the values always come out in one
// order.
const std::string& LineNames() {
  static const std::string names = qrec::BracketedNames(LineColumns());
  return names;
}
const std::string& DiscountLineNames() {
  static const std::string names = qrec::BracketedNames(DiscountLineColumns());
  return names;
}

// Only adds the statement to the batch; nothing runs until sg_ExecSQL in glsjp_PostJournalRow.
void QueueLine(SvrContext& ctx, const Posting& p, const GlLine& l) {
  qshell::sg_AddSQL(ctx, InsertLine(ctx, p, l, LineColumns(), LineNames()));
}

void QueueDiscountLine(SvrContext& ctx, const Posting& p, const GlLine& l) {
  qshell::sg_AddSQL(ctx, InsertLine(ctx, p, l, DiscountLineColumns(), DiscountLineNames()));
}

// Called only for linked and discount lines, so only those enter the mismatch check.
void Count(Posting& p, const GlLine& l) {
  p.debits += l.Debit;
  p.credits += l.Credit;
}

// Accounts start from nothing for every row; a SysTender that cannot be read
// fails the row rather than post to accounts it never read.
bool Read_TenderGLAccounts(SvrContext& ctx, Posting& p) {
  // Reset first so that an account missing from this company never keeps an earlier row's value.
  p.acc = TenderAccounts{};
  qdb::ResultSet rs;
  auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT * FROM SysTender WITH (NOLOCK)") + " WHERE [CO] = " +
                                 Q(ctx.CurTrig.CO));
  if (!read.ok) {
    ReadError(ctx, "SysTender", "Read_TenderGLAccounts", read.error);
    return false;
  }
  rs = std::move(read.rows);
  try {
    // With no SysTender rows this returns success with every account zero, and GL parameters 25 to
    // 27 are not read.
    if (rs.Eof()) return true;
    for (; !rs.Eof(); rs.Next()) {
      // Each row is tested against every type; a later row of the same type overwrites an earlier
      // one.
      const std::string type = rs["TenderType"].AsString();
      const int64_t account = rs["GLACNO"].AsInteger();
      if (type == "CA") p.acc.cash = account;
      if (type == "CQ") p.acc.cheques = account;
      if (type == "CR") p.acc.cards = account;
      if (type == "VC") p.acc.vouchers = account;
      if (type == "TR") p.acc.transfers = account;
      if (type == "WL") p.acc.wallets = account;
      for (int i = 0; i < 4; ++i) {
        const std::string& own = ctx.ParamTables.par_Branch[10 + i];
        // A blank branch tender type is skipped so that it cannot match a tender row.
        if (!Trim(own).empty() && type == own) p.acc.branchTender[i] = account;
      }
    }
  } catch (const qdb::DbError& e) {
    ReadError(ctx, "SysTender", "Read_TenderGLAccounts", e.what());
    return false;
  }
  // A non-numeric parameter throws out to glsjp_PostJournalRow before anything of the row is
  // queued.
  p.acc.floatVariance = GlgParamInt(ctx, 25);
  p.acc.tillShortage = GlgParamInt(ctx, 26);
  p.acc.commission = GlgParamInt(ctx, 27);
  return true;
}

// Re-reads the listed row by RecID, so every column comes from the table as it is now.
bool ExtractData(SvrContext& ctx, Posting& p) {
  const auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT * FROM GLGSalesPosting WITH (NOLOCK)") +
                                                      " WHERE [RecID] = " + QI(p.recId));
  if (!read.ok) {
    ReadError(ctx, "GLGSalesPosting", "ExtractData", read.error);
    return false;
  }
  try {
    const qdb::ResultSet& rs = read.rows;
    if (rs.Eof()) {
      ctx.CurTrig.ReturnMsg = "Posting Data NOT FOUND for [" + p.journalDate + "]";
      return false;
    }
    JournalRow& r = p.row;
    r = JournalRow{};
    r.RecID = rs["RecID"].AsInteger();
    r.Branch = rs["Branch"].AsString();
    r.SourceBranch = rs["SourceBranch"].AsString();
    r.TranDate = rs["TranDate"].AsString();
    r.TxTp = rs["TxTp"].AsString();
    r.Details = rs["Details"].AsString();
    r.Reference = rs["Reference"].AsString();
    for (int i = 0; i < 4; ++i) r.RefNo[i] = rs["RefNo" + std::to_string(i + 1)].AsString();
    r.ContraGL = rs["ContraGL"].AsInteger();
    r.TotalIncl = rs["TotalIncl"].AsFloat();
    r.TotalExcl = rs["TotalExcl"].AsFloat();
    r.TotalVAT = rs["TotalVAT"].AsFloat();
    r.TotalCost = rs["TotalCost"].AsFloat();
    r.TotalExempt = rs["TotalExempt"].AsFloat();
    r.DocDiscount = rs["DocDiscount"].AsFloat();
    r.DocDiscVAT = rs["DocDiscVAT"].AsFloat();
    r.Cash = rs["Cash"].AsFloat();
    r.Cheques = rs["Cheques"].AsFloat();
    r.CreditCards = rs["CreditCards"].AsFloat();
    r.Vouchers = rs["Vouchers"].AsFloat();
    for (int i = 0; i < 4; ++i) r.TenderAmount[i] = rs["TenderAmount" + std::to_string(i + 1)].AsFloat();
    r.Wallets = rs["Wallets"].AsFloat();
    r.RoundingUp = rs["RoundingUp"].AsFloat();
    r.RoundingDown = rs["RoundingDown"].AsFloat();
    r.FloatVariance = rs["FloatVariance"].AsFloat();
    r.TillShortage = rs["TillShortage"].AsFloat();
    r.VouchersCommission = rs["VouchersCommission"].AsFloat();
  } catch (const qdb::DbError& e) {
    ReadError(ctx, "GLGSalesPosting", "ExtractData", e.what());
    return false;
  }
  // The period is derived after the read, from the row's TranDate.
  p.AP = qshell::sld_GetAPForDate(ctx, p.row.TranDate);
  return true;
}

bool ReadGLAccounts(SvrContext& ctx, Posting& p, const std::string& txTp) {
  p.links = qdb::ResultSet{};
  // POSCOG posts from the row's tender amounts, so no links are needed.
  if (txTp == "POSCOG") return true;
  auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT * FROM GLGTxTpLinks WITH (NOLOCK)") + " WHERE [CO] = " +
                                     Q(ctx.CurTrig.CO) + " AND [TXTP] = " + Q(txTp) + " ORDER BY [GLAccNo] ");
  if (!read.ok) {
    ReadError(ctx, "GLGTxTpLinks", "ReadGLAccounts", read.error);
    return false;
  }
  p.links = std::move(read.rows);
  // A type with no links stops the whole run, not just this row.
  if (p.links.Eof()) {
    ctx.CurTrig.ReturnMsg = "No Linked GL Accounts found for : " + txTp;
    return false;
  }
  return true;
}

// One tender or cash line and, with a second amount, its VAT line.
void glsjp_WriteLine(SvrContext& ctx, Posting& p, int64_t account, const std::string& code, double amount,
                     double amount2, const std::string& docText, const std::string& lineText,
                     const std::string& text2) {
  // By default both the line and its VAT line are debits of the amounts as given; for Cash,
  // Cheques, Rounding, T1 to T4 and Wallets a negative amount stays a negative debit.
  std::string side = "D";
  double debit = amount, credit = 0, vatDebit = amount2, vatCredit = 0, vatAmount = 0;
  std::string vatCode;
  // These codes credit a positive amount and debit a negative one by its magnitude. Example:
  // FloatVariance 5 is credited 5, and -5 is debited 5.
  if (code == "FV" || code == "TS" || code == "CN" || code == "Vouchers") {
    if (amount > 0) {
      side = "C";
      credit = amount;
      debit = 0;
    } else {
      amount = -amount;
      debit = amount;
    }
  } else if (code == "COG") {
    if (amount < 0) {
      amount = -amount;
      debit = amount;
    } else {
      side = "C";
      credit = amount;
      debit = 0;
    }
  } else if (code == "CPCD" || code == "CPCC") {
    if (code == "CPCC") {
      side = "C";
      credit = amount;
      debit = 0;
      vatCredit = amount2;
      vatDebit = 0;
    }
    vatCode = qshell::sg_GetVATCode(ctx, amount, amount2);
    vatAmount = amount2;
  }
  GlLine l;
  l.GLAccNo = qplat::IntToStr(account);
  l.Details = CutText(lineText, 50);
  l.Debit = debit;
  l.Credit = credit;
  l.Amount = amount;
  l.DrCr = side;
  l.SourceBranch = p.row.SourceBranch;
  l.DocNo = CutText(docText, 20);
  l.Ref1 = CutText(p.row.Reference, 50);
  l.Ref2 = CutText(text2, 50);
  l.Ref3 = CutText(Trim(p.row.Details) + " [" + code + "]", 50);
  l.VATCode = vatCode;
  l.VATAmount = vatAmount;
  QueueLine(ctx, p, l);
  // Only the contra line of a cash movement passes a second amount, so only that line can get a
  // VAT line.
  if (amount2 == 0) return;
  GlLine v = l;
  // The VAT account is GL parameter 1 as its text stands, and the line is booked to the row's
  // Branch rather than its SourceBranch.
  v.GLAccNo = ctx.ParamTables.par_GLG[1];
  v.Debit = vatDebit;
  v.Credit = vatCredit;
  v.Amount = amount2;
  v.SourceBranch = p.row.Branch;
  v.VATCode = "";
  v.VATAmount = 0;
  QueueLine(ctx, p, v);
}

// The cash office's tenders against the branch's cash on hand.
void glsjp_PostCashOffice(SvrContext& ctx, Posting& p) {
  const JournalRow& r = p.row;
  // A Y here stops the tender lines; rounding, float variance, till shortage, commission and the
  // cash-on-hand total are still written.
  const bool noTenders = ctx.ParamTables.par_GLG[38] == "Y";
  const double R = r.RoundingDown - r.RoundingUp;
  // The cash-on-hand total is built to offset the other lines. Example: Cash 100, Cheques 50 and
  // rounding 0.02 give 150.02, which COG credits against debits of 100, 50 and 0.02.
  double total = R - r.Vouchers - r.FloatVariance - r.VouchersCommission - r.TillShortage;
  if (!noTenders)
    total += r.Cash + r.Cheques + r.CreditCards + r.TenderAmount[0] + r.TenderAmount[1] + r.TenderAmount[2] +
             r.TenderAmount[3] + r.Wallets;
  const std::string text = Trim(r.Details);
  bool cashWritten = false;
  if (!noTenders && r.Cash != 0) {
    glsjp_WriteLine(ctx, p, p.acc.cash, "Cash", r.Cash, 0, "", text + " [Cash]", "");
    cashWritten = true;
  }
  // Rounding posts to GL parameter 24, but only after a cash line or when tenders are off.
  if ((cashWritten && R != 0) || (noTenders && R != 0))
    glsjp_WriteLine(ctx, p, GlgParamInt(ctx, 24), "Rounding", R, 0, "", text + " [Rounding]", "");
  if (!noTenders && r.Cheques != 0)
    glsjp_WriteLine(ctx, p, p.acc.cheques, "Cheques", r.Cheques, 0, "", text + " [Cheques]", "");
  if (!noTenders && r.CreditCards != 0)
    glsjp_WriteLine(ctx, p, p.acc.cards, "CreditCards", r.CreditCards, 0, "CreditCards", text + " [Credit Cards]", "");
  if (!noTenders && r.Vouchers != 0)
    glsjp_WriteLine(ctx, p, p.acc.vouchers, "Vouchers", r.Vouchers, 0, "", text + " [Vouchers]", "");
  for (int i = 0; i < 4; ++i) {
    if (noTenders || r.TenderAmount[i] == 0) continue;
    // The line text uses the description of the branch's own tender type i.
    const std::string desc = qshell::sld_GetTenderDesc(ctx, ctx.ParamTables.par_Branch[10 + i]);
    glsjp_WriteLine(ctx, p, p.acc.branchTender[i], "T" + std::to_string(i + 1), r.TenderAmount[i], 0, "",
                    text + " " + desc, "");
  }
  if (!noTenders && r.Wallets != 0)
    glsjp_WriteLine(ctx, p, p.acc.wallets, "Wallets", r.Wallets, 0, "eWallets", text + " [eWallets]", "");
  if (r.FloatVariance != 0)
    glsjp_WriteLine(ctx, p, p.acc.floatVariance, "FV", r.FloatVariance, 0, "", text + " [Float Variance]", "");
  if (r.TillShortage != 0)
    glsjp_WriteLine(ctx, p, p.acc.tillShortage, "TS", r.TillShortage, 0, "", text + " [Till Shortage]", "");
  if (r.VouchersCommission != 0)
    glsjp_WriteLine(ctx, p, p.acc.commission, "CN", r.VouchersCommission, 0, "", text + " [Voucher Commission]",
                    "");
  // A non-numeric cash-on-hand account throws here, so the row stops with none of its lines
  // executed.
  if (total != 0) glsjp_WriteLine(ctx, p, CohAccountInt(p), "COG", total, 0, "", text + " [Total COH]", "");
}

// Cash moved in or out of the branch against the row's contra account.
void glsjp_PostCashMovement(SvrContext& ctx, Posting& p) {
  const JournalRow& r = p.row;
  const std::string reference = Trim(CutText(r.Reference, 50));
  std::array<std::string, 4> text;
  for (int i = 0; i < 4; ++i) text[i] = CutText(r.RefNo[i], 50);
  // By default cash is credited and the contra debited; a POSATC reference or a MANRTN or CASHIN
  // kind swaps them, and CASHOUT restores the default.
  std::string cashCode = "CPCC", contraCode = "CPCD";
  const std::string kind = Trim(text[3]);
  if (reference == "POSATC" || kind == "MANRTN" || kind == "CASHIN") {
    cashCode = "CPCD";
    contraCode = "CPCC";
  }
  if (kind == "CASHOUT") {
    cashCode = "CPCC";
    contraCode = "CPCD";
  }
  // A row without positive cash posts no lines but is still marked posted.
  if (r.Cash <= 0) return;
  // With par_CO[91] set to Y, the branch's cash-on-hand account takes the place of the cash tender
  // account.
  const int64_t cashAccount = ctx.ParamTables.par_CO[91] == "Y" ? CohAccountInt(p) : p.acc.cash;
  glsjp_WriteLine(ctx, p, cashAccount, cashCode, r.Cash, 0, text[0], text[1], text[2]);
  // The contra line carries TotalExcl and adds a VAT line for TotalVAT, while the cash line
  // carries Cash.
  glsjp_WriteLine(ctx, p, r.ContraGL, contraCode, r.TotalExcl, r.TotalVAT, text[0], text[1], text[2]);
}

// An unknown amount type repeats the previous link's amount, which is zero for the first link.
// Example: E with TotalExcl 100 and TotalExempt 20 gives 80.
double LinkAmount(const JournalRow& r, const std::string& type, double previous) {
  if (type == "I") return r.TotalIncl;
  if (type == "E") return r.TotalExcl - r.TotalExempt;
  if (type == "T") return r.TotalVAT;
  if (type == "C") return r.TotalCost;
  if (type == "X") return r.TotalExempt;
  return previous;
}

// Evens out a difference of rounding through the cost amount.
void glsjp_BalanceCheck(Posting& p) {
  double debits = 0, credits = 0, amount = 0;
  for (p.links.First(); !p.links.Eof(); p.links.Next()) {
    amount = LinkAmount(p.row, p.links["AmountType"].AsString(), amount);
    std::string side = p.links["DrCr"].AsString();
    double a = amount;
    if (a < 0) {
      a = -a;
      side = side == "D" ? "C" : "D";
    }
    (side == "D" ? debits : credits) += a;
  }
  const double diff = std::fabs(Difference(debits, credits));
  // Only a difference above zero and up to 0.10 is absorbed. Example: debits 100.03 and credits
  // 100.00 raise TotalCost by 0.03.
  if (diff > 0 && diff <= kTolerance) p.row.TotalCost += debits > credits ? diff : -diff;
}

void PostLinkedLines(SvrContext& ctx, Posting& p) {
  const JournalRow& r = p.row;
  const double exclExempt = r.TotalExcl - r.TotalExempt;
  const std::string vatCode = qshell::sg_GetVATCode(ctx, exclExempt, r.TotalVAT);
  double amount = 0;
  for (p.links.First(); !p.links.Eof(); p.links.Next()) {
    int64_t account = p.links["GLAccNo"].AsInteger();
    // With par_CO[91] set to Y, a link to GL parameter 6 posts to the branch's cash-on-hand
    // account instead.
    if (ctx.ParamTables.par_CO[91] == "Y" && account == GlgParamInt(ctx, 6)) account = CohAccountInt(p);
    const std::string type = p.links["AmountType"].AsString();
    amount = LinkAmount(r, type, amount);
    std::string side = p.links["DrCr"].AsString();
    // If several links have type I, the last one decides the discount side.
    if (type == "I") p.discountSide = side;
    double a = amount;
    // A negative amount is posted positive on the opposite side. Example: -40 on D becomes a
    // credit of 40.
    if (a < 0) {
      a = -a;
      side = side == "D" ? "C" : "D";
    }
    GlLine l;
    l.GLAccNo = qplat::IntToStr(account);
    l.Details = r.Details;
    l.Debit = side == "D" ? a : 0;
    l.Credit = side == "D" ? 0 : a;
    l.Amount = a;
    l.DrCr = side;
    l.SourceBranch = r.SourceBranch;
    l.VATCode = vatCode;
    // Only the exclusive line carries the VAT amount, although every line gets the VAT code.
    l.VATAmount = type == "E" ? r.TotalVAT : 0;
    qshell::sg_Log(ctx, "Cash Office Process - Posting GL [10] ");
    QueueLine(ctx, p, l);
    Count(p, l);
  }
}

// Both discount lines are counted, so they take part in the mismatch check.
void glsjp_PostDocDiscount(SvrContext& ctx, Posting& p) {
  const JournalRow& r = p.row;
  GlLine l;
  l.GLAccNo = ctx.ParamTables.par_GLG[7];
  l.Details = r.Details;
  l.DrCr = p.discountSide;
  (p.discountSide == "D" ? l.Debit : l.Credit) = r.DocDiscount;
  l.Amount = r.DocDiscount;
  l.SourceBranch = r.SourceBranch;
  l.Remarks = "Document Discount on Sales";
  l.VATCode = qshell::sg_GetVATCode(ctx, r.DocDiscount - r.DocDiscVAT, r.DocDiscVAT);
  l.PostingDate = r.TranDate;
  l.VATAmount = r.DocDiscVAT;
  QueueDiscountLine(ctx, p, l);
  Count(p, l);
  // The VAT line is written only when the discount carries VAT.
  if (r.DocDiscVAT == 0) return;
  GlLine v;
  v.GLAccNo = ctx.ParamTables.par_GLG[2];
  v.Details = r.Details;
  v.DrCr = p.discountSide == "D" ? "C" : "D";
  (v.DrCr == "D" ? v.Debit : v.Credit) = r.DocDiscVAT;
  v.Amount = r.DocDiscVAT;
  v.SourceBranch = r.SourceBranch;
  v.Remarks = "VAT on Document Discount";
  v.PostingDate = r.TranDate;
  QueueDiscountLine(ctx, p, v);
  Count(p, v);
}

bool glsjp_PostByTxTp(SvrContext& ctx, Posting& p) {
  // Clears the batch first so that nothing left from an earlier row is executed with this one.
  qshell::sg_ClearSQL(ctx);
  qshell::sg_Log(ctx, "Cash Office Process - Posting GL [06] ");
  JournalRow& r = p.row;
  if (r.TxTp == "POSCOG") {
    glsjp_PostCashOffice(ctx, p);
    return true;
  }
  qshell::sg_Log(ctx, "Cash Office Process - Posting GL [07] ");
  if (r.TxTp == "POSCPC") {
    // CASHIN and CASHOUT fall back to GL parameter 40; any other POSCPC row without a contra
    // account fails through sg_TriggerFailed.
    if ((r.RefNo[3] == "CASHIN" || r.RefNo[3] == "CASHOUT") && r.ContraGL == 0) r.ContraGL = GlgParamInt(ctx, 40);
    if (r.ContraGL == 0) {
      qshell::sg_TriggerFailed(ctx, "Contra-Account NOT set for POSCPC ");
      return false;
    }
    glsjp_PostCashMovement(ctx, p);
    return true;
  }
  qshell::sg_Log(ctx, "Cash Office Process - Posting GL [08] ");
  glsjp_BalanceCheck(p);
  qshell::sg_Log(ctx, "Cash Office Process - Posting GL [09] ");
  // Reset here so the mismatch check sees only this row's lines.
  p.debits = p.credits = 0;
  p.discountSide.clear();
  PostLinkedLines(ctx, p);
  qshell::sg_Log(ctx, "Cash Office Process - Posting GL [11] ");
  if (r.DocDiscount != 0) glsjp_PostDocDiscount(ctx, p);
  qshell::sg_Log(ctx, "Cash Office Process - Posting GL [12] ");
  // A journal that does not balance would put the ledger out of balance: it is
  // refused whole rather than written as it stands.
  if (std::fabs(Difference(p.debits, p.credits)) > kTolerance) {
    qshell::sg_ClearSQL(ctx);
    ctx.CurTrig.ReturnMsg = "Dr/Cr Posting Mismatch. DR = " + qplat::FloatToStr(p.debits) +
                            " - CR = " + qplat::FloatToStr(p.credits) + " [TxTp: " + r.TxTp + "]";
    return false;
  }
  return true;
}

// Queued in the same batch as the lines, so a row is marked posted only when its lines commit;
// PostDate takes the row's TranDate.
void glsjp_MarkPosted(SvrContext& ctx, const Posting& p) {
  qshell::sg_AddSQL(ctx, std::string("UPDATE GLGSalesPosting SET ") + " Posted = " + "(" + Q("Y") + ")" + "," +
                             " PostDate = " + "(" + Q(p.row.TranDate) + ")" + "," + " GLTrace = " + "(" +
                             QI(p.trace) + ")" + " WHERE RecID = " + "(" + QI(p.recId) + ")");
}

// False stops the run; a failed commit does not (it is kept in the posting).
bool glsjp_PostJournalRow(SvrContext& ctx, Posting& p) {
  try {
    if (!Read_TenderGLAccounts(ctx, p)) return false;
    qshell::sg_Log(ctx, "Cash Office Process - Posting GL [02] ");
    if (!ExtractData(ctx, p)) return false;
    qshell::sg_Log(ctx, "Cash Office Process - Posting GL [03] ");
    if (!ReadGLAccounts(ctx, p, p.row.TxTp)) return false;
    qshell::sg_Log(ctx, "Cash Office Process - Posting GL [04] ");
    // A trace that does not convert becomes 0 and is treated as a failure to generate one.
    p.trace = qplat::StrToIntDef(qshell::sg_GenerateDocNo(ctx, ctx.CurTrig.CO, ctx.SHGLG, "GLG", "GLGTRC"), 0);
    if (p.trace == 0) {
      ctx.CurTrig.ReturnMsg = "Error Generating GL Trace Number";
      return false;
    }
    // The cash-on-hand account is looked up per row, for the row's SourceBranch.
    SysGLG::glg_Get_Branch_COH_Account(ctx, p.row.SourceBranch, p.cohAccount);
    qshell::sg_Log(ctx, "Cash Office Process - Posting GL [05] ");
    if (!glsjp_PostByTxTp(ctx, p)) {
      qshell::sg_ClearSQL(ctx);
      return false;
    }
  } catch (const NotAnInteger& e) {
    // Drops whatever lines the row had already queued before the throw.
    qshell::sg_ClearSQL(ctx);
    ctx.CurTrig.ReturnMsg = std::string(e.what()) + " [TxTp: " + p.txTp + "]";
    qshell::sg_Log(ctx, std::string("[") + kUnit + " - glsjp_PostJournalRow] " + ctx.CurTrig.ReturnMsg);
    return false;
  }
  qshell::sg_Log(ctx, "Cash Office Process - Posting GL [98] ");
  glsjp_MarkPosted(ctx, p);
  qshell::sg_Log(ctx, "Cash Office Process - Posting GL [99] ");
  // A failed commit is recorded and the run goes on with the next row.
  if (!qshell::sg_ExecSQL(ctx)) {
    p.allCommitted = false;
    if (p.firstCommitError.empty())
      p.firstCommitError = "Error Posting Sales Journal [TxTp: " + p.txTp + "] - " + ctx.LastBatchError;
  }
  return true;
}

// The comparison is trimmed and case-insensitive. Example: " poscog" skips a row of type "POSCOG".
bool Skipped(const std::vector<std::string>& skipTypes, const std::string& txTp) {
  for (const auto& t : skipTypes)
    if (qplat::SameText(Trim(t), Trim(txTp))) return true;
  return false;
}

}  // namespace

bool glsjp_Read_Journals(SvrContext& ctx, const std::string& JournalDate, const std::vector<std::string>& skipTypes) {
  ctx.CurTrig.ReturnMsg = "";
  qshell::sg_Log(ctx, "Cash Office Process - Posting GL [01] ");
  qdb::ResultSet rows;
  // Rows are selected by company, source branch and date only.
  auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT * FROM GLGSalesPosting WITH (NOLOCK) ") + " WHERE [CO] = " +
                                     Q(ctx.CurTrig.CO) + " AND [SourceBranch] = " + Q(ctx.CurTrig.Branch) +
                                     " AND [TranDate] = " + Q(JournalDate));
  if (!read.ok) {
    qshell::sg_ShowError(ctx, "999999", std::string("SQL Error on Table: GLGSalesPosting :-") + "\r" + read.error,
                         kUnit, "glsjp_Read_Journals");
    ctx.CurTrig.ReturnMsg = std::string("[") + kUnit + " - glsjp_Read_Journals] SQL Error Reading GLGSalesPosting - " +
                            read.error;
    return false;
  }
  rows = std::move(read.rows);
  if (rows.Eof()) {
    ctx.CurTrig.ReturnMsg = "No Sales Journal Data Found for Branch : " + ctx.CurTrig.Branch + " - " + JournalDate;
    return false;
  }
  // One Posting serves every row, so the commit outcome gathers across the run.
  Posting p;
  p.journalDate = JournalDate;
  for (; !rows.Eof(); rows.Next()) {
    p.txTp = rows["TxTp"].AsString();
    if (Skipped(skipTypes, p.txTp)) continue;
    p.recId = rows["RecID"].AsInteger();
    // The first row that fails stops the run; rows already committed stay committed.
    if (!glsjp_PostJournalRow(ctx, p)) return false;
  }
  // After every row has been tried, a failed commit returns false with the first commit error.
  if (!p.allCommitted) ctx.CurTrig.ReturnMsg = p.firstCommitError;
  return p.allCommitted;
}

}  // namespace SysGLGPostSalesJournals
