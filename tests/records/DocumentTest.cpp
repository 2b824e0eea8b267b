// A whole document written through its record classes as one batch, and the
// header's duplicate check against the HQ database.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/DbError.h"
#include "db/Driver.h"
#include "records/RecordFixture.h"
#include "records/vtDOCBins.h"
#include "records/vtDOCDetLineDisp.h"
#include "records/vtDOCSerials.h"
#include "records/vtDOCSignatures.h"
#include "records/vtDOCSizes.h"
#include "records/vtDocDetails.h"
#include "records/vtDocHeader.h"
#include "records/vtDocPayments.h"
#include "shell/SysGen.h"
#include "support/TestDb.h"

using namespace qrec;
using qtest::HqContext;
using qtest::Scalar;
using rectest::DocKey;

namespace {

// Each test gets a fresh fixture, so `t` starts with an empty batch and its own HQ database.
// Records are built on `t.ctx`, and their statements queue in `t.ctx.SQLBatch`. The assertions
// read the committed rows back through `t.hqPath`.
class Document : public rectest::FixedClock<> {
 protected:
  // Adds a record's statement to the batch; the record must pass.
  template <class R>
  void Add(R& rec) {
    // GenerateSQL must return "0" before ReturnSQL gives a statement; after a failed generation
    // ReturnSQL throws RecordError. An ASSERT inside a helper returns only from Add, so a refused
    // record lets the test run on with that statement missing from the batch.
    ASSERT_EQ(rec.GenerateSQL(), "0");
    // Only queues the text; nothing reaches the database until sg_ExecSQL runs the whole batch.
    qshell::sg_AddSQL(t.ctx, rec.ReturnSQL());
  }

  // Every header shares DocKey's key (the tests read it back as DocNo '123' and Branch '002'), so
  // two calls without a change clash on the duplicate check. The source branch is the one field a
  // caller varies to make another document.
  TDocHeader Header(const std::string& sourceBranch = "002") {
    // The header is bound to the HQ connection because its GenerateSQL queries that database for a
    // duplicate before it builds a statement.
    TDocHeader h(t.ctx.vData.Quenlor);
    DocKey(h);
    h.SourceBranch = sourceBranch;
    h.TillNo = "01";
    // The apostrophe checks that the name is quoted with its quote doubled and comes back
    // unchanged.
    h.Name = "O'Neill";
    h.TotalIncl = 115;
    h.DetailLines = 2;
    return h;
  }

