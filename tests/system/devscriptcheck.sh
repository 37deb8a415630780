#!/bin/sh
# Runs dev.sh's `run` from another folder, as a user does, with the build
# stood in for by a cmake that talks on standard output as Ninja does, and the
# packages taken as installed: standard output is the program's alone, and a
# relative name is the caller's. $1 is dev.sh, $2 the built program, $3 a
# scratch folder.
set -eu
devsh=$1
program=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/bin" "$scratch/checkout/build-run/app" "$scratch/elsewhere"
cp "$devsh" "$scratch/checkout/dev.sh"
ln -s "$program" "$scratch/checkout/build-run/app/orbitplot"
cat >"$scratch/bin/cmake" <<'STUB'
#!/bin/sh
echo "ninja: no work to do."
STUB
cat >"$scratch/bin/dpkg-query" <<'STUB'
#!/bin/sh
printf 'install ok installed'
STUB
chmod +x "$scratch/bin/cmake" "$scratch/bin/dpkg-query"
PATH=$scratch/bin:$PATH
export PATH

cd "$scratch/elsewhere"
"$program" --render - --steps 1000 >"$scratch/direct.png"
../checkout/dev.sh run --render - --steps 1000 >"$scratch/piped.png" 2>"$scratch/stderr.txt"
cmp "$scratch/direct.png" "$scratch/piped.png" || { echo "dev.sh run --render - is not the picture alone"; exit 1; }
grep -q 'no work to do' "$scratch/stderr.txt" || { echo "the build's words are not on stderr"; exit 1; }

../checkout/dev.sh run --render orbit.png --steps 1000 2>/dev/null
test -f "$scratch/elsewhere/orbit.png" || { echo "dev.sh run did not write orbit.png in the caller's folder"; exit 1; }
test ! -e "$scratch/checkout/orbit.png" || { echo "dev.sh run wrote orbit.png into the checkout"; exit 1; }
cmp "$scratch/direct.png" "$scratch/elsewhere/orbit.png"
rm -rf "$scratch"
echo "dev.sh run keeps standard output and the caller's folder"
