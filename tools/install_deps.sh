#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, test and run lift_control.
#   tools/install_deps.sh              for the standalone build (tools/test.sh, tools/run.sh)
#   tools/install_deps.sh --workspace  for the build in a ROS 2 workspace, whose ROS 2 brings
#                                      rclcpp, rcutils, Cyclone DDS and googletest
set -euo pipefail

# The node's own build and test needs, in either build. The HTTPS tests run in a mount namespace
# of their own (unshare from util-linux, which every Debian has, and mount, which a minimal one
# may lack).
packages=(
  build-essential cmake pkg-config ca-certificates openssl
  protobuf-compiler libprotobuf-dev golang-github-grpc-ecosystem-grpc-gateway-dev
  libssl-dev libcurl4-openssl-dev libmariadb-dev rapidjson-dev libcpp-httplib-dev mariadb-server
  mount
)
if [ "${1:-}" != "--workspace" ]; then
  packages+=(git libyaml-cpp-dev librcutils-dev libgtest-dev libgmock-dev libbenchmark-dev
    cyclonedds-dev cyclonedds-tools)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
