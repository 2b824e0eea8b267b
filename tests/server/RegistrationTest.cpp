// The processors compiled in against the dispatch table, and the README's list
// of trigger types not processed yet against both.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <optional>
#include <set>
#include <sstream>

#include "server/Dispatch.h"

namespace {

// Collects the routine names of every dispatch rule into one set. A name that several rules call
// is kept once.
std::set<std::string> RuleRoutines() {
  std::set<std::string> out;
  for (const auto& rule : qserver::sc_DispatchRules()) out.insert(rule.routines.begin(), rule.routines.end());
  return out;
}

// A processor registered under a name that no rule calls could never be reached through dispatch.
TEST(Registration, EveryRegisteredNameIsARoutineSomeRuleCalls) {
  const auto routines = RuleRoutines();
  const auto names = qserver::DefaultProcessors().Names();
  ASSERT_FALSE(names.empty());
  for (const auto& name : names) EXPECT_TRUE(routines.count(name)) << name << " is called by no dispatch rule";
}

// The types of the README's section, "WOOSAA/D" read as WOOSAA and WOOSAD,
// "DEBMS*" as the rule's prefix DEBMS.
std::optional<std::set<std::string>> ReadmeNotProcessed() {
  // QUENLOR_SCHEMA_DIR is fixed at build time, and the README is read from the folder above it. If
  // the file cannot be opened, the text stays empty and the section search below returns nullopt.
  std::ifstream in(std::string(QUENLOR_SCHEMA_DIR) + "/../README.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  const auto from = all.find("## Trigger types not processed yet");
  // The search for the end marker starts at the section heading. If the heading is absent, from is
  // npos, so this find also yields npos and both cases reach the same nullopt return.
  const auto to = all.find("Types that need no work", from);
  if (from == std::string::npos || to == std::string::npos) return std::nullopt;
  const std::string section = all.substr(from, to - from);
  std::set<std::string> out;
  // Group 1 is a word of five or six capitals. An optional star after it is matched but not
  // captured, so "DEBMS*" yields DEBMS. Group 2 takes any run of "/X" suffixes.
  const std::regex type(R"(\b([A-Z]{5,6})\*?((?:/[A-Z])*))");
  for (std::sregex_iterator it(section.begin(), section.end(), type), end; it != end; ++it) {
    const std::string base = (*it)[1];
    out.insert(base);
    // The suffix letters sit at odd offsets 1, 3, 5 of group 2. Each one replaces the base's last
    // letter, so "WOOSAA/D/E" adds WOOSAD and WOOSAE besides WOOSAA.
    const std::string alts = (*it)[2];
    for (size_t i = 1; i < alts.size(); i += 2) out.insert(base.substr(0, base.size() - 1) + alts[i]);
  }
  return out;
}

// A rule counts as incomplete when any of its routines has no built processor, and then all of its
// types must be listed. The two loops check both directions, so a README entry left behind after
// its routines are built also fails.
TEST(Registration, TheReadmeListsExactlyTheTypesWhoseRoutinesAreNotAllBuilt) {
  const auto& procs = qserver::DefaultProcessors();
  std::set<std::string> missing;
  for (const auto& rule : qserver::sc_DispatchRules()) {
    const bool complete = std::all_of(rule.routines.begin(), rule.routines.end(),
                                      [&](const std::string& r) { return procs.Has(r); });
    if (!complete) missing.insert(rule.types.begin(), rule.types.end());
  }
  const auto section = ReadmeNotProcessed();
  ASSERT_TRUE(section) << "README section not found";
  const auto& listed = *section;
  for (const auto& t : missing) EXPECT_TRUE(listed.count(t)) << t << " is not processed but missing from the README list";
  for (const auto& t : listed) EXPECT_TRUE(missing.count(t)) << t << " is processed but still in the README list";
}

}  // namespace
