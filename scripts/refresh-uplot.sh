#!/usr/bin/env bash
# Refreshes the vendored chart library of the web view from the npm registry. Only this
# script needs npm: building and running use the committed files.
# Usage: scripts/refresh-uplot.sh [VERSION]   (default: the latest release)
set -euo pipefail
version="${1:-latest}"
dest="$(cd "$(dirname "$0")/.." && pwd)/src/web/app/pages/uplot"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "uplot@$version" >/dev/null)
tar -xzf "$work"/uplot-*.tgz -C "$work"
mkdir -p "$dest"
cp "$work/package/dist/uPlot.iife.min.js" "$dest/uPlot.iife.min.js"
cp "$work/package/dist/uPlot.min.css" "$dest/uPlot.min.css"
cp "$work/package/LICENSE" "$dest/LICENSE"
node -e 'console.log(require(process.argv[1]).version)' "$work/package/package.json" >"$dest/VERSION"
echo "uPlot $(cat "$dest/VERSION") in $dest"
