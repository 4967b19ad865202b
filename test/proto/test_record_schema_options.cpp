// Copyright 2026 lift_control authors
// The HTTP routes, ORM options and OpenAPI descriptions that the record schemas carry, read
// back from the generated descriptor pool, and the published numbers they travel under.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "atlas/query/v1/collection_operators.pb.h"
#include "cloud/operate_poi.pb.h"
#include "google/api/annotations.pb.h"
#include "options/gorm.pb.h"
#include "protoc-gen-openapiv2/options/annotations.pb.h"
#include "support/wire_hex.hpp"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::Message;
using google::protobuf::ServiceDescriptor;
using lift_control::test::FromHex;
using lift_control::test::ToHex;
namespace openapiv2 = grpc::gateway::protoc_gen_openapiv2::options;

// Only these files are scanned by OptionsAreSetOnlyWhereDeclared; the option files they import are
// not.
const char* const kRecordFiles[] = {
    "utils/uuid.proto",        "robot/task_center.proto",
    "cloud/map_types.proto",   "atlas/query/v1/collection_operators.proto",
    "cloud/operate_poi.proto",
};

const DescriptorPool& Pool() { return *DescriptorPool::generated_pool(); }

// A missing file is a non-fatal failure here and the function returns nullptr, so callers assert
// before use.
const FileDescriptor* File(const std::string& name) {
  const FileDescriptor* file = Pool().FindFileByName(name);
  EXPECT_NE(file, nullptr) << name;
  return file;
}

// One option extension: the options message it extends, its field number, and its full name and
// message type, given in short form for the OpenAPI ones.
struct ExtensionNumber {
  const Descriptor* extendee;
  int number;
  const char* name;
  const char* type;
};

TEST(RecordSchemaOptions, OptionExtensionsHaveTheirPublishedNumbers) {
  using google::protobuf::FieldOptions;
  using google::protobuf::FileOptions;
  using google::protobuf::MessageOptions;
  using google::protobuf::MethodOptions;
  using google::protobuf::ServiceOptions;
  // The OpenAPI extensions and their message types share this package prefix, so the table gives
  // them in short form and the loop adds the prefix.
  const std::string oa = "grpc.gateway.protoc_gen_openapiv2.options.";
  const std::vector<ExtensionNumber> cases = {
      {FileOptions::descriptor(), 52119, "gorm.file_opts", "gorm.GormFileOptions"},
      {MessageOptions::descriptor(), 52119, "gorm.opts", "gorm.GormMessageOptions"},
      {FieldOptions::descriptor(), 52119, "gorm.field", "gorm.GormFieldOptions"},
      {ServiceOptions::descriptor(), 52119, "gorm.server", "gorm.AutoServerOptions"},
      {MethodOptions::descriptor(), 52119, "gorm.method", "gorm.MethodOptions"},
      {FileOptions::descriptor(), 1042, "openapiv2_swagger", "Swagger"},
      {MethodOptions::descriptor(), 1042, "openapiv2_operation", "Operation"},
      {MessageOptions::descriptor(), 1042, "openapiv2_schema", "Schema"},
      {ServiceOptions::descriptor(), 1042, "openapiv2_tag", "Tag"},
      {FieldOptions::descriptor(), 1042, "openapiv2_field", "JSONSchema"},
      {MethodOptions::descriptor(), 72295728, "google.api.http", "google.api.HttpRule"},
  };
  for (const ExtensionNumber& c : cases) {
    // A case is treated as OpenAPI exactly when its number is 1042, so only those cases get the
    // prefix; the gorm and HTTP entries already carry full names.
    const bool openapi = c.number == 1042;
    const std::string name = (openapi ? oa : "") + c.name;
    // The lookup goes by extendee and number, not by name, so the name checked next must belong to
    // the extension registered under that exact number.
    const FieldDescriptor* ext = Pool().FindExtensionByNumber(c.extendee, c.number);
    ASSERT_NE(ext, nullptr) << name;
    EXPECT_EQ(ext->full_name(), name);
    EXPECT_EQ(ext->message_type()->full_name(), (openapi ? oa : "") + c.type) << name;
    // Each of these options is a single message, not a list.
    EXPECT_FALSE(ext->is_repeated()) << name;
  }
}

