#!/usr/bin/env bash
# Builds the Debian package with CPack in build-package/ (Release, Debian's hardening
# flags, prefix /usr), lists its files and checks it with lintian. Fails on lintian errors;
# the warnings that remain are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --package

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DONDRIX_BUILD_TESTS=OFF -DONDRIX_BUILD_BENCH=OFF "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-package
rm -f build-package/ondrix_*.deb
(cd build-package && cpack -G DEB)
deb=$(ls build-package/ondrix_*.deb)

echo "== $deb"
dpkg-deb --info "$deb"
contents=$(dpkg-deb --contents "$deb")
printf '%s\n' "$contents"
# The monitor's About box links to the README by this very name, so it must not be compressed.
if ! grep -q ' \./usr/share/doc/ondrix/README\.md$' <<<"$contents"; then
    echo "package.sh: $deb lacks /usr/share/doc/ondrix/README.md, the About box's link" >&2
    exit 1
fi
# The hub, its manual page and its service.
for file in usr/bin/ondrix-hub usr/lib/systemd/system/ondrix-hub.service \
    usr/share/man/man1/ondrix-hub.1.gz; do
    if ! grep -q " \./$file\$" <<<"$contents"; then
        echo "package.sh: $deb lacks /$file" >&2
        exit 1
    fi
done
echo "== lintian"
lintian --info --display-info --fail-on error "$deb"
echo "lintian: no errors"
