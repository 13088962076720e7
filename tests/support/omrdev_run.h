#pragma once

// Runs the developer tool as a second program (tests whose target defines VESKAR_OMRDEV).

#include "support/temp_folder.h"

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace veskar::testing {

struct ToolRun {
  int code = -1;
  std::string out, err;
};

inline std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

#ifdef VESKAR_OMRDEV
// omrdev with the words, each quoted for the shell; stdout and stderr kept apart.
// `shellPrefix` runs first in the same shell (such as "ulimit -v 524288;").
inline ToolRun runOmrdev(const std::vector<std::string>& words, const std::string& shellPrefix = "") {
  TempFolder scratch("veskar-omrdev");
  const auto errFile = scratch / "stderr";
  std::string command = shellPrefix + " exec " + shellQuoted(VESKAR_OMRDEV);
  for (const std::string& w : words)
    command += " " + shellQuoted(w);
  command += " 2>" + shellQuoted(errFile.string());
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buf;
  while (size_t n = std::fread(buf.data(), 1, buf.size(), pipe))
    run.out.append(buf.data(), n);
  const int status = ::pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = readText(errFile);
  return run;
}
#endif

} // namespace veskar::testing