// Reaches the service through a generated message of the same file, so no file name is needed. An
// unknown method name yields nullptr, which callers assert against.
const google::protobuf::MethodDescriptor* PoiMethod(const std::string& name) {
  return manage_task_map::PointOfInterest::descriptor()
      ->file()
      ->FindServiceByName("OperatePoiServer")
      ->FindMethodByName(name);
}

TEST(RecordSchemaOptions, RoutesAndOrmOptionsReadBack) {
  struct Route {
    const char* method;
    const char* verb;
    const char* path;
    const char* body;
    const char* object_type;
  };
  // Only DeletePoi names an object type. For the other methods GetExtension returns an empty
  // default whether the gorm method option is unset or empty, so the check does not tell those two
  // apart.
  const std::vector<Route> routes = {
      {"CreatePoi", "POST", "/api/v1/gorm/poi/create", "*", ""},
      {"ReadPoi", "GET", "/api/v1/gorm/poi/read", "", ""},
      {"UpdatePoi", "POST", "/api/v1/gorm/poi/update", "*", ""},
      {"DeletePoi", "POST", "/api/v1/gorm/poi/delete", "*", "PointOfInterest"},
      {"ListPoi", "POST", "/api/v1/gorm/poi/list", "*", ""},
  };
  for (const Route& want : routes) {
    SCOPED_TRACE(want.method);
    const auto* method = PoiMethod(want.method);
    ASSERT_NE(method, nullptr);
    // GetExtension gives the default HttpRule when the option is absent; its pattern case is then
    // unset, so it lands in the default branch.
    const google::api::HttpRule& rule = method->options().GetExtension(google::api::http);
    // The pattern is a oneof, so one verb at most is set. The table's verb is compared with the
    // case that is set, and any verb other than GET or POST fails.
    switch (rule.pattern_case()) {
      case google::api::HttpRule::kGet:
        EXPECT_STREQ("GET", want.verb);
        EXPECT_EQ(rule.get(), want.path);
        break;
      case google::api::HttpRule::kPost:
        EXPECT_STREQ("POST", want.verb);
        EXPECT_EQ(rule.post(), want.path);
        break;
      default:
        ADD_FAILURE() << "unexpected verb " << rule.pattern_case();
    }
    // A body of * maps the whole request to the HTTP body, while ReadPoi, a GET, expects no body.
    EXPECT_EQ(rule.body(), want.body);
    EXPECT_EQ(rule.response_body(), "");
    EXPECT_EQ(rule.additional_bindings_size(), 0);
    EXPECT_EQ(method->options().GetExtension(gorm::method).object_type(), want.object_type);
  }

  const Descriptor* poi = manage_task_map::PointOfInterest::descriptor();
  // The POI record must be marked ormable and its service marked for autogeneration, both read
  // through the gorm extensions.
  EXPECT_TRUE(poi->options().GetExtension(gorm::opts).ormable());
  EXPECT_TRUE(poi->file()
                  ->FindServiceByName("OperatePoiServer")
                  ->options()
                  .GetExtension(gorm::server)
                  .autogen());

  struct Column {
    const char* field;
    const char* type;
    bool primary_key;
  };
  // Column type strings are compared verbatim, including the default expression on id, which is
  // the only primary key.
  const std::vector<Column> columns = {
      {"id", "binary(16);default:(UUID_TO_BIN(UUID()))", true},
      {"start_point", "tinyblob", false},
      {"end_point", "tinyblob", false},
      {"rectangle", "blob", false},
      {"wait_lift_point", "blob", false},
      {"take_lift_point", "blob", false},
  };
  for (const Column& want : columns) {
    const FieldDescriptor* field = poi->FindFieldByName(want.field);
    ASSERT_NE(field, nullptr) << want.field;
    // Asserted first, because GetExtension on a field without the option would return an empty tag
    // and report type mismatches instead of the real cause.
    ASSERT_TRUE(field->options().HasExtension(gorm::field)) << want.field;
    const gorm::GormTag& tag = field->options().GetExtension(gorm::field).tag();
    EXPECT_EQ(tag.type(), want.type) << want.field;
    EXPECT_EQ(tag.primary_key(), want.primary_key) << want.field;
  }
}

