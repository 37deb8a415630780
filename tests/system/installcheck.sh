#!/bin/sh
# Installs orbitplot from the build folder $1 into a scratch folder $2 as a
# desktop would have it, checks what a desktop reads, runs the installed
# program, then makes the Debian package and lists it. $3 says whether the
# build writes videos: video or novideo.
set -eu
build=$1
scratch=$2
videos=${3:-video}
appid=org.orbitplot.orbitplot
rm -rf "$scratch"
mkdir -p "$scratch"

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr
usr=$scratch/root/usr
for file in bin/orbitplot share/applications/$appid.desktop share/metainfo/$appid.metainfo.xml \
            share/icons/hicolor/scalable/apps/$appid.svg share/man/man1/orbitplot.1.gz share/doc/orbitplot/copyright \
            share/doc/orbitplot/changelog.gz share/icons/hicolor/16x16/apps/$appid.png \
            share/icons/hicolor/24x24/apps/$appid.png share/icons/hicolor/32x32/apps/$appid.png \
            share/icons/hicolor/48x48/apps/$appid.png share/doc/orbitplot/screenshots/explorer.png \
            share/doc/orbitplot/screenshots/turntable.png share/lintian/overrides/orbitplot; do
    test -f "$usr/$file" || { echo "not installed: $file"; exit 1; }
done
# The window's module, where the installed program looks for it.
windowmodule=$(find "$usr/lib" -path '*/orbitplot/orbitplot-window.so')
[ -n "$windowmodule" ] || { echo "not installed: the window's module"; exit 1; }
# Qt's image writers' module, beside it.
imagemodule=$(find "$usr/lib" -path '*/orbitplot/orbitplot-images.so')
[ "$(dirname "$imagemodule")" = "$(dirname "$windowmodule")" ] || { echo "not installed: the image module"; exit 1; }
# The Python module, where built: in a folder the system's python3 reads,
# and imported from there.
pythonmodule=$(find "$usr/lib" -name 'orbitplot.cpython-*.so')
if [ -n "$pythonmodule" ]; then
    pythonfolder=$(dirname "${pythonmodule#"$scratch/root"}")
    python3=/usr/bin/python3
    "$python3" -c 'import sys; sys.exit(sys.argv[1] not in sys.path)' "$pythonfolder" ||
        { echo "the Python module is installed where python3 does not look: $pythonfolder"; exit 1; }
    (cd "$scratch" && PYTHONPATH=$(dirname "$pythonmodule") QT_QPA_PLATFORM=offscreen "$python3" -c \
        'import orbitplot; assert orbitplot.walk(10).shape == (10, 3)') ||
        { echo "the installed Python module does not import"; exit 1; }
fi
desktop-file-validate "$usr/share/applications/$appid.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/$appid.metainfo.xml"
grep -q '<project_license>MIT</project_license>' "$usr/share/metainfo/$appid.metainfo.xml"
# The metadata tells more than the window, and the screenshots it names are there.
for word in explorer Animations videos Lyapunov /usr/share/doc/orbitplot/screenshots/; do
    grep -q "$word" "$usr/share/metainfo/$appid.metainfo.xml" || { echo "the metadata does not tell $word"; exit 1; }
done
grep -q '^License: MIT$' "$usr/share/doc/orbitplot/copyright"
grep -q '^Exec=orbitplot$' "$usr/share/applications/$appid.desktop"
grep -q '^StartupWMClass=orbitplot$' "$usr/share/applications/$appid.desktop"
# The explorer, as an action of the entry.
grep -q "^Exec=orbitplot --explore$" "$usr/share/applications/$appid.desktop"
MANWIDTH=100 man --warnings -l "$usr/share/man/man1/orbitplot.1.gz" >"$scratch/manual.txt"
for section in "THE MAP" OPTIONS "EXIT STATUS" DIAGNOSTICS ENVIRONMENT "SEE ALSO"; do
    grep -q "^$section" "$scratch/manual.txt" || { echo "the manual has no section $section"; exit 1; }
done
# The manual tells every option that --help does, and the buttons.
for word in $("$usr/bin/orbitplot" --help | grep -o -- '--[a-z]*' | sort -u) Start Stop 'Clear Screen'; do
    grep -q -- "$word" "$scratch/manual.txt" || { echo "the manual does not tell $word"; exit 1; }
done

# Built hardened where the distribution says how: fortified calls, and
# relocations bound at start.
if command -v dpkg-buildflags >/dev/null; then
    readelf -W -d "$usr/bin/orbitplot" | grep -q BIND_NOW || { echo "not linked with -z now"; exit 1; }
    readelf -W -l "$usr/bin/orbitplot" | grep -q GNU_RELRO || { echo "not linked with relro"; exit 1; }
    readelf -W --dyn-syms "$usr/bin/orbitplot" | grep -q '__[a-z]*_chk' || { echo "no fortified calls"; exit 1; }
fi

env -u DISPLAY -u QT_QPA_PLATFORM LD_DEBUG=libs "$usr/bin/orbitplot" --render "$scratch/installed.png" \
    2>"$scratch/render-libraries.txt"
