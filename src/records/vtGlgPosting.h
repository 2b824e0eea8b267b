#pragma once
// One business event (a sale on account, a receipt, a journal, a stock
// adjustment, a creditor invoice) turned into a balanced set of general-ledger
// lines: the accounts linked to the transaction type in GLGTxTpLinks, each
// taking the kind of amount its link names, up to two document-discount
// lines, and a contra line or the split lines a client left in the work
// table. The period of TranDate must be open and the lines must balance
// within 0.10 before a trace number is taken; every line carries it.
//
//   qrec::TGlgPosting post(ctx.vData.Quenlor, ctx.vData.QuenlorTILL, ctx.CurrentDir);
//   post.Prepare();
//   post.CO = ...; post.TxTp = "POSASL"; post.AmntIncl = 115; ...
//   const std::string result = post.GenerateSQL();
//   if (result != "0") return Fail(result);
//   sg_AddSQL(ctx, post.ReturnSQL());   // one INSERT per line, each ended by ";"
//   debtorTxan.Gltrace = post.GLTrace();
//
// Unlike the other record classes it commits something itself: the trace
// number (in a transaction of its own on the HQ connection, before the
// caller's batch runs, so a batch that later fails leaves a gap in the
// series) and, for a split posting, the removal of the work rows on the local
// connection.
#include <cstdint>
#include <string>
#include <vector>

#include "db/DbConnection.h"
#include "records/RecordClass.h"
#include "records/vtGlgAccTxans.h"

namespace qrec {

class TGlgPosting : public Record<TGlgPosting> {
 public:
  // xDatabase: the HQ connection. xLocalDB: the connection holding
  // TempGLGSplits (the work database, or the HQ connection itself).
  // xCurrentDir: the folder of "SQLLocal.TXT" (the context's CurrentDir).
  TGlgPosting(qdb::DbConnection& xDatabase, qdb::DbConnection& xLocalDB, std::string xCurrentDir);

  std::string CO;
  std::string TxTp;      // its linked accounts are posted; written on every line
  std::string TranDate;  // selects the accounting period
  std::string Details;
  double AmntIncl = 0;    // links of type "I"
  double AmntExcl = 0;    // "E"
  double AmntTax = 0;     // "T", and the tax amount of "E" lines
  double AmntCost = 0;    // "C"
  double AmntExempt = 0;  // "X"
  double DocDiscount = 0; // including its tax
  double DocDiscVAT = 0;  // the tax part of DocDiscount
  // Charges excluding tax that the caller posts in lines of its own under the
  // same trace number: counted on the debit side of the balance check only.
  double DocChgExcl = 0;
  double DocChgIncl = 0, DocChgVAT = 0;  // carried, not used
  std::string SourceBranch, Remarks, Account, DocNo, DocTxTp, Ref1, Ref2, Ref3, CostCenter, VATCode;
  std::string Reversal, Recon, ReconDate;
  std::string PostingDate;  // DTODate when blank
  std::string DTODate, DTOTime, DTOUser, DTOMacID;  // filled when blank
  int32_t ContraAccNo = 0;  // 0: no contra line
  double ContraAmount = 0;
  std::string ContraDrCr;     // "D" debit, anything else credit
  std::string AllowPrevPost;  // "N": only an active, open period is accepted
  bool SplitPost = false;     // without a contra account, post the split lines of GLSplitNo
  std::string SplitDRCR;      // side of every split line: "D" debit, anything else credit
  int32_t GLSplitNo = 0;

  // The trace number of the last GenerateSQL that got as far as taking one.
  int32_t GLTrace() const { return zGLTrace; }

  void Prepare();
  [[nodiscard]] std::string GenerateSQL();

  // The posting writes no row of its own shape: its lines are built by hand.
  static const std::vector<Column<TGlgPosting>>& ColumnTable();

 private:
  struct LinkRow {
    int32_t GLAccNo = 0;
    std::string AmountType, DrCr;
  };
  struct SplitRow {
    int32_t GLAccNo = 0;
    double Amount = 0;  // the row's Amount less its VATAmount
    std::string Details;
  };
  enum class Check { Found, Missing, Failed };
  struct Line {
    int32_t GLAccNo = 0;
    double Amount = 0;
    std::string DrCr, Remarks, Details;
  };

  // Each step gives "" when it passed, else the result of GenerateSQL.
  std::string Validate();
  std::string ReadPeriod();
  std::string ReadLinks();
  std::string BalanceCheck();
  std::string ResolveDiscountAccounts();
  std::string DiscountAccount(int paramNo, const std::string& what, int32_t& account);
  std::string TakeTraceNumber();
  void LinkedAccountLines(std::string& sql) const;
  std::string ContraOrSplitLines(std::string& sql);

  double LinkAmount(const LinkRow& link) const;
  Check AccountCheck(int32_t glAccNo, std::string& error);
  std::string AccountCheckFailure(Check check, int32_t glAccNo, const std::string& error);
  bool ReadSplits(std::vector<SplitRow>& rows, std::string& error);
  void DeleteSplits();
  std::string LinkLine(const LinkRow& link, double amount) const;
  std::string OtherLine(const Line& line, bool split) const;
  TGlgAccTxans Leg() const;

  qdb::DbConnection* zDatabase;
  qdb::DbConnection* zLocalDB;
  std::string zCurrentDir;
  std::vector<LinkRow> zLinks;  // in account order
  double zPostDR = 0, zPostCR = 0, zPostVariance = 0;
  int32_t zAP = 0;
  int32_t zGLSubAccNo = 0;
  int32_t zGLTrace = 0;
  int32_t zDiscAccNo = 0, zDiscVATAccNo = 0;
  std::string zDiscSide;  // DrCr of the last "I" link read
  bool zHasDiscSide = false;  // some "I" link was read
};

}  // namespace qrec
