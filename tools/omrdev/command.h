#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace omrdev {

// A subcommand gets the words after its name; it prints JSON (or the asked-for text)
// on stdout, errors on stderr, and returns the exit code.
using Args = std::vector<std::string>;
using Handler = std::function<int(const Args&)>;

struct Command {
  std::string usage;
  Handler run;
};

std::map<std::string, Command>& commands();

// Each subcommand file registers itself with one static Registration.
struct Registration {
  Registration(const std::string& name, std::string usage, Handler run);
};

// Makes the process's QGuiApplication (offscreen unless a platform is set) for
// subcommands that paint, render PDFs or need an event loop. Idempotent.
void ensureGuiApp();

// Reads a whole file as bytes; throws std::runtime_error naming the path.
std::string readFile(const std::string& path);

// Reads a whole file as JSON through the program's bounded reader; throws naming the path.
nlohmann::ordered_json readJsonFile(const std::string& path);

} // namespace omrdev