head -c 8 "$scratch/installed.png" | od -c | grep -q 'P   N   G' || { echo "the installed program wrote no PNG"; exit 1; }
# A render loads none of Qt's libraries, nor links them; the window loads
# them from its module.
grep -q 'calling init: .*libc\.so' "$scratch/render-libraries.txt" || { echo "no account of the render's libraries"; exit 1; }
! grep -q 'libQt6\|calling init: /proc/self/fd/' "$scratch/render-libraries.txt" ||
    { echo "a render loads Qt or a module"; exit 1; }
! readelf -W -d "$usr/bin/orbitplot" | grep -q 'NEEDED.*libQt6' || { echo "the program links Qt"; exit 1; }
# A format of Qt's writers, through the image module the installed program
# finds beside it.
env -u DISPLAY -u QT_QPA_PLATFORM LD_DEBUG=libs "$usr/bin/orbitplot" --render "$scratch/installed.bmp" \
    2>"$scratch/bmp-libraries.txt"
head -c 2 "$scratch/installed.bmp" | grep -q '^BM' && grep -q 'calling init: /proc/self/fd/' "$scratch/bmp-libraries.txt" ||
    { echo "the installed program wrote no BMP through its image module"; exit 1; }
status=0
env -u DISPLAY QT_QPA_PLATFORM=offscreen LD_DEBUG=libs "$usr/bin/orbitplot" 2>"$scratch/window-libraries.txt" || status=$?
[ "$status" = 1 ] && grep -q 'calling init: /proc/self/fd/' "$scratch/window-libraries.txt" &&
    grep -q 'calling init: .*libQt6Widgets' "$scratch/window-libraries.txt" &&
    grep -q '^orbitplot: no window can be shown' "$scratch/window-libraries.txt" ||
    { tail -5 "$scratch/window-libraries.txt"; echo "the installed program did not open its window's module"; exit 1; }
# A video, through the module that the installed program finds beside it;
# or, built without it, refused.
if [ "$videos" = video ]; then
    env -u DISPLAY -u QT_QPA_PLATFORM "$usr/bin/orbitplot" --render "$scratch/installed.mp4" --frames 2 --steps 1000 \
        --size 64x48
    test -s "$scratch/installed.mp4" || { echo "the installed program wrote no video"; exit 1; }
else
    status=0
    env -u DISPLAY -u QT_QPA_PLATFORM "$usr/bin/orbitplot" --render "$scratch/installed.mp4" --frames 2 --steps 1000 \
        --size 64x48 2>/dev/null || status=$?
    [ "$status" = 2 ] && [ ! -e "$scratch/installed.mp4" ] || { echo "the installed program did not refuse a video"; exit 1; }
    [ -z "$(find "$usr" -name 'orbitplot-video*')" ] || { echo "a video module installed without videos"; exit 1; }
fi

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >/dev/null
deb=$(ls "$scratch"/package/*.deb)
echo "package: $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Section Maintainer Depends
dpkg-deb --contents "$deb" | tee "$scratch/contents.txt"
for file in ./usr/bin/orbitplot ./usr/share/applications/$appid.desktop ./usr/share/metainfo/$appid.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/$appid.svg ./usr/share/man/man1/orbitplot.1.gz \
            ./usr/share/doc/orbitplot/copyright ./usr/share/doc/orbitplot/changelog.gz \
            ./usr/share/icons/hicolor/16x16/apps/$appid.png ./usr/share/icons/hicolor/48x48/apps/$appid.png \
            ".${windowmodule#"$scratch/root"}" ".${imagemodule#"$scratch/root"}" \
            ./usr/share/doc/orbitplot/screenshots/explorer.png; do
    grep -q " $file\$" "$scratch/contents.txt" || { echo "not in the package: $file"; exit 1; }
done
if [ -n "$pythonmodule" ]; then
    grep -q " .${pythonmodule#"$scratch/root"}\$" "$scratch/contents.txt" || { echo "not in the package: the Python module"; exit 1; }
fi
dpkg-deb --field "$deb" Depends | grep -q libqt6widgets6 || { echo "the package does not depend on Qt"; exit 1; }
dpkg-deb --field "$deb" Depends | grep -q libfreetype6 || { echo "the package does not depend on FreeType"; exit 1; }
dpkg-deb --field "$deb" Description | grep -q 'explored in a window' || { echo "the package's description tells only the window"; exit 1; }
# The package as Debian's own checks see it: no error, and neither the
# compilers' notes left in a binary nor an ldconfig call unexplained.
lintian -I --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.txt" 2>&1 ||
    { cat "$scratch/lintian.txt"; echo "lintian finds errors in the package"; exit 1; }
if grep -E 'maintscript-calls-ldconfig|binary-has-unneeded-section' "$scratch/lintian.txt"; then
    echo "lintian finds what the package should not have"; exit 1
fi
cat "$scratch/lintian.txt"
echo "installed, validated, rendered and packaged"
