#!/usr/bin/env bash
# Rebuilds the world data sets resources/ne_*.otd and the label fonts resources/fonts/*.ttf
# from their source packages (resources/SOURCES.md lists them).
#
#   tools/worlddata/rebuild-resources.sh [BUILD_DIR]
#
# Needs the Debian packages below and the npm client; the npm packages are installed into a
# scratch folder that is removed afterwards. The plug-in build never runs this.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$repo/build}"

debian=(r-base-core r-cran-sp r-cran-rnaturalearthdata python3-geopandas unicode-cldr-core
        libgnudatalanguage0 libmagics++-data python3-fonttools python3-brotli nlohmann-json3-dev
        libgeonames-dev libgeonames-common pkg-config tzdata fonts-inter-variable)
npm_packages=(world-atlas@2.0.2 source-serif@4.5.1 @fontsource-variable/archivo-narrow@5.3.0
              @fontsource-variable/space-grotesk@5.3.0 @fontsource-variable/jetbrains-mono@5.3.1)

missing=()
for p in "${debian[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "missing Debian packages; install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
npm install --prefix "$work/npm" --no-save --no-audit --no-fund "${npm_packages[@]}" >/dev/null
modules="$work/npm/node_modules"

# World data sets.
mkdir -p "$work/rdata" "$repo/resources"
Rscript "$repo/tools/worlddata/export_rdata.R" "$work/rdata"
cmake -S "$repo" -B "$build" >/dev/null
cmake --build "$build" --target otd-worlddata geonames-export -j 8 >/dev/null
"$build/tools/worlddata/geonames-export" > "$work/gazetteer.tsv"
"$build/tools/worlddata/geonames-export" --countries > "$work/gazetteer-countries.tsv"
"$build/tools/worlddata/otd-worlddata" --world-atlas "$modules/world-atlas" --rdata "$work/rdata" \
  --gazetteer "$work/gazetteer.tsv" --gazetteer-countries "$work/gazetteer-countries.tsv" --out "$repo/resources"

# Label fonts: Inter and Source Serif 4 as published, the others joined from their subsets.
fonts="$repo/resources/fonts"
mkdir -p "$fonts"
cp /usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf "$fonts/Inter.ttf"
cp "$modules/source-serif/VAR/SourceSerif4Variable-Roman.ttf" "$fonts/SourceSerif4.ttf"
cp "$modules/source-serif/LICENSE.md" "$fonts/SourceSerif4-OFL.txt"
join_subsets() {  # package, output name
  local files="$modules/@fontsource-variable/$1/files" base
  base="$files/$1-latin-wght-normal.woff2"
  mapfile -t more < <(ls "$files"/"$1"-*-wght-normal.woff2 | grep -v -- "-latin-wght-normal" | sort)
  /usr/bin/python3 "$repo/tools/worlddata/merge_fontsource.py" "$fonts/$2.ttf" "$base" "${more[@]}"
  cp "$modules/@fontsource-variable/$1/LICENSE" "$fonts/$2-OFL.txt"
}
join_subsets archivo-narrow ArchivoNarrow
join_subsets space-grotesk SpaceGrotesk
join_subsets jetbrains-mono JetBrainsMono
ls -l "$repo"/resources/ne_*.otd "$fonts"
