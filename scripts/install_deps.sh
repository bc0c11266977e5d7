#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, only those missing, and
# generates the Russian UTF-8 locale the tests of the lists' order run under, unless it is there.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  qt6-base-dev qt6-translations-l10n libgl-dev libx11-dev
  xvfb xauth xdotool iproute2 locales
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages and not root: run as root or install them: ${missing[*]}" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# locale -a writes the name as the C library keeps it: ru_RU.utf8.
locale_name=ru_RU.UTF-8
if ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
  echo "Generating the locale $locale_name"
  if [ "$(id -u)" -ne 0 ]; then
    echo "The locale $locale_name is missing and not root: run as root or generate it" >&2
    exit 1
  fi
  if grep -q "^# *$locale_name UTF-8" /etc/locale.gen; then
    sed -i "s/^# *\($locale_name UTF-8\)/\1/" /etc/locale.gen
  elif ! grep -q "^$locale_name UTF-8" /etc/locale.gen; then
    echo "$locale_name UTF-8" >>/etc/locale.gen
  fi
  locale-gen
fi
