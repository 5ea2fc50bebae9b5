#!/usr/bin/env bash
# release.sh — builds the programs from a clean export of the current commit and writes the release zip and floppy image.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PAGEDOCK_BUILD:-$root/build}"
out="$build/release"

# Only what the commit holds goes in: uncommitted changes and untracked files of the clone stay out.
commit="$(git -C "$root" rev-parse HEAD)"
SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct "$commit")"
export SOURCE_DATE_EPOCH
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    echo "release.sh: the clone has uncommitted changes; the release is built from commit ${commit:0:12} without them"
fi

work="$(mktemp -d -t pagedock-release.XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/tree"
git -C "$root" archive --format=tar "$commit" | tar -x -C "$work/tree"
git -C "$root" archive --format=zip --prefix=pagedock-1.0/ "$commit" >"$work/SOURCES.ZIP"

echo "== release build of ${commit:0:12}"
cmake -S "$work/tree" -B "$work/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build" -j"$(nproc)" --target pagedock sample_asciitab sample_notepad >/dev/null

/usr/bin/python3 "$work/tree/tools/pack_release.py" --programs "$work/build/dos" --tree "$work/tree" \
    --sources "$work/SOURCES.ZIP" --out "$out" >"$work/written"
echo "Release files:"
sed 's/^/  /' "$work/written"
