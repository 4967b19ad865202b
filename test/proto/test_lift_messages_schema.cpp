// Copyright 2026 lift_control authors
#include <gtest/gtest.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <algorithm>

#include <string>
#include <vector>

#include "robot/lift_system.pb.h"

namespace {

using google::protobuf::DescriptorPool;
using google::protobuf::FileDescriptor;

// The expected shape of one .proto file, with imports, messages and enums listed in the order the
// descriptor indexes them.
struct FileShape {
  const char* file;
  const char* package;
  std::vector<std::string> imports;
  std::vector<std::string> messages;
  std::vector<std::string> enums;
};

// The function-local static builds the table once, on first call.
const std::vector<FileShape>& ExpectedFiles() {
  static const std::vector<FileShape> files = {
      {"robot/pose.proto", "pose", {}, {"Pose", "Poses"}, {}},
      {"robot/inner_task_center.proto",
       "task_center",
       {},
       {"InnerPoint", "InnerNavigationPoint", "ElevatorPointSet"},
       {"EnumInnerStationType"}},
      {"robot/lift_system.proto",
       "lift_system",
       {"robot/inner_task_center.proto", "robot/pose.proto"},
       {"LiftSystemConfig", "WanglongConfig", "GetLiftInfoReq", "GetLiftInfoResp", "OrderLiftReq",
        "OrderLiftResp", "GetLiftStatusReq", "GetLiftStatusResp", "OperateDoorReq",
        "OperateDoorResp", "EndLiftTaskReq", "EndLiftTaskResp", "GetLiftSystemIdResp",
        "GetLiftDeviceStatusReq", "GetLiftDeviceStatusResp", "GetEntranceGuardInfoReq",
        "GetEntranceGuardInfoResp", "OperateEntranceGuardReq", "OperateEntranceGuardResp",
        "MapSwitchPoses", "QueryMapSwitchingModeReq", "QueryMapSwitchingModeResp"},
       {"StatusCode", "LiftStatus", "LiftControlCmd", "LiftSystemId", "LiftDoorStatus",
        "MapSwitchingMode"}},
  };
  return files;
}

// Runs before any message is built: the files must already be in the pool because
// their generated code registered them when the library loaded.
TEST(LiftMessagesSchema, FilesAreRegisteredWithTheirShape) {
  // The generated pool holds every file whose generated code is linked in, so no message needs to
  // be built first.
  const DescriptorPool* pool = DescriptorPool::generated_pool();
  for (const FileShape& want : ExpectedFiles()) {
    SCOPED_TRACE(want.file);
    const FileDescriptor* file = pool->FindFileByName(want.file);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->package(), want.package);
    EXPECT_EQ(file->syntax(), FileDescriptor::SYNTAX_PROTO3);
    // ASSERT on each count keeps the index loops below within range when a count differs.
    ASSERT_EQ(file->dependency_count(), static_cast<int>(want.imports.size()));
    for (int i = 0; i < file->dependency_count(); ++i) {
      EXPECT_EQ(file->dependency(i)->name(), want.imports[i]);
    }
    ASSERT_EQ(file->message_type_count(), static_cast<int>(want.messages.size()));
    for (int i = 0; i < file->message_type_count(); ++i) {
      EXPECT_EQ(file->message_type(i)->name(), want.messages[i]);
    }
    ASSERT_EQ(file->enum_type_count(), static_cast<int>(want.enums.size()));
    for (int i = 0; i < file->enum_type_count(); ++i) {
      EXPECT_EQ(file->enum_type(i)->name(), want.enums[i]);
    }
    EXPECT_EQ(file->service_count(), 0);
    EXPECT_EQ(file->extension_count(), 0);
    EXPECT_EQ(file->options().go_package(), "vantorel/protocol/robot");
  }
}

// One enum's generated IsValid function and the exact numbers it must accept.
struct EnumRange {
  const char* name;
  bool (*is_valid)(int);
  std::vector<int> numbers;
};

TEST(LiftMessagesSchema, EnumValidityHoldsExactlyForListedNumbers) {
  const std::vector<EnumRange> enums = {
      {"StatusCode", lift_system::StatusCode_IsValid, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"LiftStatus", lift_system::LiftStatus_IsValid, {0, 1, 2, 3}},
      {"LiftControlCmd",
       lift_system::LiftControlCmd_IsValid,
       {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 100, 10000, 10001, 20000, 20001}},
      {"LiftSystemId", lift_system::LiftSystemId_IsValid, {0, 1}},
      {"LiftDoorStatus", lift_system::LiftDoorStatus_IsValid, {0, 1, 2, 3, 4, 5}},
      {"MapSwitchingMode", lift_system::MapSwitchingMode_IsValid, {0, 1, 2}},
      {"EnumInnerStationType", task_center::EnumInnerStationType_IsValid, {0, 1, 2, 3}},
  };
  for (const EnumRange& e : enums) {
    // The scan runs from -3 to 20003, so it covers negatives, the gaps between listed values (e.g.
    // 7 to 9 or 13 to 99 for LiftControlCmd) and numbers past the largest listed value, 20001.
    for (int n = -3; n <= 20003; ++n) {
      bool listed = std::find(e.numbers.begin(), e.numbers.end(), n) != e.numbers.end();
      // ASSERT stops at the first mismatch, so one wrong enum does not produce thousands of
      // failures.
      ASSERT_EQ(e.is_valid(n), listed) << e.name << " " << n;
    }
  }
}

// The names are checked exactly as spelled, so renaming them would break this test; fields 0 and 1
// are Pose's first two fields in declaration order.
TEST(LiftMessagesSchema, OddSpellingsAreKept) {
  EXPECT_EQ(lift_system::StatusCode_Name(lift_system::LACK_FLOOR_INFOMATION),
            "LACK_FLOOR_INFOMATION");
  EXPECT_EQ(lift_system::WanglongConfig::descriptor()->full_name(), "lift_system.WanglongConfig");
  EXPECT_EQ(pose::Pose::descriptor()->field(0)->name(), "X");
  EXPECT_EQ(pose::Pose::descriptor()->field(1)->name(), "Y");
}

}  // namespace
