#!/usr/bin/env bash
# Builds the Debian package from an already built tree (nothing is compiled again) and checks what it holds:
# the programs, the desktop entry (validated), the icons and the access note, its dependencies, and that the
# unpacked companion runs.
#
#   scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

rm -rf "$build/package"
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/package/nvx-config_*_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "$0: expected one nvx-config_<version>_<arch>.deb in $build/package" >&2; exit 1; }
deb=${debs[0]}
echo "package: $deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -c "$deb" >"$root/listing"
dpkg -x "$deb" "$root/tree"

fail=0
for file in usr/bin/nvx-config usr/bin/nvx-cli usr/bin/nvx-devsim \
            usr/share/applications/nvx-config.desktop \
            usr/share/icons/hicolor/scalable/apps/nvx-config.svg \
            usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/nvx-config.png \
            usr/share/doc/nvx-config/README.Debian; do
    grep -q " \./$file\$" "$root/listing" || { echo "missing from the package: /$file" >&2; fail=1; }
done
for program in nvx-config nvx-cli nvx-devsim; do
    [[ -x $root/tree/usr/bin/$program ]] || { echo "not executable: /usr/bin/$program" >&2; fail=1; }
done

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n; do
    [[ $depends == *"$needed"* ]] || { echo "Depends lacks $needed: $depends" >&2; fail=1; }
done

desktop=$root/tree/usr/share/applications/nvx-config.desktop
grep -qx 'Name=Настройка датчика NVX' "$desktop" || { echo "desktop entry: wrong Name" >&2; fail=1; }
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail=1
else
    echo "desktop-file-validate is not installed: the desktop entry is not validated"
fi

"$root/tree/usr/bin/nvx-cli" --help >"$root/help" || { echo "the unpacked nvx-cli --help failed" >&2; fail=1; }
grep -q 'nvx-cli' "$root/help" || { echo "the unpacked nvx-cli --help printed no usage" >&2; fail=1; }

[[ $fail -eq 0 ]] || exit 1
echo "package checked: $(grep -c '' "$root/listing") entries, Depends: $depends"
