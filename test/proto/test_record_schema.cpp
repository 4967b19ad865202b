// Copyright 2026 lift_control authors
// Registration and declared shape of the map and point-of-interest record schemas, read
// back from the generated descriptor pool.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "robot/inner_task_center.pb.h"
#include "robot/task_center.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::ServiceDescriptor;

// All lookups go through the pool filled by the generated code linked into this test binary, so a
// file counts as present only if its generated code is linked in.
const DescriptorPool& Pool() { return *DescriptorPool::generated_pool(); }

// A missing file is reported as a non-fatal failure and the function returns nullptr, so each
// caller still has to stop before using the result.
const FileDescriptor* File(const std::string& name) {
  const FileDescriptor* file = Pool().FindFileByName(name);
  EXPECT_NE(file, nullptr) << name;
  return file;
}

// Runs before any message is built: every file must already be in the pool because its
// generated code registered it when the library loaded.
TEST(RecordSchema, AllSchemaFilesAreRegisteredAtStartUp) {
  // The list covers the lift and record schema files and the option and annotation files they
  // import. A name absent from the pool fails on its own without stopping the loop.
  const char* const files[] = {
      "robot/pose.proto",
      "robot/inner_task_center.proto",
      "robot/lift_system.proto",
      "robot/task_center.proto",
      "utils/uuid.proto",
      "cloud/map_types.proto",
      "cloud/operate_poi.proto",
      "atlas/query/v1/collection_operators.proto",
      "options/gorm.proto",
      "protoc-gen-openapiv2/options/openapiv2.proto",
      "protoc-gen-openapiv2/options/annotations.proto",
      "google/api/http.proto",
      "google/api/annotations.proto",
  };
  for (const char* name : files) {
    EXPECT_NE(Pool().FindFileByName(name), nullptr) << name;
  }
}

// Type names are given relative to the file's package when they belong to it.
std::string TypeName(const std::string& full_name, const std::string& package) {
  // The trailing dot stops a package from matching a longer one that merely starts with the same
  // text. For example, with package infoblox.api the name infoblox.api.SortCriteria.Order becomes
  // SortCriteria.Order, while pose.Pose seen from package task_center stays whole.
  const std::string prefix = package + ".";
  return full_name.compare(0, prefix.size(), prefix) == 0 ? full_name.substr(prefix.size())
                                                          : full_name;
}

// Relative names are taken against the package of the file that declares the field, so a type from
// another package keeps its prefix, as in pose.Pose. Scalar fields give the lowercase kind name,
// such as int32 or bytes.
std::string TypeName(const FieldDescriptor* field) {
  const std::string& package = field->file()->package();
  if (field->message_type()) return TypeName(field->message_type()->full_name(), package);
  if (field->enum_type()) return TypeName(field->enum_type()->full_name(), package);
  return field->type_name();
}

// "[oneof: ][repeated ]type name = number; ..." in declaration order, maps as map<k, v>.
std::string FieldsOf(const Descriptor* message) {
  std::string out;
  for (int i = 0; i < message->field_count(); ++i) {
    const FieldDescriptor* field = message->field(i);
    EXPECT_FALSE(field->has_json_name()) << field->full_name();
    if (i > 0) out += "; ";
    // real_containing_oneof skips the synthetic oneof that proto3 optional fields get, so only
    // declared oneofs add a prefix such as root: in Filtering.
    if (field->real_containing_oneof()) out += field->real_containing_oneof()->name() + ": ";
    // A map field is also repeated, so it is handled first; otherwise it would print as repeated
    // followed by its entry type instead of map<string, Field>.
    if (field->is_map()) {
      const Descriptor* entry = field->message_type();
      out += "map<" + TypeName(entry->map_key()) + ", " + TypeName(entry->map_value()) + ">";
    } else {
      out += (field->is_repeated() ? "repeated " : "") + TypeName(field);
    }
    out += " " + field->name() + " = " + std::to_string(field->number());
  }
  return out;
}

// Values appear in declaration order with their numbers, so gaps such as the jump from 7 to 200 in
// EnumFsmSubStatus show up in the text.
std::string ValuesOf(const EnumDescriptor* e) {
  std::string out;
  for (int i = 0; i < e->value_count(); ++i) {
    if (i > 0) out += "; ";
    out += e->value(i)->name() + " = " + std::to_string(e->value(i)->number());
  }
  return out;
}

