#pragma once
// Column lists of the tables the processors copy as plain rows where no
// record class gives the list (or the class writes a different set): each
// table's list is written here once, in the order the statements write it,
// and the INSERT, UPDATE and key lists are taken from it.
#include <initializer_list>
#include <string>
#include <string_view>

#include "records/RowCopy.h"

namespace qrec {

// The list without the named columns, in its order (an UPDATE's SET list is
// the row's list less its key).
CopyColumns ColumnsWithout(const CopyColumns& columns, std::initializer_list<std::string_view> names);
// The named columns only, in the list's order.
CopyColumns ColumnsOnly(const CopyColumns& columns, std::initializer_list<std::string_view> names);
// The list with the named columns taken out and put back, in the order
// named, right after the column `after`: a statement that has always written
// a few columns elsewhere keeps its order without a list of its own.
CopyColumns ColumnsMoved(const CopyColumns& columns, std::string_view after,
                         std::initializer_list<std::string_view> names);
// The list with the named columns spelled as given: a statement's own letter
// case, which the database does not look at but its text has always had.
CopyColumns ColumnsSpelled(const CopyColumns& columns, std::initializer_list<std::string_view> spellings);

// A wider gap after a column's comma, in blanks (a statement whose text has
// always had them there).
struct NameGap {
  std::string_view after;
  int blanks;
};
// "[A], [B], [C]", with the gaps given.
std::string BracketedNames(const CopyColumns& columns, std::initializer_list<NameGap> gaps = {});

// A creditor's aged balance of one period: CO, Branch, Account, AP (the
// key), the eight aged figures, PDC, DeliveryBalance, the stamps and the
// eight period balances.
const CopyColumns& CRDBalancesColumns();
// POS cheques: the 26 columns; the key is CO, Branch, TranDate and Amount.
const CopyColumns& POSCHEQMSTColumns();
// POS daily statistics: CO, Branch, TranDate (the key), then the 25 figures.
const CopyColumns& PosDailyStatsColumns();
// POS vouchers: the 56 columns; the first three (CO, VoucherBranch, Voucherno) are the key.
const CopyColumns& POSVouchersColumns();
// A branch's stock balance as the sale upload mirrors it: 65 columns.
const CopyColumns& STKBalanceCopyColumns();
// A branch's daily item statistics as the sale upload mirrors them: the
// statistics record's 27 columns and Units; a sale overwrites only
// STKDailyStatsSaleColumns().
const CopyColumns& STKDailyStatsCopyColumns();
const CopyColumns& STKDailyStatsSaleColumns();
// A branch's balances as the balance replacement writes them: the 63 columns
// above less AP.
const CopyColumns& STKBalanceReplaceColumns();
// A branch's balances of one period: 63 columns, AP after LinkCode.
const CopyColumns& STKBalHistColumns();
// An item's daily costs of one period: 192 columns, six per day.
const CopyColumns& STKDailyCostsColumns();
// A stock-take batch: its head (22 columns), its items with their variance
// (15) and its count lines (22).
const CopyColumns& STKSTakeHeadColumns();
const CopyColumns& STKSTakeSummaryColumns();
const CopyColumns& STKSTakeCountsColumns();
// A kit's daily sales: 17 columns.
const CopyColumns& STKKitSalesColumns();
// The dispatch note's line and header as HQ files a branch's request.
const CopyColumns& DEBBRDispDetColumns();
const CopyColumns& DEBBRDispHdrColumns();
// The pay-outs HQ keeps, in the order they are written: a till's (22
// columns, GRVNo before the stamps) and the cash office's (22, GRVNo last).
// The debtor refund copies them without GRVNo.
const CopyColumns& POSPayOutsColumns();
const CopyColumns& POSCOFPayOutsColumns();

}  // namespace qrec
