#!/usr/bin/env bash
# Builds and tests lift_control in a throw-away ROS 2 Humble colcon workspace, as on a robot.
#   tools/workspace_test.sh [workspace folder]
# Without a folder it works in a new one under /tmp, removed again when everything passed.
# A named folder is used only when it does not exist yet, is empty, or was made by this script
# before (it holds the file .lift_control_workspace_test); any other folder, and one that holds
# this project or lies inside it, is refused before anything is installed or changed. So a
# robot's own workspace is never touched: of a folder it made, the script replaces only src/,
# build/, install/ and log/.
# ROS 2 comes from the environment when a ROS 2 setup file was sourced before, else from
# /opt/ros/humble. vantorel_protocol is taken from that environment when it is installed there
# (a robot's underlay), else built in the workspace from VANTOREL_PROTOCOL_SRC, by default
# shared/ros2-humble/vantorel_protocol beside this repository.
# Fails when the build fails, a test fails, or a test program left no result.
set -eo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
readonly MARKER=.lift_control_workspace_test
# No test traffic leaves loopback (each test also takes a ROS domain of its own).
export ROS_LOCALHOST_ONLY=1

die() {
  echo "workspace_test.sh: $*" >&2
  exit 1
}

# The named folder, as it will be used (symbolic links resolved), once it proved safe to use.
if [ -n "${1:-}" ]; then
  workspace="$(realpath -m -- "$1")"
  case "$workspace/" in
    "$root"/*) die "$1 lies inside this project ($root): name a folder outside it" ;;
  esac
  case "$root/" in
    "$workspace"/*) die "$1 holds this project ($root): name a new or empty folder, or none" ;;
  esac
  if [ -e "$workspace" ]; then
    [ -d "$workspace" ] || die "$1 is not a folder"
    if [ ! -f "$workspace/$MARKER" ] && [ -n "$(ls -A "$workspace")" ]; then
      die "$1 is not empty and was not made by this script: name a new or empty folder, or none"
    fi
  fi
fi

"$root/tools/install_deps.sh" --workspace

# ROS 2's setup scripts read unset variables, so -u holds only outside them.
if [ -z "$AMENT_PREFIX_PATH" ]; then
  [ -f /opt/ros/humble/setup.bash ] || die "no ROS 2: /opt/ros/humble/setup.bash is missing"
  source /opt/ros/humble/setup.bash
fi
set -u

[ -n "${workspace:-}" ] || workspace="$(mktemp -d /tmp/lift_control_ws.XXXXXX)"
mkdir -p "$workspace"
touch "$workspace/$MARKER"
rm -rf "$workspace/src" "$workspace/build" "$workspace/install" "$workspace/log"
echo "workspace_test.sh: workspace $workspace"
mkdir -p "$workspace/src/lift_control"
# The project as it stands here, changes included, without its build folders.
tar -C "$root" --exclude='./build*' --exclude='./.git' -cf - . |
  tar -C "$workspace/src/lift_control" -xf -

if prefix="$(python3 -c 'from ament_index_python.packages import get_package_prefix as p
print(p("vantorel_protocol"))' 2>/dev/null)"; then
  echo "workspace_test.sh: vantorel_protocol installed at $prefix"
else
  protocol="${VANTOREL_PROTOCOL_SRC:-$root/../shared/ros2-humble/vantorel_protocol}"
  [ -f "$protocol/package.xml" ] ||
    die "vantorel_protocol is neither in the sourced ROS 2 environment nor at $protocol"
  cp -r "$protocol" "$workspace/src/vantorel_protocol"
  chmod -R u+w "$workspace/src/vantorel_protocol"  # the source may be read-only
fi

cd "$workspace"
colcon build --packages-up-to lift_control
colcon test --packages-select lift_control --ctest-args -j"$(nproc)"
colcon test-result --all --verbose

# A program that crashed or never ran may leave no result file for colcon to count.
results="build/lift_control/test_results/lift_control"
missing=()
while read -r test; do
  grep -q "<testcase" "$results/$test.gtest.xml" 2>/dev/null || missing+=("$test")
done < <(ctest --test-dir build/lift_control -N -L gmock -FA '.*' | sed -n 's/^ *Test *#[0-9]*: //p')
[ ${#missing[@]} -eq 0 ] || die "no test result from: ${missing[*]} (workspace $workspace)"
echo "workspace_test.sh: every test program passed and left its result in $results"
if [ -z "${1:-}" ]; then
  cd /
  rm -rf "$workspace"
fi
