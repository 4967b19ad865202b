#!/usr/bin/env bash
# Builds and tests lift_control inside a throw-away ROS 2 Humble colcon workspace, as on a robot.
#   tools/workspace_test.sh [workspace folder]     (default: a new folder under /tmp)
# ROS 2 comes from the environment when a setup file was sourced before, else from
# /opt/ros/humble. vantorel_protocol is used from that environment when it is installed there
# (a robot's underlay), else built in the workspace from ../shared/ros2-humble/vantorel_protocol
# beside this repository, or from the folder named in VANTOREL_PROTOCOL_SRC.
# Fails when the build fails, a test fails, or a test left no result.
set -eo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# No test traffic leaves loopback (each test also takes a ROS domain of its own).
export ROS_LOCALHOST_ONLY=1

die() { echo "workspace_test.sh: $*" >&2; exit 1; }

# ROS 2's setup scripts read unset variables, so -u comes only after them.
if [ -z "${AMENT_PREFIX_PATH:-}" ]; then
  [ -f /opt/ros/humble/setup.bash ] || die "no ROS 2 Humble: /opt/ros/humble/setup.bash is missing"
  source /opt/ros/humble/setup.bash
fi
set -u

workspace="${1:-$(mktemp -d /tmp/lift_control_ws.XXXXXX)}"
case "$workspace/" in
  "$root"/*) die "the workspace must lie outside the project's own tree" ;;
esac
rm -rf "$workspace/src" "$workspace/build" "$workspace/install" "$workspace/log"
mkdir -p "$workspace/src/lift_control"
# The project as it stands in this folder, without its own build folders.
tar -C "$root" --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$workspace/src/lift_control" -xf -

if ! ros2_package_prefix="$(python3 -c 'import ament_index_python as a; print(a.get_package_prefix("vantorel_protocol"))' 2>/dev/null)"; then
  protocol_src="${VANTOREL_PROTOCOL_SRC:-$root/../shared/ros2-humble/vantorel_protocol}"
  [ -f "$protocol_src/package.xml" ] ||
    die "vantorel_protocol is neither installed in the sourced ROS 2 environment nor at $protocol_src"
  cp -r "$protocol_src" "$workspace/src/vantorel_protocol"
else
  echo "workspace_test.sh: using vantorel_protocol installed at $ros2_package_prefix"
fi

cd "$workspace"
set +u
colcon build --packages-up-to lift_control
colcon test --packages-select lift_control --ctest-args -j"$(nproc)"
colcon test-result --verbose
set -u
