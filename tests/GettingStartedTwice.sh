#!/usr/bin/env bash
# Getting started of the README, run as written twice on a clean copy of the clone's samples
# with this tree's programs, then the demo's copy of the catalogue: each command gives the same
# result again (the same reply, the same PDF, the same stored files), nothing is left inside the
# copy's own samples, and the demo still copies the catalogue.
#   GettingStartedTwice.sh SOURCE_DIR KARN_SIM KARN_HOST
set -euo pipefail
source_dir=$1
karn_sim=$2
karn_host=$3
work=$(mktemp -d /tmp/getting-started-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "getting started: $*" >&2
  exit 1
}

# A clean copy of what Getting started reads from the top of a clone (a clone holds no link: one
# an earlier run left in this tree is not copied).
clone="$work/clone"
mkdir -p "$clone/scripts"
cp "$source_dir/README.md" "$clone/"
cp "$source_dir/scripts/copy-catalogue" "$clone/scripts/"
cp -R "$source_dir/samples" "$clone/"
find "$clone" -type l -delete

# Its commands: the indented lines of the section, the build left out (this tree built the
# programs), pointed at this tree's programs, a folder of the test's own and a free port. The
# wait for the server to listen asks it instead of sleeping.
# A port nothing listens on, below the range the system hands to other sockets: a port of that
# range may be taken by another program's connection before the server listens on it.
read -r ephemeral _ </proc/sys/net/ipv4/ip_local_port_range
(( ephemeral > 12000 )) || ephemeral=32768
for _ in $(seq 1 100); do
  port=$((10000 + RANDOM % (ephemeral - 10000)))
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
done
commands=$(awk '/^## Getting started/ { inside = 1; next } /^## / { inside = 0 } inside && /^    / { print substr($0, 5) }' \
  "$clone/README.md" | grep -v -e '^scripts/setup' -e '^scripts/configure' -e '^cmake --build')
commands=${commands//build\/release\/tools\/karn-sim\/karn-sim/\"\$KARN_SIM\"}
commands=${commands//build\/release\/host\/app\/karn-host/\"\$KARN_HOST\"}
commands=${commands//\/tmp\//$work\/}
commands=${commands//8800/$port}
commands=${commands//sleep 1  # until it listens/listening}
for expected in '"$KARN_SIM" --catalogue' '"$KARN_HOST" --server' 'listening' 'kill %1'; do
  [[ "$commands" == *"$expected"* ]] || fail "Getting started has no command with $expected: $commands"
done
{
  echo 'listening() {'
  echo '  for _ in $(seq 1 1200); do (exec 3<>"/dev/tcp/127.0.0.1/'"$port"'") 2>/dev/null && return 0; sleep 0.05; done'
  echo '  return 1'
  echo '}'
  echo 'trap '\''kill $(jobs -p) 2>/dev/null || true'\'' EXIT'
  echo "$commands"
} >"$work/getting-started.sh"

catalogue="$work/karn-catalogue"
# What a run leaves: the reply, the PDF's pages, the stored files of the catalogue's copy.
run() {
  local n=$1
  (cd "$clone" && KARN_SIM="$karn_sim" KARN_HOST="$karn_host" bash -e "$work/getting-started.sh") \
    </dev/null >"$work/run$n.out" 2>"$work/run$n.err" || {
    cat "$work/run$n.out" "$work/run$n.err" >&2
    fail "run $n of Getting started failed"
  }
  grep -qx 'true OK' "$work/run$n.out" || { cat "$work/run$n.out" "$work/run$n.err" >&2; fail "run $n did not print true OK"; }
  pdfinfo "$catalogue/files/hello/footwear.pdf" | grep '^Pages:' >"$work/pages$n"
  (cd "$catalogue" && find . -path ./documents -prune -o -print | sort) >"$work/files$n"
  local link
  link=$(find "$clone" -type l -print -quit)
  [[ -z "$link" ]] || fail "run $n left a link in the clone: $link -> $(readlink "$link")"
}
run 1
run 2
diff "$work/pages1" "$work/pages2" >&2 || fail "the second run's PDF has other pages"
grep -q '^Pages: *2$' "$work/pages2" || fail "the PDF has not 2 pages: $(cat "$work/pages2")"
diff "$work/files1" "$work/files2" >&2 || fail "the second run left other files in the catalogue's copy"
[[ -f "$catalogue/objects/written/DOC-1.xml" ]] || fail "no stored document DOC-1"
[[ "$(readlink "$work/karn-assets/products")" == "$clone/samples/catalogue/assets" ]] ||
  fail "the asset location's products are not the clone's images"

# The demo's copy of the catalogue after both runs.
"$clone/scripts/copy-catalogue" "$clone/samples/catalogue" "$work/demo-catalogue" ||
  fail "the demo cannot copy the catalogue after Getting started ran twice"
echo "getting started: ran twice alike ($(cat "$work/pages2")), the demo's copy of the catalogue made"
