// Copyright 2026 lift_control authors
// The serving half of the bare Cyclone DDS pair: bench_dds_echo SERVICE REPLY_BYTES
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bare_service.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_dds_echo SERVICE REPLY_BYTES\n");
    return 2;
  }
  return bare_dds::ServeEcho(argv[1], std::strtoul(argv[2], nullptr, 10));
}
