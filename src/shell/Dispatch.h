#pragma once
// The dispatch table: which processor a trigger type reaches. Processors
// register their entry points by name; a rule whose processor is not built
// calls nothing, so its triggers end like an unknown type.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/SvrContext.h"

namespace qshell {

// Every entry point takes the context and, for the one processor called with
// arguments, the argument list.
using ProcessorFn = std::function<bool(SvrContext&, const std::vector<std::string>& args)>;
using TextFn = std::function<std::string(SvrContext&)>;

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
  const ProcessorFn* Find(const std::string& name) const;
  const TextFn* FindText(const std::string& name) const;

 private:
  std::map<std::string, ProcessorFn> procs_;
  std::map<std::string, TextFn> texts_;
};

// The processors compiled into the program; each unit adds itself at start-up:
//   static const bool registered = qshell::RegisterProcessor("sud_ProcessSales", &sud_ProcessSales);
ProcessorRegistry& DefaultProcessors();
bool RegisterProcessor(const std::string& name, std::function<bool(SvrContext&)> fn);
bool RegisterProcessorWithArgs(const std::string& name, ProcessorFn fn);
bool RegisterTextProcessor(const std::string& name, TextFn fn);

// Applies the dispatch table to CurTrig (whose Status the caller preset to "1").
void sc_Dispatch(SvrContext& ctx, const ProcessorRegistry& procs, const std::string& txTp);

// The trigger types some rule names (for documentation and tests).
std::vector<std::string> sc_DispatchedTypes();

}  // namespace qshell