  HqContext t;
};

TEST_F(Document, HeaderLinesPaymentAndSubRowsCommitAsOneBatch) {
  qshell::sg_ClearSQL(t.ctx);
  TDocHeader header = Header();
  Add(header);
  for (int line = 1; line <= 2; ++line) {
    TDocDetails d;
    DocKey(d);
    d.LineNo = line;
    d.StockCode = "ITEM" + std::to_string(line);
    d.Quantity = line == 1 ? 2 : -1;
    d.LineTotalIncl = 57.5 * line;
    Add(d);
  }
  TDocPayments p;
  DocKey(p);
  p.TillNo = "01";
  p.PayCode = "CASH";
  p.Amount = 115;
  // The CVC set here is expected back blank in the stored row.
  p.CardCVC = "123";
  Add(p);
  TDOCSizes sizes;
  DocKey(sizes);
  sizes.LineNo = 1;
  sizes.SizeCode = "XL";
  Add(sizes);
  TDOCSerials serials;
  DocKey(serials);
  serials.LineNo = 1;
  serials.SerialNo = "SN-1";
  Add(serials);
  TDOCBins bins;
  DocKey(bins);
  bins.LineNo = 1;
  bins.BinLoc = "A1";
  Add(bins);
  TDOCDetLineDisp disp;
  DocKey(disp);
  disp.DelMthd = "DEL";
  Add(disp);
  TDOCSignatures sig;
  DocKey(sig);
  // A 5000-character image is read back by length to show that the long text is written whole and
  // not cut.
  sig.SignImage = std::string(5000, 'S');
  Add(sig);

  // Nine statements: one header, two detail lines, one payment and the five sub-rows.
  ASSERT_EQ(t.ctx.SQLBatch.Count(), 9u);
  ASSERT_TRUE(qshell::sg_ExecSQL(t.ctx));
  // DOCDetails is left out because it holds two rows for this document; its rows are checked by
  // quantity below.
  for (const char* table : {"DOCHeader", "DOCPayments", "DOCSizes", "DOCSerials", "DOCBins", "DOCDetLineDisp",
                            "DOCSignatures"})
    EXPECT_EQ(Scalar(t.hqPath, std::string("SELECT COUNT(*) FROM ") + table + " WHERE DocNo = '123'"), "1") << table;
  EXPECT_EQ(Scalar(t.hqPath, "SELECT group_concat(Quantity, '/') FROM DOCDetails ORDER BY LineNo"), "2.0/-1.0");
  EXPECT_EQ(Scalar(t.hqPath, "SELECT Name FROM DOCHeader"), "O'Neill");
  // Fields the test never sets come back as the header's own defaults, joined into one string.
  EXPECT_EQ(Scalar(t.hqPath, "SELECT Status || InUse || Version FROM DOCHeader"), "0N0.0.0.0");
  EXPECT_EQ(Scalar(t.hqPath, "SELECT DispatchItem FROM DOCDetails WHERE LineNo = 1"), "N");
  // The payment's TranDate was never set here, yet it is expected as 2024/03/07.
  EXPECT_EQ(Scalar(t.hqPath, "SELECT CardCVC || '|' || TranDate FROM DOCPayments"), "|2024/03/07");
  EXPECT_EQ(Scalar(t.hqPath, "SELECT length(SignImage) FROM DOCSignatures"), "5000");
}

TEST_F(Document, AFailingStatementLeavesNoRowOfTheDocument) {
  TDocHeader header = Header();
  Add(header);
  TDocDetails d;
  DocKey(d);
  Add(d);
  // A statement on a table that does not exist makes the batch fail after the record statements
  // have already been queued.
  qshell::sg_AddSQL(t.ctx, "INSERT INTO NoSuchTable (X) VALUES ('1')");
  // The counts below show that the whole batch is undone, not just the failing statement.
  EXPECT_FALSE(qshell::sg_ExecSQL(t.ctx));
  EXPECT_EQ(Scalar(t.hqPath, "SELECT COUNT(*) FROM DOCHeader"), "0");
  EXPECT_EQ(Scalar(t.hqPath, "SELECT COUNT(*) FROM DOCDetails"), "0");
}

// The second header differs only in Account, so a changed Account does not escape the check. After
// the refusal, ReturnSQL throws rather than hand back an earlier or partial statement.
TEST_F(Document, ASecondHeaderOfTheSameSourceBranchIsADuplicate) {
  TDocHeader first = Header();
  Add(first);
  ASSERT_TRUE(qshell::sg_ExecSQL(t.ctx));

  TDocHeader again = Header();
  again.Account = "OTHER";
  EXPECT_EQ(again.GenerateSQL(), "98 - Duplicate Document Found. Doc.No : 123  [POSCSH]");
  EXPECT_EQ(again.ErrorCode(), "98");
  EXPECT_THROW((void)again.ReturnSQL(), RecordError);

  // The check keys on the capturing branch: the same Branch, type and number
  // captured elsewhere is another document.
  TDocHeader elsewhere = Header("005");
  EXPECT_EQ(elsewhere.GenerateSQL(), "0");
  qshell::sg_AddSQL(t.ctx, elsewhere.ReturnSQL());
  ASSERT_TRUE(qshell::sg_ExecSQL(t.ctx));
  // Both rows carry Branch '002', so the second header passed the check on its SourceBranch alone.
  EXPECT_EQ(Scalar(t.hqPath, "SELECT COUNT(*) FROM DOCHeader WHERE Branch = '002'"), "2");
}

TEST_F(Document, TheDuplicateCheckRunsOnlyForYAndTheDocTable) {
  TDocHeader first = Header();
  Add(first);
  ASSERT_TRUE(qshell::sg_ExecSQL(t.ctx));

  struct Case {
    std::string checkDuplicate, docTable, table;
  };
  // Only an exact "Y" with a DOC table runs the check. "y", " Y" and "N" skip it, and ORD and tmp
  // write other tables, so each case returns "0" although the first header is stored.
  for (const Case& c : std::vector<Case>{{"y", "DOC", "DOCHeader"},
                                         {"N", "DOC", "DOCHeader"},
                                         {" Y", "DOC", "DOCHeader"},
                                         {"Y", "ORD", "ORDHeader"},
                                         {"Y", "tmp", "TempHeader"}}) {
    SCOPED_TRACE(c.checkDuplicate + "/" + c.docTable);
    TDocHeader h = Header();
    h.CheckDuplicate = c.checkDuplicate;
    h.DocTable = c.docTable;
    EXPECT_EQ(h.GenerateSQL(), "0");
    // rfind(prefix, 0) == 0 tests that the statement starts with the INSERT into the expected
    // table.
    EXPECT_EQ(h.ReturnSQL().rfind("INSERT INTO " + c.table + " ( [CO], ", 0), 0u);
  }
  // The letter case of the code does not turn the check off.
  TDocHeader lower = Header();
  // The header's default CheckDuplicate runs the check, and "doc" counts as DOC.
  lower.DocTable = "doc";
  EXPECT_EQ(lower.GenerateSQL(), "98 - Duplicate Document Found. Doc.No : 123  [POSCSH]");
}

TEST_F(Document, TmpInAnyCaseWritesTempHeaderAndALeadingBlankIsRefused) {
  TDocHeader tmp = Header();
  tmp.DocTable = "tmp";
  Add(tmp);
  ASSERT_TRUE(qshell::sg_ExecSQL(t.ctx));
  EXPECT_EQ(Scalar(t.hqPath, "SELECT COUNT(*) FROM TempHeader"), "1");

  TDocHeader blank = Header();
  // A leading blank is not trimmed, so " TMP" matches no table code and gets code 4.
  blank.DocTable = " TMP";
  EXPECT_EQ(blank.GenerateSQL(), "4 - Document Table Code is Invalid");
}

TEST_F(Document, AFailedDuplicateQueryIsCode99WithTheDatabaseText) {
  // Dropping the table makes the duplicate query fail in the database itself.
  qtest::Exec(t.hqPath, "DROP TABLE DOCHeader");
  TDocHeader h = Header();
  const std::string result = h.GenerateSQL();
  // A failing query becomes code 99, with the table name and then the database's own message
  // appended.
  EXPECT_EQ(result.rfind("99 - SQL Error Reading [DOCHeader]. - ", 0), 0u) << result;
  EXPECT_NE(result.find("DOCHeader"), std::string::npos);
  EXPECT_NE(result.find("no such table"), std::string::npos) << result;
}

// Stands in for the HQ engine: records the query text and answers from a script.
class ScriptedDriver : public qdb::Driver {
 public:
  // NoRow answers the duplicate query with nothing, OneRow with a single RecID of 7 (a duplicate),
  // and ConnectionLost throws instead of answering.
  enum class Answer { NoRow, OneRow, ConnectionLost };
  // The query log is borrowed, not owned: the caller's vector must outlive the driver.
  ScriptedDriver(Answer answer, std::vector<std::string>* queries) : answer_(answer), queries_(queries) {}
  void Open() override { open_ = true; }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  // Each text is logged before the answer is chosen, so even a query that throws is recorded.
  qdb::ResultSet Query(const std::string& sql) override {
    queries_->push_back(sql);
    if (answer_ == Answer::ConnectionLost) throw qdb::DbConnectionError("connection lost");
    std::vector<std::vector<qdb::Value>> rows;
    if (answer_ == Answer::OneRow) rows.push_back({qdb::Value{int64_t{7}}});
    return qdb::ResultSet({"RecID"}, rows);
  }
  // Writes and transactions do nothing here: the tests only exercise the read the duplicate check
  // makes.
  void Execute(const std::string&) override {}
  void BeginTransaction() override {}
  void Commit() override {}
  void Rollback() override {}
  bool InTransaction() const override { return false; }