// Input and output names are made relative to the service's own package, so a type from elsewhere
// keeps its full name, as google.protobuf.Empty does for DeletePoi. Streaming sides get a stream
// prefix, and none of the expected methods has one.
std::string MethodsOf(const ServiceDescriptor* service) {
  const std::string& package = service->file()->package();
  std::string out;
  for (int i = 0; i < service->method_count(); ++i) {
    const auto* method = service->method(i);
    if (i > 0) out += "; ";
    out += method->name() + "(" + (method->client_streaming() ? "stream " : "") +
           TypeName(method->input_type()->full_name(), package) + ") returns (" +
           (method->server_streaming() ? "stream " : "") +
           TypeName(method->output_type()->full_name(), package) + ")";
  }
  return out;
}

// One expected message or enum: its name and the text that FieldsOf or ValuesOf must produce for
// it.
struct TypeShape {
  const char* name;  // relative to the package; nested enums as Message.Enum
  const char* shape;
};

// Everything expected of one schema file. Imports are compared in the file's own order and
// messages by position, so reordering a declaration changes the expected table.
struct FileShape {
  const char* file;
  const char* package;
  const char* go_package;
  std::vector<std::string> imports;
  std::vector<TypeShape> messages;  // top level, in declaration order
  std::vector<TypeShape> enums;     // top level in declaration order, then the nested ones
  const char* service;              // "Name: methods", or "" for none
};

