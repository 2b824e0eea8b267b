// quenlor-demo-setup <run-folder> <seed-folder>
//
// Builds the demo's Common and HQ databases and the databases of branches 001
// and 002 from schema/ in the run folder, fills them from the seed files and
// writes the configuration file.
// The databases use the server's text collation, which the sqlite3 tool does
// not know, so they are built through the server's own driver.
//
// Seed files are applied in name order; the name's first word says the
// database: "common-*.sql", "hq-*.sql", "branch-*.sql" (branch001.db),
// "branch002-*.sql" (branch002.db), "hqvpn-*.sql" and "brvpn-*.sql" (the HQ
// and branch serial-PIN databases). Placeholders:
// ${TODAY} ${NOW} (local date and time), ${DAY} (today's day of the month), ${PREV_AP} ${PREV_FROM} ${PREV_TO},
// ${CUR_AP} ${CUR_FROM} ${CUR_TO}, ${NEXT_AP} ${NEXT_FROM} ${NEXT_TO} (the
// accounting periods of last, this and next month; AP numbers are yyyymm),
// ${SHOP_URL} (the demo shop's address from QUENLOR_DEMO_SHOP_URL, else an
// address on this machine where no shop answers, so a fetch fails at once).
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

#include "db/ConnectString.h"
#include "db/DbConnection.h"
#include "db/SqliteDriver.h"
#include "platform/Clock.h"

namespace fs = std::filesystem;

namespace {

struct Month {
  int year, month;
  Month Plus(int n) const {
    int m = year * 12 + (month - 1) + n;
    return {m / 12, m % 12 + 1};
  }
  std::string Ap() const { return std::to_string(year * 100 + month); }
  std::string From() const { return Date(1); }
  std::string To() const {
    const Month next = Plus(1);
    return qplat::AddDays(next.Date(1), -1);
  }
  std::string Date(int day) const {
    char b[48];
    std::snprintf(b, sizeof b, "%04d/%02d/%02d", year, month, day);
    return b;
  }
};

std::map<std::string, std::string> Placeholders() {
  const auto now = qplat::Clock::Instance().Now();
  const Month cur{now.year, now.month};
  std::map<std::string, std::string> p = {
      {"TODAY", now.DateText()}, {"NOW", now.TimeText()}, {"DAY", std::to_string(now.day)}};
  const std::pair<const char*, Month> months[] = {{"PREV", cur.Plus(-1)}, {"CUR", cur}, {"NEXT", cur.Plus(1)}};
  for (const auto& [name, m] : months) {
    p[std::string(name) + "_AP"] = m.Ap();
    p[std::string(name) + "_FROM"] = m.From();
    p[std::string(name) + "_TO"] = m.To();
  }
  const char* shop = std::getenv("QUENLOR_DEMO_SHOP_URL");
  p["SHOP_URL"] = shop && *shop ? shop : "http://127.0.0.1:9/";
  return p;
}

// Whole-line comments go: the batch splitter reads an apostrophe in a comment
// as the start of a text.
std::string Prepare(const std::string& text, const std::map<std::string, std::string>& values) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) {
    const auto first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line.compare(first, 2, "--") == 0) continue;
    out += line + "\n";
  }
  for (const auto& [key, value] : values) {
    const std::string tag = "${" + key + "}";
    for (size_t pos; (pos = out.find(tag)) != std::string::npos;) out.replace(pos, tag.size(), value);
  }
  if (const auto pos = out.find("${"); pos != std::string::npos)
    throw std::runtime_error("unknown placeholder near: " + out.substr(pos, 30));
  return out;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quenlor-demo-setup <run-folder> <seed-folder>\n";
    return 2;
  }
  const fs::path run = fs::absolute(argv[1]);
  const fs::path seeds = argv[2];
  try {
    fs::create_directories(run);
    const std::map<std::string, std::pair<std::string, std::string>> databases = {
        {"common", {"common.db", "common.sql"}},
        {"hq", {"hq.db", "quenlor.sql"}},
        {"branch", {"branch001.db", "quenlor.sql"}},
        {"branch002", {"branch002.db", "quenlor.sql"}},
        {"hqvpn", {"hqvpn.db", "vpn.sql"}},
        {"brvpn", {"brvpn.db", "vpn.sql"}},
    };
    for (const auto& [kind, db] : databases) {
      const fs::path file = run / db.first;
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
      qdb::SqliteDriver::CreateDatabase(file.string(), qdb::SchemaText(db.second));
    }

    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(seeds))
      if (e.path().extension() == ".sql") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    const auto values = Placeholders();
    for (const auto& f : files) {
      const std::string name = f.filename().string();
      const std::string kind = name.substr(0, name.find('-'));
      const auto db = databases.find(kind);
      if (db == databases.end())
        throw std::runtime_error(name + ": the name must start with common-, hq-, branch-, hqvpn- or brvpn-");
      qdb::DbConnection conn("demo");
      conn.SetConnectString("Database=" + qdb::ConnectValue((run / db->second.first).string()) + ";", "SQLITE");
      conn.Connect();
      try {
        conn.ExecuteBatch(Prepare(ReadAll(f), values));
      } catch (const std::exception& e) {
        throw std::runtime_error(name + ": " + e.what());
      }
      std::cout << "  seeded " << db->second.first << " from " << name << "\n";
    }

    // The file holds a password: readable by its owner only.
    const fs::path cnf = run / "MSHelp16.cnf";
    {
      std::ofstream out(cnf, std::ios::trunc);
      out << "; QUENLOR Head Office Server: how to reach the Common database.\n"
             "; Provider SQLITE: DBName is a file path, relative to this folder.\n"
             "[Common]\n"
             "Host=localhost\n"
             "User=quenlor\n"
             "Pswd=demo-common-pw\n"
             "DBName=common.db\n"
             "Provider=SQLITE\n"
             "\n"
             "; The serial-PIN databases of HQ and of the branches.\n"
             "[HQVPN]\n"
             "DBName=hqvpn.db\n"
             "Provider=SQLITE\n"
             "[BrVPN]\n"
             "DBName=brvpn.db\n"
             "Provider=SQLITE\n";
    }
    chmod(cnf.c_str(), S_IRUSR | S_IWUSR);
    std::cout << "  wrote " << cnf.string() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "quenlor-demo-setup: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
