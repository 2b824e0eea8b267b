// quenlor-demo-shop <answers-folder> <port-file>
//
// A stand-in for the online shop's REST interface in the demo: plain HTTP on
// 127.0.0.1, on a free port that it writes to <port-file> once it listens.
// A GET of wp-json/wc/v3/<resource> is answered with the file
// <answers-folder>/<resource>.json; a list asked for by "sku" or "email" with
// <answers-folder>/<resource>/<sku|email>=<value>.json. Anything else is a
// 404 in the shop's error form. Runs until SIGINT or SIGTERM.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include <httplib.h>
#include <pthread.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kJsonType = "application/json; charset=UTF-8";
constexpr const char* kNotFound =
    R"({"code":"rest_no_route","message":"No route was found matching the URL and request method.","data":{"status":404}})";

// A name may only use these characters and may not start with a dot, so no
// request reaches a file outside the answers folder.
bool SafeName(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == '@' || c == '+' ||
          c == '='))
      return false;
  return true;
}

// The answer file of a request, or an empty path when there is none.
fs::path AnswerFile(const fs::path& root, const httplib::Request& req, const std::string& resource) {
  fs::path file = root;
  std::string segment;
  std::istringstream parts(resource);
  while (std::getline(parts, segment, '/')) {
    if (!SafeName(segment)) return {};
    file /= segment;
  }
  for (const char* param : {"sku", "email"}) {
    if (req.has_param(param)) {
      const std::string name = std::string(param) + "=" + req.get_param_value(param);
      if (!SafeName(name)) return {};
      return file / (name + ".json");
    }
  }
  file += ".json";
  return file;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quenlor-demo-shop <answers-folder> <port-file>\n";
    return 2;
  }
  const fs::path root = fs::absolute(argv[1]);
  const fs::path portFile = argv[2];

  // The signals are taken by a thread of their own, which stops the server.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  httplib::Server server;
  server.Get(R"(/wp-json/wc/v3/(.+))", [&root](const httplib::Request& req, httplib::Response& res) {
    const fs::path file = AnswerFile(root, req, req.matches[1]);
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(file, ec)) {
      res.status = 404;
      res.set_content(kNotFound, kJsonType);
    } else {
      res.status = 200;
      res.set_content(ReadAll(file), kJsonType);
    }
    std::cout << req.method << " " << req.path << " " << res.status << std::endl;
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::cerr << "the demo shop could not bind to 127.0.0.1\n";
    return 1;
  }
  {
    const fs::path partial = portFile.string() + ".partial";
    std::ofstream(partial) << port << "\n";
    fs::rename(partial, portFile);
  }
  std::cout << "Demo shop on http://127.0.0.1:" << port << "/ answering from " << root << std::endl;

  std::atomic<bool> signalled{false};
  std::thread stopper([&server, &signals, &signalled] {
    int received = 0;
    sigwait(&signals, &received);
    signalled = true;
    server.stop();
  });
  const bool listened = server.listen_after_bind();
  // A listen that ended without a signal leaves the stopper waiting: wake it.
  if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  return listened || signalled ? 0 : 1;
}
