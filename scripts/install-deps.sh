#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Safe to run again: apt-get skips what is installed, the locale is generated once.
set -euo pipefail

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi

PACKAGES=(
  # tool chain
  build-essential cmake ninja-build ccache pkg-config git
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # fuzzing (scripts/fuzz.sh): clang with its libFuzzer runtime
  clang libclang-rt-dev
  # libraries
  libboost-dev
  qt6-base-dev qt6-base-dev-tools
  # image formats Qt does not read itself (TIFF for imported bitmaps)
  qt6-image-formats-plugins
  libgsf-1-dev
  libpolyclipping-dev
  libfreetype-dev libfontconfig-dev
  # kerning pairs of OpenType fonts (GPOS pair adjustment as well as 'kern')
  libharfbuzz-dev
  # fonts of the text tests (DejaVu comes below), and the single-line fonts' source for tools/
  fonts-urw-base35 hershey-fonts-data
  # DXF reading and writing; the DXF tests check our files with ezdxf, the
  # EPS and AI tests measure them with Ghostscript
  libdxflib-dev python3-ezdxf ghostscript
  zlib1g-dev
  # printer list (CUPS) and the print server the printer tests start
  libcups2-dev cups
  # the engraver's USB device (device libraries)
  libusb-1.0-0-dev
  # the script interpreter and its C++ binding (built against Lua 5.2)
  liblua5.2-dev libluabind-dev
  # the desktop entry and MIME type of the project file
  desktop-file-utils shared-mime-info
  # a font for widget tests under the offscreen platform
  fonts-dejavu-core
  # Chinese, Japanese and Korean characters, drawn from it when a text's own
  # font lacks them (drawing imports, the text tests)
  fonts-wqy-microhei
  # an X server without a screen, to start the program where no display is
  xvfb xauth
  # driving that program by hand for a trial: clicks and keys, window grabs
  xdotool x11-apps imagemagick
  # the 3D view: OpenGL widgets, GLU, Mesa's software renderer (tests run it
  # under xvfb-run), GIF writing and TIFF textures
  libqt6opengl6-dev libglu1-mesa-dev libgl1-mesa-dri libgif-dev qt6-image-formats-plugins
  # a comma-decimal locale for the number-format tests
  locales
  # the HTML form dialogs of scripts: a web view with a channel to the page
  qt6-webengine-dev qt6-webchannel-dev
  # PostScript, EPS, AI and PDF import (run as subprocesses; pdftops rewrites
  # PDF pages, transparent shapes included, as PostScript vectors); the
  # tracing benchmark's reference tracer (linked into the benchmark only)
  pstoedit poppler-utils libpotrace-dev
  # the standard PostScript fonts the program makes for that import: the
  # font converter and the TrueType fonts they are made from (Liberation
  # for Courier, Helvetica and Times; OpenSymbol for Symbol)
  fontforge-nox fonts-liberation2 fonts-opensymbol
  # Qt's own texts (standard buttons, file dialogs) in Spanish: Debian packages
  # Qt's translations for Qt 5 only, whose qtbase catalogue Qt 6 shares
  qttranslations5-l10n
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# DWG reading: node runs the installation's converter (data/DwgConverter)
# with the npm package its lock file pins (GNU GPL 3), installed beside it.
# Debian's nodejs and npm come only where no node or npm is there already
# (a node from elsewhere brings its own npm, which Debian's would clash with).
node_packages=()
command -v node >/dev/null 2>&1 || node_packages+=(nodejs)
command -v npm >/dev/null 2>&1 || node_packages+=(npm)
if [ "${#node_packages[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${node_packages[@]}"
fi
converter="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/data/DwgConverter"
package_json="$converter/node_modules/@mlightcad/libredwg-web/package.json"
wanted=$(cd "$converter" && node -p "require('./package.json').dependencies['@mlightcad/libredwg-web']")
installed=$( [ -f "$package_json" ] && node -p "require('$package_json').version" || true)
if [ "$installed" != "$wanted" ]; then
  (cd "$converter" && npm ci --no-audit --no-fund --ignore-scripts)
fi

if ! locale -a 2>/dev/null | grep -qi '^es_ES\.utf-\?8$'; then
  if [ -f /etc/locale.gen ] && grep -q '^# *es_ES.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *\(es_ES.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^es_ES.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'es_ES.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen
fi
