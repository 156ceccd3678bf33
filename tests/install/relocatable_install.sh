#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves it, and starts the installed programs
# from another folder, directly and through a symbolic link: each must find its own
# configuration and reach its event loop. A copy without its config must be noticed.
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

failed=0
for program in "$tmp/moved/bin/Kinetra" "$tmp/kinetra-link" "$tmp/moved/bin/ServoManager"; do
    result=$(probe "$program")
    echo "$program: $result"
    [ "$result" = running ] || failed=1
done
result=$(probe "$tmp/broken/bin/Kinetra")
echo "without config: $result"
case "$result" in *config.json*) ;; *) failed=1 ;; esac
exit "$failed"
