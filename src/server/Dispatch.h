#pragma once
// The dispatch table: which processor a trigger type reaches. Processors
// register their entry points by name; a rule whose processor is not built
// calls nothing, so its triggers end like an unknown type.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/ProcessorKit.h"
#include "shell/Routines.h"
#include "shell/SvrContext.h"

namespace qserver {

using qshell::ProcessorFn;
using qshell::RoutineName;
using qshell::SvrContext;
using qshell::TextFn;

// A set of processors by routine name. Register adds or replaces: tests put
// fakes into a copy of the compiled-in set. The compiled-in set itself is
// filled through the kit's checked RegisterProcessor.
class ProcessorRegistry {
 public:
  void Register(const std::string& name, ProcessorFn fn) { procs_[name] = std::move(fn); }
  void Register(const std::string& name, std::function<bool(SvrContext&)> fn);
  void RegisterText(const std::string& name, TextFn fn) { texts_[name] = std::move(fn); }
  void Unregister(const std::string& name) {
    procs_.erase(name);
    texts_.erase(name);
  }
  bool Has(const std::string& name) const { return procs_.count(name) || texts_.count(name); }
  bool Has(RoutineName name) const { return Has(name.Str()); }
  const ProcessorFn* Find(const std::string& name) const;
  const ProcessorFn* Find(RoutineName name) const { return Find(name.Str()); }
  const TextFn* FindText(const std::string& name) const;
  const TextFn* FindText(RoutineName name) const { return FindText(name.Str()); }
  // Every registered name, processors and text routines alike.
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, ProcessorFn> procs_;
  std::map<std::string, TextFn> texts_;
};

// The processors compiled into the program; each unit adds itself at start-up
// through the kit's RegisterProcessor (shell/ProcessorKit.h).
ProcessorRegistry& DefaultProcessors();
// The same by free text, for units written before the routine constants: the
// name must be one a dispatch rule calls, and not registered before, or the
// program stops at start.
bool RegisterProcessor(const std::string& name, std::function<bool(SvrContext&)> fn);
bool RegisterProcessorWithArgs(const std::string& name, ProcessorFn fn);
bool RegisterTextProcessor(const std::string& name, TextFn fn);

// Applies the dispatch table to CurTrig (whose Status the caller preset to "1").
void sc_Dispatch(SvrContext& ctx, const ProcessorRegistry& procs, const std::string& txTp);

// The trigger types some rule names (for documentation and tests).
std::vector<std::string> sc_DispatchedTypes();

// Each rule's trigger types and the routines it may call, the shop's rules
// included, in table order.
struct DispatchRuleInfo {
  std::vector<std::string> types;
  std::vector<std::string> routines;
};
std::vector<DispatchRuleInfo> sc_DispatchRules();

}  // namespace qserver
