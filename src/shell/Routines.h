/*
 * Holds the fixed set of routine names as compile-time constants. RoutineName wraps a string_view,
 * and its only constructor is private with Routine as its sole friend, so values come only from
 * Routine's constants or copies of them. Routine lists one static constexpr RoutineName for each
 * routine, and each constant's text is spelt exactly like the constant's own name. Callers pass a
 * RoutineName and read its text through Text() or Str().
 */
#pragma once
// The names of the routines the dispatch table calls. The table and every
// registration use these constants, so a misspelt name does not compile; a
// RoutineName cannot be made from free text.
#include <string>
#include <string_view>

namespace qshell {

// With a user-declared constructor and no default one, a RoutineName cannot be
// default-constructed, only copied from an existing one.
class RoutineName {
 public:
  // The view refers to the string literal given in Routine, which has static storage duration, so
  // it stays valid for the whole run.
  constexpr std::string_view Text() const { return text_; }
  // Builds a new std::string for APIs that key on std::string, such as the registry's maps.
  std::string Str() const { return std::string(text_); }
  // Compares the texts, not the addresses, so two constants are equal only when their spelling
  // matches.
  constexpr bool operator==(const RoutineName& o) const { return text_ == o.text_; }

 private:
  // Routine is the only code outside this class that can reach the private constructor.
  friend struct Routine;
  // Explicit and private, so neither a literal nor a std::string converts to a RoutineName.
  constexpr explicit RoutineName(std::string_view text) : text_(text) {}
  std::string_view text_;
};

// A holder of constants only; it has no instances or state. A new routine is added here as another
// line of the same form, with the text equal to the constant's name.
struct Routine {
  // Inline constexpr statics, so every unit that includes this header refers to the same constant
  // without a separate definition.
  static constexpr RoutineName debjnl_Process{"debjnl_Process"};
  static constexpr RoutineName debrfn_Process{"debrfn_Process"};
  static constexpr RoutineName eodstk_Process{"eodstk_Process"};
  static constexpr RoutineName poscdr_Process{"poscdr_Process"};
  static constexpr RoutineName poscof_Process{"poscof_Process"};
  static constexpr RoutineName poscsp_Process{"poscsp_Process"};
  static constexpr RoutineName posdbp_Process{"posdbp_Process"};
  static constexpr RoutineName posman_Process{"posman_Process"};
  static constexpr RoutineName postsp_Process{"postsp_Process"};
  static constexpr RoutineName sadj_Adjustments{"sadj_Adjustments"};
  static constexpr RoutineName sagrv_AuthGRV{"sagrv_AuthGRV"};
  static constexpr RoutineName sap_AutoPost{"sap_AutoPost"};
  static constexpr RoutineName sap_GetGRVAutoGLog{"sap_GetGRVAutoGLog"};
  static constexpr RoutineName scos_Process{"scos_Process"};
  static constexpr RoutineName scpv_Process{"scpv_Process"};
  static constexpr RoutineName sdays_Process{"sdays_Process"};
  static constexpr RoutineName sdd_Process{"sdd_Process"};
  static constexpr RoutineName slbai_Process{"slbai_Process"};
  static constexpr RoutineName slbc_Process{"slbc_Process"};
  static constexpr RoutineName slbe_Process{"slbe_Process"};
  static constexpr RoutineName slber_Process{"slber_Process"};
  static constexpr RoutineName slbp_Process{"slbp_Process"};
  static constexpr RoutineName slbr_Process{"slbr_Process"};
  static constexpr RoutineName slbs_Process{"slbs_Process"};
  static constexpr RoutineName slpr_Process{"slpr_Process"};
  static constexpr RoutineName spc_Process{"spc_Process"};
  static constexpr RoutineName spm_Process{"spm_Process"};
  static constexpr RoutineName spo_UploadOrder{"spo_UploadOrder"};
  static constexpr RoutineName spr_PaymentReversal{"spr_PaymentReversal"};
  static constexpr RoutineName stake_Process{"stake_Process"};
  static constexpr RoutineName stkibb_Process{"stkibb_Process"};
  static constexpr RoutineName stkibc_Process{"stkibc_Process"};
  static constexpr RoutineName stkibi_Process{"stkibi_Process"};
  static constexpr RoutineName stkibo_Process{"stkibo_Process"};
  static constexpr RoutineName stkiro_Process{"stkiro_Process"};
  static constexpr RoutineName stkvpn_Process{"stkvpn_Process"};
  static constexpr RoutineName stkwth_Process{"stkwth_Process"};
  static constexpr RoutineName subal_Process{"subal_Process"};
  static constexpr RoutineName subald_Process{"subald_Process"};
  static constexpr RoutineName subalhist_Process{"subalhist_Process"};
  static constexpr RoutineName sudCLI_Process{"sudCLI_Process"};
  static constexpr RoutineName sud_ProcessSales{"sud_ProcessSales"};
  static constexpr RoutineName sud_UploadClaim{"sud_UploadClaim"};
  static constexpr RoutineName sud_UploadCrdContact{"sud_UploadCrdContact"};
  static constexpr RoutineName sud_UploadDebContact{"sud_UploadDebContact"};
  static constexpr RoutineName sud_UploadDebMaster{"sud_UploadDebMaster"};
  static constexpr RoutineName sud_UploadDoc{"sud_UploadDoc"};
  static constexpr RoutineName sud_UploadPosCheque{"sud_UploadPosCheque"};
  static constexpr RoutineName sud_UploadPosDailyStats{"sud_UploadPosDailyStats"};
  static constexpr RoutineName sud_UploadPosVoucher{"sud_UploadPosVoucher"};
  static constexpr RoutineName sud_UploadStkDoc{"sud_UploadStkDoc"};
  static constexpr RoutineName sud_UploadStkGRV{"sud_UploadStkGRV"};
  static constexpr RoutineName sysd_Process{"sysd_Process"};
  static constexpr RoutineName sysdr_Process{"sysdr_Process"};
  static constexpr RoutineName wat_Process{"wat_Process"};
  static constexpr RoutineName wct_Process{"wct_Process"};
  static constexpr RoutineName wcu_Process{"wcu_Process"};
  static constexpr RoutineName wmt_Process{"wmt_Process"};
  static constexpr RoutineName wor_Process{"wor_Process"};
  static constexpr RoutineName wpd_Process{"wpd_Process"};
  static constexpr RoutineName wsh_Process{"wsh_Process"};
  static constexpr RoutineName wta_Process{"wta_Process"};
  static constexpr RoutineName wtg_Process{"wtg_Process"};
  static constexpr RoutineName wtx_Process{"wtx_Process"};
};

}  // namespace qshell