 private:
  Answer answer_;
  std::vector<std::string>* queries_;
  bool open_ = false;
};

// The driver is set before Connect so the connection uses the scripted answers.
std::unique_ptr<qdb::DbConnection> Scripted(ScriptedDriver::Answer answer, std::vector<std::string>* queries) {
  auto c = std::make_unique<qdb::DbConnection>("Quenlor");
  c->SetDriver(std::make_unique<ScriptedDriver>(answer, queries));
  c->Connect();
  return c;
}

// The driver's one-row answer makes this a duplicate, so the test can read the exact query text.
// The query has CRLF line breaks and a NOLOCK hint, keys on SourceBranch rather than Branch ('009'
// never appears), and doubles the quote in the DocNo.
TEST(DocHeaderDuplicateCheck, TextAsTheServerReceivesIt) {
  std::vector<std::string> queries;
  auto hq = Scripted(ScriptedDriver::Answer::OneRow, &queries);
  TDocHeader h(*hq);
  h.Prepare();
  h.CO = "01";
  h.Branch = "009";
  h.SourceBranch = "002";
  h.TxTp = "POSCSH";
  h.DocNo = "O'1";
  EXPECT_EQ(h.GenerateSQL(), "98 - Duplicate Document Found. Doc.No : O'1  [POSCSH]");
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0],
            "SELECT [RecID] FROM DOCHeader WITH (NOLOCK)\r\n"
            " WHERE [CO] = '01'\r\n"
            "   AND [SourceBranch] = '002'\r\n"
            "   AND [TxTp] = 'POSCSH'\r\n"
            "   AND [DocNo] = 'O''1'\r\n");
}

// A lost connection escapes GenerateSQL as DbConnectionError instead of becoming a 99 code.
TEST(DocHeaderDuplicateCheck, ALostConnectionIsRaisedNotTurnedIntoACode) {
  std::vector<std::string> queries;
  auto hq = Scripted(ScriptedDriver::Answer::ConnectionLost, &queries);
  TDocHeader h(*hq);
  h.Prepare();
  h.CO = "01";
  h.Branch = "002";
  EXPECT_THROW((void)h.GenerateSQL(), qdb::DbConnectionError);
  EXPECT_THROW((void)h.ReturnSQL(), RecordError);  // no statement stands for an undecided check
}

// A validation failure returns before any query, and CheckDuplicate "N" skips it; the empty log
// proves that neither case reached the server.
TEST(DocHeaderDuplicateCheck, NoQueryWhenValidationFailsOrTheCheckIsOff) {
  std::vector<std::string> queries;
  auto hq = Scripted(ScriptedDriver::Answer::OneRow, &queries);
  TDocHeader h(*hq);
  h.Prepare();
  h.Branch = "002";
  EXPECT_EQ(h.GenerateSQL(), "1 - Company Code is Blank");
  h.CO = "01";
  h.CheckDuplicate = "N";
  EXPECT_EQ(h.GenerateSQL(), "0");
  EXPECT_TRUE(queries.empty());
}

}  // namespace
