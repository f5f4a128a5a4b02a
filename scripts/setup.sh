#!/usr/bin/env bash
# Installs what building and testing need on Debian 12. Quiet and quick when all is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libusb-1.0-0-dev libhidapi-dev libudev-dev
  libumockdev-dev gir1.2-umockdev-1.0 umockdev
  locales python3 python3-scipy libxml2-utils desktop-file-utils
  util-linux fonts-dejavu-core fonts-liberation
)
# Packages a caller needs beyond these (scripts/fuzz.sh: clang and its fuzzer runtime).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "Installing: ${missing[*]}"
  $sudo_cmd flock /tmp/apt.lock env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo_cmd flock /tmp/apt.lock env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A comma-decimal locale for the tests that check number formatting is locale-proof.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 || true
fi

# The udev rules of the bridges (user access, FTDI latency, no ModemManager probe),
# where this machine runs udev and we may write its rules folder.
rules_dir=/etc/udev/rules.d
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ -d "$rules_dir" ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo -n"
  changed=0
  for rules in "$here"/link/udev/*.rules; do
    target="$rules_dir/$(basename "$rules")"
    cmp -s "$rules" "$target" && continue
    if $sudo_cmd install -m 0644 "$rules" "$target" 2>/dev/null; then
      changed=1
    else
      echo "Could not install $(basename "$rules") into $rules_dir; see README.md"
    fi
  done
  if [ "$changed" -eq 1 ] && command -v udevadm >/dev/null; then
    $sudo_cmd udevadm control --reload-rules 2>/dev/null && $sudo_cmd udevadm trigger 2>/dev/null || true
  fi
fi