// Built on the first call and reused afterwards. This table drives FilesHaveTheirDeclaredShape.
const std::vector<FileShape>& RecordFiles() {
  // Map entry types such as FieldSelection.FieldsEntry are not listed under messages; the test
  // only checks that every nested message is a map entry. Enum names with a dot are nested and are
  // looked up by full name, while the others are matched by position among the file's top-level
  // enums.
  static const std::vector<FileShape> files = {
      {"utils/uuid.proto",
       "utils",
       "vantorel/protocol/utils",
       {},
       {{"UUID", "bytes uuid = 1"}, {"UUIDs", "repeated UUID uuids = 1"}},
       {},
       ""},
      {"robot/task_center.proto",
       "task_center",
       "vantorel/protocol/robot",
       {"robot/pose.proto"},
       {{"Euler", "double phi = 1; double theta = 2; double psi = 3"},
        {"PoseRequest",
         "int32 map_id = 1; repeated double dims = 2; Euler euler = 3; string map_id_str = 4"},
        {"FsmStatus", "EnumFsmStatus status = 1; EnumFsmSubStatus sub_status = 2"},
        {"ActionPoint",
         "double angle = 1; double x = 2; double y = 3; double z = 4; double move_speed = 5; "
         "EnumWorkMode work_mode = 6; EnumMoveMode move_mode = 7; int32 edgeflg = 8"},
        {"ActionData", "int32 num_of_points = 1; repeated ActionPoint action_pts = 2"},
        {"ActionZone",
         "int32 map_id = 1; ActionData action_data = 2; repeated pose.Pose zone = 3; "
         "EnumCleanType sweep = 4; EnumCleanType vacuum = 5; EnumCleanType mop = 6; "
         "bool self_clean_in_clean_start = 7; bool dynamic_nav = 13; string name = 8; "
         "string rectangle_hash = 9; int32 disinfectant_mgL = 10; HAICLevelType HAIC_level = 11; "
         "string map_id_str = 12; int32 edgeflg = 14"},
        {"SubTaskStationDesc",
         "int32 clean_time_sec = 1; float disinfectant = 2; SupplyTag tag = 3"},
        {"SubTaskDesc",
         "string uuid = 1; SubTaskDescType type = 2; ActionZone action_zone = 3; "
         "SubTaskStationDesc station_desc = 4"},
        {"TaskDesc",
         "string id = 1; string name = 2; repeated ActionZone action_zone = 3; "
         "EnumTaskType task_type = 4; int32 cron_id = 5; repeated SubTaskDesc sub_task = 6"},
        {"TaskInfo",
         "string task_id = 1; EnumTaskStatus task_status = 2; int32 complete_rate = 3; "
         "int32 commit_time = 4; int32 active_time = 5; int32 complete_time = 6; "
         "string committer = 7; string task_desc = 8"},
        {"TaskListRequest", "int32 start_index = 1; int32 page_size = 2; bool need_history = 3"},
        {"TaskListResponse", "repeated TaskInfo task_list = 1; int32 total = 2; bool has_more = 3"},
        {"SlamWork", "int32 map_id = 1; string map_id_str = 2"},
        {"TaskIdInfo", "string task_id = 1; int32 map_id = 2; string map_id_str = 3"},
        {"DelMapRequest", "int32 map_id = 1; string map_id_str = 2"},
        {"LocationScore", "double score = 1; uint64 time_stamp = 2"},
        {"SetDefaultMap", "int32 map_id = 1; string map_id_str = 2"},
        {"RobotInfoLevelZero",
         "int32 power = 1; int32 clean_water_can = 2; int32 dirty_water_can = 3; "
         "int32 dust_box = 4; int32 mop_water_speed = 5; int32 in_charge = 6; int32 voltage = 7; "
         "int32 current = 8; int32 charge_circle = 9; bool emergency_stop = 10; "
         "bool bumper_trig = 11"},
        {"EmcRequest", "EnumEmcAction action = 1; EnumEmcModule module = 2"},
        {"SetMainSwitch", "bool open_switch = 1"},
        {"TakeElevatorInfo",
         "int32 origin_map = 1; int32 target_map = 2; string origin_map_str = 3; "
         "string target_map_str = 4"},
        {"SupplyTagMessage", "SupplyTag tag = 1"}},
       {{"EnumTaskStatus", "TASK_IDLE = 0; TASK_RUNNING = 1; TASK_PENDING = 2"},
        {"EnumFsmStatus",
         "FSM_IGNORE = 0; FSM_IDLE = 1; FSM_WORKING = 2; FSM_CHARGING = 3; FSM_REPAIR = 4; "
         "FSM_EMERGENCY = 5; FSM_PAUSE = 6; FSM_STATION = 7; FSM_LIFT = 8; FSM_DOCKING = 9"},
        {"EnumFsmSubStatus",
         "FSM_SUB_STATUS_IGNORE = 0; FSM_SUB_STATUS_TELE = 1; FSM_SUB_STATUS_SLAM = 2; "
         "FSM_SUB_STATUS_TEMP = 3; FSM_SUB_STATUS_CRON = 4; FSM_SUB_STATUS_CRUISE = 5; "
         "FSM_SUB_STATUS_PROCESSING = 6; FSM_SUB_STATUS_NAVIGATION = 7; "
         "FSM_SUB_STATUS_PRECHARGING = 200; FSM_SUB_STATUS_CHARGING = 201; "
         "FSM_SUB_STATUS_RETURNNING = 300; FSM_SUB_STATUS_SUPPLYING = 301; "
         "FSM_SUB_STATUS_SELFCLEANNING = 302; FSM_SUB_STATUS_IDLE = 303; "
         "FSM_GO_WAIT_POINT = 400; FSM_ORDER_LIFT = 401; FSM_WAIT_LIFT = 402; "
         "FSM_ENTRY_LIFT = 403; FSM_GOBACK_WAIT_POINT = 404; FSM_GO_TAKE_POINT = 405; "
         "FSM_WAIT_ARRIVE_TARGET_FLOOR = 406; FSM_OUT_LIFT = 407; FSM_WAIT_NEXT_ORDER = 408; "
         "FSM_TAKE_LIFT = 409; FSM_GO_WAIT_LIFT_POINT = 410; FSM_WAIT_LIFT_ASSIGN = 411; "
         "FSM_SUB_STATUS_GO_DOCKING_POINT = 500; FSM_SUB_STATUS_DOCKING_STOP = 501; "
         "FSM_SUB_REST_IN_WAIT_POINT = 502"},
        {"EnumWorkMode", "WORK_MODE_IDLE = 0; WORK_MODE_NORMAL_CLEAN = 1"},
        {"EnumMoveMode", "MOVE_MODE_IDLE = 0; MOVE_MODE_AUTO = 1"},
        {"EnumTaskType",
         "TASK_TYPE_CRON = 0; TASK_TYPE_TEMP = 1; TASK_TYPE_CRUISE = 2; "
         "TASK_TYPE_DEEP_CLEAN = 3; TASK_TYPE_PATROL_CLEANING = 20"},
        {"EnumCleanType",
         "CLEAN_TYPE_OFF = 0; CLEAN_TYPE_SOFT = 1; CLEAN_TYPE_STANDARD = 2; "
         "CLEAN_TYPE_STRONG = 3"},
        {"HAICLevelType",
         "HAICLevel_unknown = 0; HAICLevel_clean = 1; HAICLevel_semi_polluted = 2; "
         "HAICLevel_polluted = 3"},
        {"SubTaskDescType",
         "SubTaskDescTypeClean = 0; SubTaskDescTypeStation = 1; "
         "SubTaskDescTypeWaitStationPointRest = 2"},
        {"EnumEmcAction", "EMC_ACTION_IGNORE = 0; EMC_ACTION_OPEN = 1; EMC_ACTION_CLOSE = 2"},
        {"EnumEmcModule", "EMC_MODULE_IGNORE = 0; EMC_MODULE_ENGINE = 1; EMC_MODULE_CHARGING = 2"},
        {"SupplyTag",
         "SUPPLY_ALL = 0; SUPPLY_POWER_OUT = 1; DEEP_SELF_CLEAN_INSERT = 2; "
         "DEEP_SELF_CLEAN_FINAL = 3; SUPPLY_PURE_CHARGE = 4"}},
       ""},
      {"cloud/map_types.proto",
       "robot_api_server",
       "vantorel/protocol/cloud",
       {"robot/pose.proto", "robot/task_center.proto", "utils/uuid.proto"},
       {{"LiftPoint", "pose.Pose start_point = 1; pose.Pose end_point = 2"},
        {"PoseVector", "pose.Pose start_point = 1; pose.Pose end_point = 2"},
        {"Zone",
         "string id = 1; int32 map_id = 2; string type = 3; string name = 4; "
         "string desc_type = 5; pose.Pose start_point = 6; pose.Pose end_point = 7; "
         "repeated pose.Pose rectangle = 8; string map_id_str = 9; string lift_id = 10; "
         "LiftPoint wait_lift_point = 11; LiftPoint take_lift_point = 12; "
         "PoseVector guard_source_pose = 13; PoseVector guard_target_pose = 14"},
        {"EditLayout",
         "string id = 1; int32 order = 2; string type = 3; string desc_type = 4; "
         "pose.Pose start_point = 5; pose.Pose end_point = 6; repeated pose.Pose rectangle = 7; "
         "float radius = 8; repeated pose.Pose points = 9; utils.UUID uuid = 10; "
         "string name = 11"},
        {"Polygon",
         "int32 id = 1; repeated pose.Pose rectangle = 2; string rectangle_hash = 3; "
         "string name = 4; int32 disinfectant_mgL = 5; task_center.HAICLevelType HAIC_level = 6; "
         "string id_str = 7"},
        {"Segmentation", "repeated Polygon polygon = 1"},
        {"MapPGMData",
         "string map_data = 1; double resolution = 2; repeated Zone zones = 3; "
         "string building = 4; string name = 5; string floor = 6; "
         "repeated EditLayout edit_layouts = 7; double rotation = 8; "
         "Segmentation segmentation = 9"}},
       {},
       ""},
      {"atlas/query/v1/collection_operators.proto",
       "infoblox.api",
       "vantorel/protocol/atlas/query/v1;query",
       {"protoc-gen-openapiv2/options/annotations.proto"},
       {{"SortCriteria", "string tag = 1; SortCriteria.Order order = 2"},
        {"Sorting", "repeated SortCriteria criterias = 1"},
        {"FieldSelection", "map<string, Field> fields = 1"},
        {"Field", "string name = 1; map<string, Field> subs = 2"},
        {"Filtering",
         "root: LogicalOperator operator = 1; root: StringCondition string_condition = 2; "
         "root: NumberCondition number_condition = 3; root: NullCondition null_condition = 4; "
         "root: StringArrayCondition string_array_condition = 5; "
         "root: NumberArrayCondition number_array_condition = 6; "
         "root: NormalCondition normal_condition = 7"},
        {"LogicalOperator",
         "left: LogicalOperator left_operator = 1; left: StringCondition left_string_condition = "
         "2; "
         "left: NumberCondition left_number_condition = 3; "
         "left: NullCondition left_null_condition = 4; "
         "left: StringArrayCondition left_string_array_condition = 11; "
         "left: NumberArrayCondition left_number_array_condition = 12; "
         "left: NormalCondition left_normal_condition = 15; "
         "right: LogicalOperator right_operator = 5; "
         "right: StringCondition right_string_condition = 6; "
         "right: NumberCondition right_number_condition = 7; "
         "right: NullCondition right_null_condition = 8; "
         "right: StringArrayCondition right_string_array_condition = 13; "
         "right: NumberArrayCondition right_number_array_condition = 14; "
         "right: NormalCondition right_normal_condition = 16; "
         "LogicalOperator.Type type = 9; bool is_negative = 10"},
        {"NormalCondition",
         "repeated string field_path = 1; string value = 2; NormalCondition.Type type = 3; "
         "bool is_negative = 4"},
        {"StringCondition",
         "repeated string field_path = 1; string value = 2; StringCondition.Type type = 3; "
         "bool is_negative = 4"},
        {"NumberCondition",
         "repeated string field_path = 1; double value = 2; NumberCondition.Type type = 3; "
         "bool is_negative = 4"},
        {"NullCondition", "repeated string field_path = 1; bool is_negative = 2"},
        {"StringArrayCondition",
         "repeated string field_path = 1; repeated string values = 2; "
         "StringArrayCondition.Type type = 3; bool is_negative = 4"},
        {"NumberArrayCondition",
         "repeated string field_path = 1; repeated double values = 2; "
         "NumberArrayCondition.Type type = 3; bool is_negative = 4"},
        {"Pagination", "string page_token = 1; int32 offset = 2; int32 limit = 3"},
        {"PageInfo", "string page_token = 1; int32 size = 2; int32 offset = 3"},
        {"Searching", "string query = 1"}},
       {{"SortCriteria.Order", "ASC = 0; DESC = 1"},
        {"LogicalOperator.Type", "AND = 0; OR = 1"},
        {"NormalCondition.Type", "EQ = 0; MATCH = 1; GT = 2; GE = 3; LT = 4; LE = 5; IEQ = 6"},
        {"StringCondition.Type", "EQ = 0; MATCH = 1; GT = 2; GE = 3; LT = 4; LE = 5; IEQ = 6"},
        {"NumberCondition.Type", "EQ = 0; GT = 1; GE = 2; LT = 3; LE = 4"},
        {"StringArrayCondition.Type", "IN = 0"},
        {"NumberArrayCondition.Type", "IN = 0"}},
       ""},
      {"cloud/operate_poi.proto",
       "manage_task_map",
       "vantorel/protocol/cloud",
       {"utils/uuid.proto", "robot/pose.proto", "google/protobuf/empty.proto", "options/gorm.proto",
        "atlas/query/v1/collection_operators.proto", "google/api/annotations.proto",
        "google/protobuf/timestamp.proto", "google/protobuf/field_mask.proto",
        "cloud/map_types.proto"},
       {{"PointOfInterest",
         "utils.UUID id = 1; PoiType type = 2; string name = 3; pose.Pose start_point = 4; "
         "pose.Pose end_point = 5; pose.Poses rectangle = 6; "
         "google.protobuf.Timestamp created_at = 7; google.protobuf.Timestamp deleted_at = 8; "
         "PoiDescType desc_type = 9; string bs_id = 10; string lift_id = 11; "
         "robot_api_server.LiftPoint wait_lift_point = 12; "
         "robot_api_server.LiftPoint take_lift_point = 13; utils.UUID relation_id = 14"},
        {"CreatePoiReq", "PointOfInterest payload = 1"},
        {"CreatePoiResp", "PointOfInterest result = 1"},
        {"ReadPoiReq", "utils.UUID id = 1; infoblox.api.FieldSelection fields = 2"},
        {"ReadPoiResp", "PointOfInterest result = 1"},
        {"UpdatePoiReq",
         "PointOfInterest payload = 1; google.protobuf.FieldMask gerogeri_gegege = 2"},
        {"UpdatePoiResp", "PointOfInterest result = 1"},
        {"DeletePoiReq", "utils.UUID id = 1"},
        {"ListPoiReqFilter", "utils.UUIDs ids = 1"},
        {"ListPoiReq",
         "ListPoiReqFilter filter = 1; infoblox.api.Sorting order_by = 2; "
         "infoblox.api.FieldSelection fields = 3; infoblox.api.Pagination paging = 4"},
        {"ListPoiResp",
         "repeated PointOfInterest results = 1; infoblox.api.PageInfo page_info = 2"}},
       {{"PoiType",
         "bs = 0; liftInfo = 1; guard = 2; temporaryDockingPoint = 3; liftDockingPoint = 4"},
        {"PoiDescType", "central = 0; virtual_wall = 1"}},
       "OperatePoiServer: CreatePoi(CreatePoiReq) returns (CreatePoiResp); "
       "ReadPoi(ReadPoiReq) returns (ReadPoiResp); "
       "UpdatePoi(UpdatePoiReq) returns (UpdatePoiResp); "
       "DeletePoi(DeletePoiReq) returns (google.protobuf.Empty); "
       "ListPoi(ListPoiReq) returns (ListPoiResp)"},
  };
  return files;
}

