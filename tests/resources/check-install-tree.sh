#!/bin/sh
# Installs a build under /usr in a scratch root, as the package installs it,
# and checks that the desktop finds what the files name one another by: the
# metadata's desktop entry (appstreamcli validate-tree), the entry's program
# and its icon in every size of the icon theme, and the manual page.
#   check-install-tree.sh BUILD_DIR SCRATCH_DIR APP_ID
set -eu
BUILD=$1
ROOT=$2
ID=$3

rm -rf "$ROOT"
DESTDIR="$ROOT" cmake --install "$BUILD" --prefix /usr >/dev/null
USR="$ROOT/usr"
FAILED=0
missing() {
    echo "missing: $1"
    FAILED=1
}

if command -v appstreamcli >/dev/null; then
    appstreamcli validate-tree --no-net "$ROOT" || FAILED=1
fi

ENTRY="$USR/share/applications/$ID.desktop"
[ -f "$ENTRY" ] || missing "$ENTRY"
[ -f "$USR/share/metainfo/$ID.metainfo.xml" ] || missing "the metadata"
PROGRAM=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$ENTRY")
[ -x "$USR/bin/$PROGRAM" ] || missing "the program $PROGRAM that the entry starts"
ICON=$(sed -n 's/^Icon=//p' "$ENTRY")
[ "$ICON" = "$ID" ] || { echo "the entry's icon is $ICON, not $ID"; FAILED=1; }
for SIZE in 16 22 24 32 48 64 128 256; do
    [ -f "$USR/share/icons/hicolor/${SIZE}x${SIZE}/apps/$ICON.png" ] || missing "the $SIZE pixel icon"
done
[ -f "$USR/share/icons/hicolor/scalable/apps/$ICON.svg" ] || missing "the scalable icon"
[ -f "$USR/share/man/man1/$PROGRAM.1.gz" ] || missing "the manual page"
[ -f "$USR/share/doc/zovorad/copyright" ] || missing "the copyright file"
exit $FAILED