TEST(RecordSchemaOptions, QueryRecordsCarryTheirOpenApiDescriptions) {
  const std::vector<std::pair<const Descriptor*, const char*>> cases = {
      {infoblox::api::Sorting::descriptor(), "atlas.api.sorting"},
      {infoblox::api::FieldSelection::descriptor(), "atlas.api.field_selection"},
      {infoblox::api::Filtering::descriptor(), "atlas.api.filtering"},
      {infoblox::api::Pagination::descriptor(), "atlas.api.paging"},
      {infoblox::api::Searching::descriptor(), "atlas.api.search_by"},
  };
  for (const auto& [message, description] : cases) {
    SCOPED_TRACE(message->full_name());
    // Each query record must carry an OpenAPI schema holding one description and exactly one JSON
    // type, STRING.
    ASSERT_TRUE(message->options().HasExtension(openapiv2::openapiv2_schema));
    const openapiv2::JSONSchema& schema =
        message->options().GetExtension(openapiv2::openapiv2_schema).json_schema();
    EXPECT_EQ(schema.description(), description);
    ASSERT_EQ(schema.type_size(), 1);
    EXPECT_EQ(schema.type(0), openapiv2::JSONSchema::STRING);
  }
}

// The option bytes pin the published extension and field numbers, which a read-back
// through our own option schemas could not tell apart from wrong ones.
TEST(RecordSchemaOptions, OptionBytesUseThePublishedNumbers) {
  const Descriptor* poi = manage_task_map::PointOfInterest::descriptor();
  // Each expected value is the serialized options message. In the ormable case, bab919 is the
  // varint tag of field 52119 with length-delimited wire type (52119 × 8 + 2 = 416954), 02 is the
  // length, and 0801 sets field 1 to true; 9241 is the same tag form for 1042. For DeletePoi the
  // gorm bytes come first because serialization follows field number, and 52119 is lower than
  // 72295728.
  const std::vector<std::tuple<const char*, const Message*, std::string>> cases = {
      {"ormable", &poi->options(), FromHex("bab919 02 0801")},
      {"primary key column", &poi->FindFieldByName("id")->options(),
       FromHex("bab919 2e 0a2c 1228") + "binary(16);default:(UUID_TO_BIN(UUID()))" +
           FromHex("2801")},
      {"blob column", &poi->FindFieldByName("rectangle")->options(),
       FromHex("bab919 08 0a06 1204") + "blob"},
      {"autogen", &poi->file()->FindServiceByName("OperatePoiServer")->options(),
       FromHex("bab919 02 0801")},
      {"object type then route", &PoiMethod("DeletePoi")->options(),
       FromHex("bab919 11 0a0f") + "PointOfInterest" + FromHex("82d3e49302 1c 2217") +
           "/api/v1/gorm/poi/delete" + FromHex("3a012a")},
      {"GET route", &PoiMethod("ReadPoi")->options(),
       FromHex("82d3e49302 17 1215") + "/api/v1/gorm/poi/read"},
      {"OpenAPI schema", &infoblox::api::Sorting::descriptor()->options(),
       FromHex("9241 19 0a17 3211") + "atlas.api.sorting" + FromHex("9a02 01 07")},
  };
  for (const auto& [name, options, bytes] : cases) {
    // Both sides go through ToHex so a mismatch prints readable hex.
    EXPECT_EQ(ToHex(options->SerializeAsString()), ToHex(bytes)) << name;
  }
}

