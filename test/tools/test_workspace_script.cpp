// Copyright 2026 lift_control authors
// tools/workspace_test.sh and the folder it is given: it uses only a new or empty folder, or
// one it made itself, and refuses any other before changing anything.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace {

namespace fs = std::filesystem;
using lift_control::test::ChildProcess;

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A robot's workspace holding a copy of this project as src/lift_control (a git checkout with
// a change not yet committed) beside another package. Its install step does nothing, so the
// script gets no further than finding no vantorel_protocol, which the cases arrange.
class WorkspaceScript : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/lift_control_workspace_script_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    scratch_ = folder;
    project_ = scratch_ / "ws/src/lift_control";
    fs::create_directories(project_ / "tools");
    fs::copy_file(LIFT_CONTROL_WORKSPACE_SCRIPT, project_ / "tools/workspace_test.sh");
    WriteFile(project_ / "tools/install_deps.sh", "exit 0\n");
    fs::permissions(project_ / "tools/install_deps.sh", fs::perms::owner_exec,
                    fs::perm_options::add);
    WriteFile(project_ / ".git/HEAD", "ref: refs/heads/main\n");
    WriteFile(project_ / "uncommitted.txt", "work in progress\n");
    WriteFile(scratch_ / "ws/src/other_package/package.xml", "<package/>\n");
    WriteFile(scratch_ / "foreign/notes.txt", "someone's\n");
    // No ROS 2 environment to find vantorel_protocol in, and no source of it either.
    setenv("AMENT_PREFIX_PATH", (scratch_ / "no_ros").c_str(), 1);
    setenv("VANTOREL_PROTOCOL_SRC", (scratch_ / "no_protocol").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(scratch_); }

  // Runs the script from the project's folder on the workspace folder given; its exit status
  // and what it wrote.
  int Run(const std::string& folder, std::string* output) {
    ChildProcess script("/bin/bash", {"tools/workspace_test.sh", folder}, project_.string());
    const int status = script.Wait(std::chrono::seconds(60));
    *output = script.Errors() + script.Output();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path scratch_;
  fs::path project_;
};

struct FolderCase {
  const char* name;
  const char* folder;                // under the scratch folder, as are the paths below
  const char* planted;               // a file made before the run, or nullptr
  const char* says;                  // what the script's last line holds
  std::vector<const char*> present;  // under the scratch folder, afterwards
  std::vector<const char*> absent;
};

TEST_F(WorkspaceScript, UsesOnlyAFolderItMayEmpty) {
  const std::vector<const char*> kept = {"ws/src/lift_control/.git/HEAD",
                                         "ws/src/lift_control/uncommitted.txt",
                                         "ws/src/other_package/package.xml", "foreign/notes.txt"};
  const FolderCase cases[] = {
      {"the workspace holding the project", "ws", nullptr, "holds this project", {}, {"ws/build"}},
      {"a folder inside the project",
       "ws/src/lift_control/ws",
       nullptr,
       "lies inside this project",
       {},
       {"ws/src/lift_control/ws"}},
      {"a foreign folder", "foreign", nullptr, "is not empty", {}, {"foreign/src"}},
      {"a new folder",
       "new",
       nullptr,
       "vantorel_protocol is neither",
       {"new/.lift_control_workspace_test", "new/src/lift_control/uncommitted.txt"},
       {"new/src/lift_control/.git"}},
      // The same folder again: this time one it made.
      {"a folder it made",
       "new",
       "new/build/stale",
       "vantorel_protocol is neither",
       {"new/src/lift_control/tools/workspace_test.sh"},
       {"new/build/stale"}},
  };
  for (const FolderCase& c : cases) {
    if (c.planted != nullptr) WriteFile(scratch_ / c.planted, "left over\n");
    std::string output;
    EXPECT_EQ(Run((scratch_ / c.folder).string(), &output), 1) << c.name << "\n" << output;
    EXPECT_NE(output.find(c.says), std::string::npos) << c.name << "\n" << output;
    for (const char* path : kept)
      EXPECT_TRUE(fs::exists(scratch_ / path)) << c.name << ": " << path;
    for (const char* path : c.present) {
      EXPECT_TRUE(fs::exists(scratch_ / path)) << c.name << ": " << path;
    }
    for (const char* path : c.absent) {
      EXPECT_FALSE(fs::exists(scratch_ / path)) << c.name << ": " << path;
    }
  }
}

}  // namespace
