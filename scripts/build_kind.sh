# Sourced by the scripts that build: configures build-<kind> the way the test run
# does. Needs $here (the project folder). Usage: configure_kind normal|address|thread;
# sets build_dir.
configure_kind() {
  local kind="$1" san=""
  [ "$kind" != "normal" ] && san="$kind"
  build_dir="$here/build-$kind"
  cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKPA_SANITIZE="$san" >/dev/null
}
