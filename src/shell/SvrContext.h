#pragma once
// The one record of server state per process. Every routine takes it explicitly,
// so each test builds its own.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "db/TvData.h"
#include "shell/UiSink.h"

// The driver's set of processors, which a test may put in place of the
// compiled-in one; the shell only passes it on.
namespace qserver {
class ProcessorRegistry;
}

namespace qshell {

// One text member per SvrTrig column but RecID and RetryCnt. TillNo names the
// till that numbered a till's pay-out (blank on most triggers); it is read, never
// carried into a queued trigger.
struct CurTrigRec {
  std::string Status, CO, Branch, TxTp, StockCode, LinkCode, Description1, PriceCode, Account, SubAccount, DocNo,
      Text1, Text2, Text3, CreateDate, CreateTime, CreateUser, CreateMacID, ProcessDate, ProcessTime, ProcessUser,
      ProcessMacID, ReturnMsg, APIRequest, APIResponse, TillNo;
};

struct LookupRegsRec {
  std::array<std::string, 10> Str{};
  std::array<int64_t, 5> Int{};
  std::array<double, 7> Dbl{};
};

// A pending-SQL buffer: one statement a line, each ended by " ;".
class SqlBatch {
 public:
  void Clear() { lines_.clear(); }
  void Add(const std::string& line) { lines_.push_back(line); }
  bool Empty() const { return lines_.empty(); }
  size_t Count() const { return lines_.size(); }
  const std::vector<std::string>& Lines() const { return lines_; }
  // The lines joined by line breaks, as the batch is sent.
  std::string Text() const;

 private:
  std::vector<std::string> lines_;
};

// The hidden work table: row 0 holds the headers, data rows start at 1; an empty
// cell reads as 0.
class WorkGridTable {
 public:
  WorkGridTable() = default;
  WorkGridTable(std::vector<std::string> headers, int rows);
  int RowCount() const { return static_cast<int>(cells_.size()); }
  int ColCount() const { return static_cast<int>(headers_.size()); }
  void SetRowCount(int rows);
  int AddRow();  // returns the new row's index
  void ClearRow(int row);
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string& text);
  int64_t Int(int col, int row) const;
  void SetInt(int col, int row, int64_t v);
  double Float(int col, int row) const;
  // A value that is not finite raises std::range_error naming the cell.
  void SetFloat(int col, int row, double v);
  double ColumnSum(int col, int firstRow, int lastRow) const;
  int ColumnIndex(const std::string& header) const;

 private:
  std::vector<std::string> headers_;
  std::vector<std::vector<std::string>> cells_;  // [row][col], row 0 = headers
};

// Six tables of 500 text slots, indexed by parameter number 1 to 500.
struct ParamTablesRec {
  using Table = std::array<std::string, 501>;
  Table par_CO{}, par_Branch{}, par_CRD{}, par_DEB{}, par_GLG{}, par_SYS{};
  // The company and branch the tables are being (or were) loaded for.
  std::string ParamLoadCO, ParamLoadBranch;
};

// The SVRControl row being processed. DBServer with DBName names the branch
// database whose SvrTrig the pass reads (the key of its kept outcomes).
struct ControlRowRec {
  std::string CO, Branch, DBName;
  int64_t RecID = 0;
  std::string DBServer;
};

// The outcome of a trigger whose write-back to the branch failed after HQ had
// committed its work. Kept by the process and written at the next pass over
// that branch database instead of processing the trigger again, which would
// turn a success into a failure (an upload finding its own posting ends "5").
struct KeptOutcome {
  int64_t RecID = 0;
  // The trigger row as read: the outcome goes only onto the row it belongs
  // to, never onto another trigger that re-uses the number.
  std::string CO, Branch, TxTp, DocNo, Account, StockCode, LinkCode, CreateDate, CreateTime, CreateUser,
      CreateMacID;
  // What the write-back would have written.
  std::string Status, ReturnMsg, ProcessDate, ProcessTime, ProcessUser;
};

// Inputs the dispatcher fills for the stock and creditor processors.
struct AdjInputRec {
  std::string TxTp;
  int64_t DocNo = 0;
};
struct AuthGRVInputRec {
  int64_t GRVNo = 0;
  std::string Account, TxTp;
};
struct AutoPostInputRec {
  std::string Account;
  int64_t GRVNo = 0;
  std::string TxTp;
  // The voucher was authorised on an earlier run, whose posting is missing:
  // the posting runs alone, in place of the refused upload.
  bool Reentry = false;
};

// What belongs to the trigger being processed, apart from the trigger row
// itself: the inputs the dispatcher fills for the processors and the error
// slots they leave behind. One value, cleared with the trigger, so nothing of
// one trigger is read while processing the next (a goods-received stage
// returning the previous trigger's message). SvrContext derives from it, so
// the members keep their short names (ctx.LastBatchError).
struct TriggerState {
  // Processor inputs filled by the dispatcher
  std::string BalByDTODate;
  AdjInputRec AdjInput;
  AuthGRVInputRec AuthGRVInput;
  AutoPostInputRec AutoPostInput;
  // Left by the voucher upload when it refuses a voucher HQ has authorised
  // but holds no creditor posting of (that run's posting failed, or its
  // outcome never reached the branch): the dispatcher may then run the
  // posting alone.
  bool GRVPostingPending = false;

