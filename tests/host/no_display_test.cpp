// The real program, started where no display can be opened.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// An empty home folder, removed afterwards.
class TempHome {
 public:
  TempHome() {
    std::string pattern = (fs::temp_directory_path() / "vendrilo-home-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;
  ~TempHome() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  [[nodiscard]] const fs::path& path() const { return path_; }
  [[nodiscard]] std::string operator/(const char* name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

std::string readText(const std::string& file) {
  std::string text;
  if (FILE* in = std::fopen(file.c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
    std::fclose(in);
  }
  return text;
}

struct Finished {
  int status = -1;
  std::string errors;
};

// Runs the program with the environment of this test less every display variable, and
// with its own empty home.
Finished runWithoutDisplay(const TempHome& home) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string variable = *entry;
    if (variable.starts_with("DISPLAY=") || variable.starts_with("WAYLAND_DISPLAY=") ||
        variable.starts_with("HOME=") || variable.starts_with("XDG_")) {
      continue;
    }
    variables.push_back(variable);
  }
  variables.push_back("HOME=" + home.path().string());
  variables.push_back("XDG_DATA_HOME=" + home / "data");
  variables.push_back("XDG_CACHE_HOME=" + home / "cache");
  variables.push_back("XDG_RUNTIME_DIR=" + home / "run");
  std::vector<char*> envp;
  for (auto& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  const std::string errorsFile = home / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string program = VENDRILO_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  Finished finished;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  finished.errors = readText(errorsFile);
  return finished;
}

TEST(Program, WithoutADisplayEndsWith101BeforeTheWebEngineStarts) {
  TempHome home;
  const Finished finished = runWithoutDisplay(home);
  EXPECT_EQ(finished.status, 101);
  EXPECT_EQ(finished.errors,
            "vendrilo-serwis: cannot run the application: cannot open the display\n");
  // No engine process ever ran: it would have made the program's data and cache folders.
  EXPECT_FALSE(fs::exists(home.path() / "data" / "plselvork.vendrilo"));
  EXPECT_FALSE(fs::exists(home.path() / "cache" / "plselvork.vendrilo"));
}

}  // namespace
