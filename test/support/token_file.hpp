// Copyright 2026 lift_control authors
// The cloud client's token file, which lives in the working directory: a private working
// folder for each test, and the file's bytes as the test writes and reads them.
#ifndef LIFT_CONTROL_TEST_SUPPORT_TOKEN_FILE_HPP_
#define LIFT_CONTROL_TEST_SUPPORT_TOKEN_FILE_HPP_

#include <string>
#include <vector>

namespace lift_control::test {

// ctest runs the test programs in parallel from one folder, and the token file lives in the
// working directory: each test works in a folder of its own, removed afterwards.
class ScopedWorkDir {
 public:
  ScopedWorkDir();
  ~ScopedWorkDir();
  ScopedWorkDir(const ScopedWorkDir&) = delete;
  ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

  const std::string& path() const { return path_; }
  // Names of the files in the folder, sorted.
  std::vector<std::string> Files() const;

 private:
  std::string previous_;
  std::string path_;
};

// The token file in the working directory.
void WriteTokenFile(const std::string& bytes);
std::string ReadTokenFile();
bool TokenFileExists();

}  // namespace lift_control::test

#endif  // LIFT_CONTROL_TEST_SUPPORT_TOKEN_FILE_HPP_