  // Error slots used by other subsystems
  std::string StkAvailError;
  int64_t LastErrorCode = 0;
  std::string LastErrorText;

  // The database's text of the last batch that failed, for messages that must
  // name the cause.
  std::string LastBatchError;

  // The HQ date of the trigger in hand: its first sg_Date asks the server and
  // every later stamp of the trigger reuses it, so one trigger's rows carry
  // one date (and the server is not asked a dozen times per document).
  std::string HqDate;
};

struct OnlineBranchRec {
  std::string Online = "N", CO, Branch, BRName;
};

struct SvrContext : TriggerState {
  SvrContext();

  // Empties the per-trigger state (done where the trigger is cleared).
  void ResetTriggerState() { static_cast<TriggerState&>(*this) = TriggerState{}; }

  // Identity and run state
  std::string SvrUser;
  std::string MacID;
  std::string MacAddress;
  std::string ExeDir;      // ends with "/"; the HQ error file goes here
  std::string ExeName;
  std::string CurrentDir;  // the "current folder" of the branch and VPN error files; ends with "/"
  std::string ConfigDir;   // folder of the configuration file
  std::string RuntimeDir;  // folder of the pair's lock file; empty: the machine's runtime folder
  std::string PrgVersion;
  std::string DefCashAccount;
  int64_t TriggerCount = 0;
  int64_t RunInterval = 0;
  std::string LastBranchDate, LastBranchTime;
  std::string con_DefCO, con_DefBranch;

  // Sharing codes of the branch being processed
  std::string CO, BRANCH, SHSTK, SHCRD, SHDEB, SHGLG, SHPUR, SHVIP;

  // Date and period of the trigger being processed
  std::string SvrDate;
  int64_t CurAP = 0;
  std::string CurAPFrom, CurAPTo;

  CurTrigRec CurTrig;
  ControlRowRec ControlRow;
  // Outcomes not yet written back, per branch database (sc_BranchKey), oldest
  // first. They live as long as the process: a restart finds the triggers
  // pending and the processors' own re-delivery guards take over.
  std::map<std::string, std::vector<KeptOutcome>> KeptOutcomes;

  // Configuration file
  std::string CommonHost, CommonUser, CommonPswd, CommonDBName, CommonProvider;
  std::string LocalHost, LocalUser, LocalPswd, LocalDBName;
  std::string TillHost, TillUser, TillPswd, TillDBName;
  // Service settings (vcServices)
  std::string RemDBConnector, LocDBConnector, LocDBHost, LocDBDBase, LocDBUser, LocDBPswd, StartTime, EndTime, DefCO,
      DefBranch, AppType, AppName, AppActive, StoreURL, OAuthConsumerKey, OAuthConsumerSecret, FileURL, FileLocation,
      FTPHost, FTPUsername, FTPPassword;
  int64_t AppID = 0;
  int64_t FTPPort = 0;
  // Serial-PIN databases
  std::string HQVPNHost, HQVPNUser, HQVPNPswd, HQVPNDBName, BrVPNHost, BrVPNUser, BrVPNPswd, BrVPNDBName;
  std::string HQVPNProvider, BrVPNProvider;

  OnlineBranchRec OnlineBranch;

  LookupRegsRec LookupRegs;

  // Tests set it: routines that start SQLBatch afresh raise when statements
  // are pending (pk_RequireEmptyBatch) instead of dropping them.
  bool FailOnPendingSQL = false;
  // Tests set it: called with an HQ batch's text just before sg_ExecSQL or
  // sg_ExecSQL2 runs it (inside a held HqTransaction too), so a test can put
  // another process's statements between what a processor read and what it
  // writes from that read.
  std::function<void(const std::string& batch)> BeforeHqBatch;

  // Set from reading a trigger to its write-back: the span over which sg_Date
  // keeps HqDate.
  bool InTrigger = false;

  // Work objects
  SqlBatch SQLBatch;
  SqlBatch SQLBatch2;
  WorkGridTable WorkGrid;
  ParamTablesRec ParamTables;

  qdb::TvData vData;
  UiSink* Ui = nullptr;
  // The dispatch table's processors; null means the ones compiled in.
  const qserver::ProcessorRegistry* Processors = nullptr;
};

// Creates the two batches (emptied) and the work grid.
void sg_CreateWorkObjects(SvrContext& ctx);
// "" all registers but Dbl[5], Dbl[6]; "S" texts; "I" integers; "D" Dbl[0..4].
void sg_ClearResults(SvrContext& ctx, const std::string& which);
// Empties the data rows; Mode 0 or 1 sets 3 rows with a total row, else 2.
void sg_ResetGrid(WorkGridTable& grid, bool hasTotalRow, int mode);

}  // namespace qshell
