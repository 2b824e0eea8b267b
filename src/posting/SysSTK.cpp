/*
 * Stock availability read from STKBalance on the HQ connection. stk_GetAvailableOnhand sums seven
 * quantity columns under optional company, branch and warehouse filters, leaves the sums in
 * ctx.LookupRegs.Dbl, and returns on hand less the committed quantities. stk_GetKitOnhand reads a
 * kit's component rows and adds each counted component's availability. On a DbFailure, both set
 * ctx.StkAvailError and rethrow.
 */
#include "posting/SysSTK.h"

#include "db/DbError.h"
#include "platform/Formats.h"

namespace SysSTK {

using qplat::Q;
using qplat::Trim;
using qshell::SvrContext;

double stk_GetAvailableOnhand(SvrContext& ctx, const std::string& StockCode, const std::string& WH,
                              const std::string& Branch, const std::string& CO) {
  qshell::sg_ClearResults(ctx, "");
  std::string sql = std::string("SELECT SUM(Onhand) AS [Onhand],") + " SUM(PurOrder) AS [PurOrder]," +
                    " SUM(SalesOrder) AS [SalesOrder]," + " SUM(Dispatch) AS [Dispatch]," +
                    " SUM(Laybye) AS [Laybye]," + " SUM(Consignment) AS [Consignment]," +
                    " SUM(InTransit) AS [InTransit]" + " FROM STKBalance WITH (NOLOCK) " +
                    " WHERE [CO] = " + Q(Trim(CO).empty() ? ctx.CO : CO);
  // The blank test trims, but the value that is quoted is the untrimmed Branch. Only the exact
  // string "*ALL*" drops the branch filter.
  if (Branch != "*ALL*") sql += " AND [Branch] = " + Q(Trim(Branch).empty() ? ctx.SHSTK : Branch);
  sql += " AND [StockCode] = " + Q(StockCode);
  if (!Trim(WH).empty()) sql += " AND [WH] = " + Q(WH);

  auto& dbl = ctx.LookupRegs.Dbl;
  try {
    const qdb::ResultSet rs = ctx.vData.Quenlor.Query(sql);
    const char* names[] = {"Onhand", "PurOrder", "SalesOrder", "Laybye", "Dispatch", "Consignment", "InTransit"};
    // names is ordered Laybye before Dispatch, so Dbl[3] holds laybye and Dbl[4] holds dispatch.
    // With no row, every register becomes 0.
    for (size_t i = 0; i < dbl.size(); ++i) dbl[i] = rs.Eof() ? 0 : rs.FieldByName(names[i]).AsFloat();
  } catch (const qdb::DbFailure& e) {
    ctx.StkAvailError =
        std::string("[SysSTK: stk_GetAvailableOnhand] SQL Error on Table: STKBalance :-") + "\r" + e.what();
    throw;
  }
  // Stock on order or on consignment is not for sale yet.
  return dbl[0] - (dbl[2] + dbl[3] + dbl[4] + dbl[6]);
}

double stk_GetKitOnhand(SvrContext& ctx, const std::string& Branch, const std::string& KitStockCode,
                        const std::string& WH, const std::string& AvailBranch, const std::string& CO) {
  qdb::ResultSet kit;
  try {
    // Here CO and Branch count as empty only when they are exactly empty, untrimmed, unlike the
    // availability read.
    kit = ctx.vData.Quenlor.Query(std::string("SELECT * FROM STKKitMaster WITH (NOLOCK)") +
                                  "\r\n WHERE [CO] = " + Q(CO.empty() ? ctx.CO : CO) +
                                  "\r\n AND [Branch] = " + Q(Branch.empty() ? ctx.SHSTK : Branch) +
                                  "\r\n AND [StockCode] = " + Q(KitStockCode));
  } catch (const qdb::DbFailure& e) {
    ctx.StkAvailError =
        std::string("[SysSTK: stk_GetKitOnhand] SQL Error on Table: STKKitMaster :-") + "\r" + e.what();
    throw;
  }
  // Components add up as they are: no quantity per kit, no minimum.
  double available = 0;
  // Each counted component's call overwrites LookupRegs.Dbl, so afterwards the registers hold only
  // the last counted component's sums. Example: components available 5 and 3 give 8. A component
  // read that fails propagates with StkAvailError already set by stk_GetAvailableOnhand.
  for (; !kit.Eof(); kit.Next()) {
    if (kit.FieldByName("KitFixedCost").AsString() != "N") continue;
    available += stk_GetAvailableOnhand(ctx, kit.FieldByName("KitStockCode").AsString(), WH, AvailBranch, CO);
  }
  return available;
}

}  // namespace SysSTK