TEST(RecordSchema, FilesHaveTheirDeclaredShape) {
  for (const FileShape& want : RecordFiles()) {
    // Labels every failure inside this iteration with the file name, since the same checks repeat
    // for each file.
    SCOPED_TRACE(want.file);
    const FileDescriptor* file = File(want.file);
    // File only records the miss, so the loop stops here before dereferencing nullptr.
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->package(), want.package);
    EXPECT_EQ(file->syntax(), FileDescriptor::SYNTAX_PROTO3);
    EXPECT_EQ(file->options().go_package(), want.go_package);
    // None of the record files may declare an extension of its own.
    EXPECT_EQ(file->extension_count(), 0);

    std::vector<std::string> imports;
    // Collects the imported file names in the order the file lists them.
    for (int i = 0; i < file->dependency_count(); ++i)
      imports.push_back(file->dependency(i)->name());
    EXPECT_EQ(imports, want.imports);

    // Asserting the count first keeps want.messages[i] in range for the loop below.
    ASSERT_EQ(file->message_type_count(), static_cast<int>(want.messages.size()));
    for (int i = 0; i < file->message_type_count(); ++i) {
      const Descriptor* message = file->message_type(i);
      EXPECT_EQ(message->name(), want.messages[i].name);
      EXPECT_EQ(FieldsOf(message), want.messages[i].shape) << message->full_name();
      // The only nested messages are the entries of map fields.
      for (int n = 0; n < message->nested_type_count(); ++n) {
        EXPECT_TRUE(message->nested_type(n)->options().map_entry())
            << message->nested_type(n)->full_name();
      }
    }

    // top_level counts the expected enums without a dot and doubles as the index of the next
    // top-level enum in the file; nested counts the others. Both totals are checked against the
    // file afterwards, so a missing or extra enum is caught even when every listed one is found.
    int top_level = 0;
    int nested = 0;
    for (const TypeShape& e : want.enums) {
      const bool is_nested = std::string(e.name).find('.') != std::string::npos;
      if (!is_nested) {
        // Guards file->enum_type(top_level) when the table lists more top-level enums than the
        // file has.
        ASSERT_LT(top_level, file->enum_type_count());
        EXPECT_EQ(file->enum_type(top_level)->name(), e.name);
      }
      (is_nested ? nested : top_level)++;
      const EnumDescriptor* found =
          Pool().FindEnumTypeByName(std::string(want.package) + "." + e.name);
      ASSERT_NE(found, nullptr) << e.name;
      EXPECT_EQ(ValuesOf(found), e.shape) << e.name;
    }
    EXPECT_EQ(file->enum_type_count(), top_level);
    int nested_in_file = 0;
    // Counts only enums declared directly in top-level messages, matching the Message.Enum form
    // used in the table.
    for (int i = 0; i < file->message_type_count(); ++i) {
      nested_in_file += file->message_type(i)->enum_type_count();
    }
    EXPECT_EQ(nested_in_file, nested);

    std::string services;
    // Services are appended with no separator between them. The expected text names one service or
    // is empty.
    for (int i = 0; i < file->service_count(); ++i) {
      services += file->service(i)->name() + ": " + MethodsOf(file->service(i));
    }
    EXPECT_EQ(services, want.service);
  }
}

TEST(RecordSchema, TaskCenterIsOnePackageAcrossTwoFiles) {
  // Both files use the package task_center and the same go_package, so their generated classes
  // share one C++ namespace.
  const FileDescriptor* inner = File("robot/inner_task_center.proto");
  const FileDescriptor* records = File("robot/task_center.proto");
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(inner->package(), records->package());
  EXPECT_EQ(inner->options().go_package(), records->options().go_package());
  // Neither imports the other; the shared scope is what keeps their names apart.
  EXPECT_EQ(inner->dependency_count(), 0);
  // Each generated class points back at the file that declared it, which tells the two files apart
  // even though they share a package.
  EXPECT_EQ(task_center::InnerPoint::descriptor()->file(), inner);
  EXPECT_EQ(task_center::ActionZone::descriptor()->file(), records);
}

}  // namespace
