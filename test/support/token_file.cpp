// Copyright 2026 lift_control authors
#include "support/token_file.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "lift_control/lift_system/wanglong_lift_system.hpp"

namespace lift_control::test {

ScopedWorkDir::ScopedWorkDir() {
  // If the current folder cannot be read, previous_ stays empty and the destructor does not change
  // back.
  char previous[PATH_MAX];
  if (::getcwd(previous, sizeof(previous)) != nullptr) previous_ = previous;
  // mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the path of the created
  // folder.
  std::string pattern =
      (std::filesystem::temp_directory_path() / "lift_control_cloud_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) {
    ADD_FAILURE() << "cannot enter a fresh temporary folder";
    return;
  }
  // On failure path_ stays empty and the destructor removes nothing.
  path_ = pattern;
}

ScopedWorkDir::~ScopedWorkDir() {
  // Changing back first keeps the process out of the folder being deleted; errors from remove_all
  // are ignored.
  if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) ADD_FAILURE() << "chdir back";
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScopedWorkDir::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted because directory iteration order is unspecified.
  std::sort(names.begin(), names.end());
  return names;
}

void WriteTokenFile(const std::string& bytes) {
  // trunc replaces any earlier content and binary keeps the bytes exact; the ASSERT ends only this
  // function, not the calling test.
  std::ofstream file(kWangLongConfigFile, std::ios::binary | std::ios::trunc);
  file << bytes;
  ASSERT_TRUE(file.good());
}

std::string ReadTokenFile() {
  std::ifstream file(kWangLongConfigFile, std::ios::binary);
  // A missing file reads as an empty string, the same as an empty file; TokenFileExists tells them
  // apart.
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool TokenFileExists() { return std::filesystem::exists(kWangLongConfigFile); }

}  // namespace lift_control::test