// Collects the full names of every element of a file whose options are not empty.
void CollectOptioned(const Descriptor* message, std::set<std::string>* out) {
  // ByteSizeLong is nonzero whenever any option is set, including extension and unknown fields, so
  // every kind of option counts.
  if (message->options().ByteSizeLong() > 0) out->insert(message->full_name());
  for (int i = 0; i < message->field_count(); ++i) {
    if (message->field(i)->options().ByteSizeLong() > 0)
      out->insert(message->field(i)->full_name());
  }
  for (int i = 0; i < message->oneof_decl_count(); ++i) {
    if (message->oneof_decl(i)->options().ByteSizeLong() > 0) {
      out->insert(message->oneof_decl(i)->full_name());
    }
  }
  for (int i = 0; i < message->enum_type_count(); ++i) {
    const EnumDescriptor* e = message->enum_type(i);
    if (e->options().ByteSizeLong() > 0) out->insert(e->full_name());
    for (int v = 0; v < e->value_count(); ++v) {
      if (e->value(v)->options().ByteSizeLong() > 0) out->insert(e->value(v)->full_name());
    }
  }
  // Recursing into nested types reaches the map entry messages, whose map_entry option puts them
  // in the expected set.
  for (int i = 0; i < message->nested_type_count(); ++i) {
    CollectOptioned(message->nested_type(i), out);
  }
}

// File options may set go_package and nothing else. The names of all other elements with options,
// across the five files, must match the expected set exactly, so a new option anywhere fails until
// it is listed.
TEST(RecordSchemaOptions, OptionsAreSetOnlyWhereDeclared) {
  std::set<std::string> found;
  for (const char* name : kRecordFiles) {
    const FileDescriptor* file = File(name);
    ASSERT_NE(file, nullptr);
    const google::protobuf::FileOptions& options = file->options();
    std::vector<const FieldDescriptor*> set_fields;
    // ListFields reports only fields that are set, extensions included, so exactly one entry means
    // go_package is the sole file option.
    options.GetReflection()->ListFields(options, &set_fields);
    ASSERT_EQ(set_fields.size(), 1u) << name;
    EXPECT_EQ(set_fields[0]->name(), "go_package") << name;
    for (int i = 0; i < file->message_type_count(); ++i) {
      CollectOptioned(file->message_type(i), &found);
    }
    // CollectOptioned does not reach top-level enums and services, so they are scanned here.
    for (int i = 0; i < file->enum_type_count(); ++i) {
      const EnumDescriptor* e = file->enum_type(i);
      if (e->options().ByteSizeLong() > 0) found.insert(e->full_name());
      for (int v = 0; v < e->value_count(); ++v) {
        if (e->value(v)->options().ByteSizeLong() > 0) found.insert(e->value(v)->full_name());
      }
    }
    for (int i = 0; i < file->service_count(); ++i) {
      const ServiceDescriptor* service = file->service(i);
      if (service->options().ByteSizeLong() > 0) found.insert(service->full_name());
      for (int m = 0; m < service->method_count(); ++m) {
        if (service->method(m)->options().ByteSizeLong() > 0) {
          found.insert(service->method(m)->full_name());
        }
      }
    }
  }
  const std::set<std::string> expected = {
      "manage_task_map.PointOfInterest",
      "manage_task_map.PointOfInterest.id",
      "manage_task_map.PointOfInterest.start_point",
      "manage_task_map.PointOfInterest.end_point",
      "manage_task_map.PointOfInterest.rectangle",
      "manage_task_map.PointOfInterest.wait_lift_point",
      "manage_task_map.PointOfInterest.take_lift_point",
      "manage_task_map.OperatePoiServer",
      "manage_task_map.OperatePoiServer.CreatePoi",
      "manage_task_map.OperatePoiServer.ReadPoi",
      "manage_task_map.OperatePoiServer.UpdatePoi",
      "manage_task_map.OperatePoiServer.DeletePoi",
      "manage_task_map.OperatePoiServer.ListPoi",
      "infoblox.api.Sorting",
      "infoblox.api.FieldSelection",
      "infoblox.api.FieldSelection.FieldsEntry",  // map_entry
      "infoblox.api.Field.SubsEntry",             // map_entry
      "infoblox.api.Filtering",
      "infoblox.api.Pagination",
      "infoblox.api.Searching",
  };
  EXPECT_EQ(found, expected);
}

}  // namespace
