#!/usr/bin/env bash
# Installs what is missing, builds lift_control and starts the node with the example
# parameters (extra arguments are passed on, e.g. -p LiftSystem:=1), on loopback unless
# ROS_LOCALHOST_ONLY is set.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# DDS stays on loopback unless the caller says otherwise (ROS_LOCALHOST_ONLY=0 reaches other hosts).
export ROS_LOCALHOST_ONLY="${ROS_LOCALHOST_ONLY:-1}"
"$root/tools/install_deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" -j "$(nproc)" --target lift_control_node lift_control_call
exec "$root/build/lift_control_node" --ros-args --params-file "$root/config/lift_control.yaml" "$@"
