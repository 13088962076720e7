// The program's start in a process of its own: what the application receives from the
// command line, when the main window becomes visible, and how the process ends.
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
using veskar::testing::TempFolder;

struct Ended {
  int code = -1; // -1 when the process did not exit by itself
  std::string out;
  std::string err;
  Json report() const {
    const auto line = out.find('\n');
    return line == std::string::npos ? Json() : Json::parse(out.substr(0, line));
  }
};

// Runs the probe with exactly `argv` (the program path included, or nothing at all),
// in `folder`, with its own HOME; waits until it ends.
Ended runProbe(const std::vector<std::string>& argv, const std::string& folder, bool failWindow = false) {
  const TempFolder home;
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    // The screen of an office desktop (1920 x 1080), larger than the window: the window
    // opens at its own size.
    std::vector<std::string> env = {"HOME=" + home.path().string(),
                                    "QT_QPA_PLATFORM=offscreen:configfile=" DESKTOP_SCREEN,
                                    "XDG_RUNTIME_DIR=" + home.path().string()};
    for (const char* name : {"PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char* value = ::getenv(name)) env.push_back(std::string(name) + "=" + value);
    if (failWindow) env.push_back("PROBE_FAIL_WINDOW=1");
    std::vector<char*> args, envp;
    for (const auto& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env)
      envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    ::execve(HOST_PROBE, args.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  Ended ended;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0 && ::poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? ended.out : ended.err).append(buf, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ended.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ended;
}

std::vector<std::string> arguments(const Json& report) {
  return report.value("arguments", std::vector<std::string>{"<no report>"});
}

} // namespace

TEST(HostStart, ArgumentsReachTheApplicationAsUtf8TextsWithoutTheProgramPath) {
  const TempFolder here;
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    std::vector<std::string> received;
  };
  const Case cases[] = {
      {"two", {HOST_PROBE, "a", "\u0628"}, {"a", "\u0628"}},
      {"none", {HOST_PROBE}, {}},
      {"an invalid byte sequence", {HOST_PROBE, "\xff\xfe", "b"}, {"", "b"}},
      {"options of the toolkit are not taken",
       {HOST_PROBE, "-reverse", "-style", "x"},
       {"-reverse", "-style", "x"}},
      {"an empty command line", {}, {}},
  };
  for (const auto& c : cases) {
    const Ended ended = runProbe(c.argv, here.path().string());
    EXPECT_EQ(ended.code, 0) << c.name << "\n" << ended.err;
    EXPECT_EQ(arguments(ended.report()), c.received) << c.name;
  }
}

TEST(HostStart, TheWindowIsShownOnlyOnceItsFirstPageIsBuiltAndClosingItEndsWithZero) {
  const TempFolder elsewhere; // not the folder of the program
  const Ended ended = runProbe({HOST_PROBE}, elsewhere.path().string());
  ASSERT_EQ(ended.code, 0) << ended.err;
  const Json report = ended.report();
  EXPECT_EQ(report["workingFolder"], elsewhere.path().string());
  const Json& steps = report["steps"];
  ASSERT_EQ(steps.size(), 3u) << steps.dump();
  EXPECT_EQ(steps[0]["step"], "firstPage");
  EXPECT_EQ(steps[0]["visible"], false);
  // Made hidden at the program's first rectangle...
  EXPECT_EQ(steps[1]["step"], "windowMade");
  EXPECT_EQ(steps[1]["visible"], false);
  EXPECT_EQ(steps[1]["x"], 10);
  EXPECT_EQ(steps[1]["y"], 10);
  EXPECT_EQ(steps[1]["width"], 1280);
  EXPECT_EQ(steps[1]["height"], 720);
  // ...then set up by the application's start and shown.
  EXPECT_EQ(steps[2]["step"], "running");
  EXPECT_EQ(steps[2]["visible"], true);
  EXPECT_EQ(steps[2]["width"], 1200);
  EXPECT_EQ(steps[2]["height"], 800);
}

TEST(HostStart, AMainWindowThatCannotBeMadeEndsWithOneAndALine) {
  const TempFolder here;
  const Ended ended = runProbe({HOST_PROBE}, here.path().string(), true);
  EXPECT_EQ(ended.code, 1);
  EXPECT_NE(ended.err.find("Failed to create view controller.\n"), std::string::npos) << ended.err;
  EXPECT_EQ(ended.out.find("\"running\""), std::string::npos) << ended.out; // never shown
}
