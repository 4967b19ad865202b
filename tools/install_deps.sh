#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, test and run lift_control.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git ca-certificates openssl
  protobuf-compiler libprotobuf-dev golang-github-grpc-ecosystem-grpc-gateway-dev
  libssl-dev libcurl4-openssl-dev libmariadb-dev rapidjson-dev libyaml-cpp-dev librcutils-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev mariadb-server
  cyclonedds-dev cyclonedds-tools
)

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
