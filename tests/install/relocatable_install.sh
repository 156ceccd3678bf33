#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves it, and starts the installed programs
# from another folder, directly and through a symbolic link: each must find its own
# configuration and reach its event loop. A copy without its config must be noticed.
# No executable, installed or in the build tree, may search a folder that depends on the
# working directory for its libraries.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/moved"
ln -s "$tmp/moved/bin/Kinetra" "$tmp/kinetra-link"
cp -r "$tmp/moved" "$tmp/broken"
rm "$tmp/broken/config/config.json"

# runs PROGRAM for two seconds from / and prints how it went: "running" when it was still
# serving its windows, otherwise its exit status and what it wrote on standard error.
probe() {
    local status=0
    (cd / && QT_QPA_PLATFORM=offscreen timeout 2 "$1" >/dev/null 2>"$tmp/err") || status=$?
    if [ "$status" -eq 124 ] && ! grep -q -e 'config' -e 'Cannot' "$tmp/err"; then
        echo running
    else
        echo "exit $status: $(cat "$tmp/err")"
    fi
}

# prints each RPATH or RUNPATH of the ELF FILE that holds an entry neither absolute nor
# relative to $ORIGIN. The loader takes an empty entry for the working directory.
unsafe_search_paths() {
    local line list rest entry
    while IFS= read -r line; do
        list=${line#*[}
        list=${list%]}
        rest="$list:"
        while [ -n "$rest" ]; do
            entry=${rest%%:*}
            rest=${rest#*:}
            case $entry in
                /* | '$ORIGIN' | '$ORIGIN'/* | '${ORIGIN}' | '${ORIGIN}'/*) ;;
                *)
                    echo "$1: entry '$entry' in [$list]"
                    break
                    ;;
            esac
        done
    done < <(readelf -d "$1" | grep -E '\((RPATH|RUNPATH)\)')
}

failed=0
# The English data files and user agreement lie beside the Russian ones.
for file in LICENSE LICENSE.en resources/json/text.en.json resources/json/boards.en.json resources/json/about.en.txt; do
    [ -f "$tmp/moved/$file" ] || { echo "not installed: $file"; failed=1; }
done
checked=0
while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file")" = $'\177ELF' ] || continue
    found=$(unsafe_search_paths "$file")
    checked=$((checked + 1))
    [ -z "$found" ] || { echo "$found"; failed=1; }
done < <(find "$tmp/moved" "$build" -path '*/CMakeFiles' -prune -o -type f -perm -u+x -print0)
echo "library search paths checked in $checked executables"
[ "$checked" -gt 2 ] || failed=1

for program in "$tmp/moved/bin/Kinetra" "$tmp/kinetra-link" "$tmp/moved/bin/ServoManager"; do
    result=$(probe "$program")
    echo "$program: $result"
    [ "$result" = running ] || failed=1
done
# The command line runs installed too, with no display at all.
cli=$(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tmp/moved/bin/kinetra-cli" --version 2>&1) || true
echo "$tmp/moved/bin/kinetra-cli: $cli"
case "$cli" in "kinetra-cli "[0-9]*) ;; *) failed=1 ;; esac
# The virtual board's module, where it is built, is found in the moved folder's lib/.
if [ -f "$build/Kinetra/lib/kinetra-virtual-board.so" ]; then
    ports=$(cd / && env -u DISPLAY "$tmp/moved/bin/kinetra-cli" ports 2>&1) || true
    echo "$tmp/moved/bin/kinetra-cli ports: $(tail -n 1 <<<"$ports")"
    grep -q '^virtual' <<<"$ports" || failed=1
fi
result=$(probe "$tmp/broken/bin/Kinetra")
echo "without config: $result"
case "$result" in *config.json*) ;; *) failed=1 ;; esac
exit "$failed"
