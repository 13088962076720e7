#include "command.h"

#include "core/json_reader.h"

#include <QGuiApplication>
#include <cstdlib>

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace omrdev {

std::map<std::string, Command>& commands() {
  static std::map<std::string, Command> table;
  return table;
}

Registration::Registration(const std::string& name, std::string mainUsage, Handler run) {
  commands()[name] = Command{std::move(mainUsage), std::move(run)};
}

namespace {
// The application of the running command, held by main(): it ends when main() returns,
// while Qt's per-thread storage it tears down (the font cache) still stands. A static
// application would be destroyed after that storage, and the process would crash on its
// way out after its work was done.
std::optional<QGuiApplication>* commandApp = nullptr;
} // namespace

void ensureGuiApp() {
  if (QCoreApplication::instance()) return;
  if (commandApp == nullptr) throw std::logic_error("ensureGuiApp: no command is running");
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "omrdev";
  static char* argv[] = {name, nullptr};
  commandApp->emplace(argc, argv);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

nlohmann::ordered_json readJsonFile(const std::string& path) {
  const std::string text = readFile(path);
  try {
    return veskar::readJson(text);
  } catch (const veskar::JsonReadError& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

} // namespace omrdev

namespace {

int mainUsage() {
  std::cerr << "usage: omrdev <command> [args...]\n";
  for (const auto& [name, cmd] : omrdev::commands())
    std::cerr << "  " << name << " " << cmd.usage << "\n";
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) return mainUsage();
  std::optional<QGuiApplication> app; // made by the commands that paint (ensureGuiApp)
  omrdev::commandApp = &app;
  const auto it = omrdev::commands().find(argv[1]);
  if (it == omrdev::commands().end()) return mainUsage();
  try {
    return it->second.run(omrdev::Args(argv + 2, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "omrdev " << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
}
