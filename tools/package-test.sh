#!/usr/bin/env bash
# The two Debian packages as a player and a developer meet them: lintian --pedantic finds no
# error and no warning in either, and in a clean Debian 12 root (debootstrap from Debian's
# archive, then chroot) the game installs alone and plays as an ordinary user, then the tools
# install beside it and each runs: the product server answers the game, the mesh tool deforms,
# the report draws the game's trace.
#   tools/package-test.sh PACKAGE_DIR     (as root: debootstrap, chroot and mount need it)
# The clean root is downloaded once and kept as a tar file ($SUDS_ROOT_CACHE, by default
# PACKAGE_DIR/../package-test/debian-12.tar); every run unpacks a fresh copy of it.
set -euo pipefail
packages=$(cd "$1" && pwd)
cache=${SUDS_ROOT_CACHE:-$packages/../package-test/debian-12.tar}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
fail() { echo "package-test: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run it as root (debootstrap, chroot and mount need it)"
for tool in lintian debootstrap; do command -v $tool >/dev/null || fail "$tool is missing: bash tools/setup-deps.sh package"; done
game=$(ls "$packages"/suds_*.deb) tools=$(ls "$packages"/suds-studio-tools_*.deb) ||
  fail "no suds_*.deb and suds-studio-tools_*.deb in $packages (make deb)"

echo "== lintian --pedantic"
lintian --pedantic --fail-on error,warning --tag-display-limit 0 "$game" "$tools"

root=$(mktemp -d /tmp/suds-package-test.XXXXXX)
chmod 755 "$root"  # the root folder of the system: mktemp's 700 would shut the player out
cleanup() {
  for m in dev/pts dev proc; do mountpoint -q "$root/$m" && umount -l "$root/$m"; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
if [ ! -f "$cache" ]; then
  echo "== debootstrap bookworm (once, kept in $cache)"
  mkdir -p "$(dirname "$cache")"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 || fail "debootstrap failed: $(tail -5 "$root.log")"
  rm -f "$root.log"
  tar -C "$root" -cf "$cache.part" . && mv "$cache.part" "$cache"
else
  tar -C "$root" -xf "$cache"
fi
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$game" "$tools" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
# As the player: an ordinary account with its own home and the usual PATH (the game is in /usr/games).
as_player() {
  chroot --userspec=player:player "$root" env -i HOME=/home/player USER=player PATH=/usr/local/bin:/usr/bin:/bin:/usr/games "$@"
}
install_packages() { in_root apt-get install -y -qq --no-install-recommends "$@" >/dev/null || fail "apt-get install $* failed"; }

echo "== the game alone"
in_root apt-get update -qq
install_packages "/tmp/$(basename "$game")"
in_root useradd --create-home player
[ "$(as_player suds --version)" = "suds $(dpkg-deb -f "$game" Version)" ] || fail "suds --version: $(as_player suds --version)"
as_player suds --headless --autoplay --seconds 5 --trace /home/player/start.jsonl >/dev/null || fail "the game did not play"
[ -s "$root/home/player/.local/share/suds/SavedGame.json" ] || fail "the game saved no progress in the player's home"
grep -q '"kind":"scene","name":"GamePlay"' "$root/home/player/start.jsonl" || fail "the game did not reach its menu"
# Long enough for levels, for the report below (a headless minute takes a second or two).
as_player suds --headless --autoplay --seconds 60 --data-dir /home/player/long --trace /home/player/run.jsonl >/dev/null
grep -q '"kind":"level_start"' "$root/home/player/run.jsonl" || fail "the autoplay bot started no level"
for tool in suds-product-server suds-meshtool suds-report; do
  ! in_root sh -c "command -v $tool" >/dev/null || fail "$tool is installed with the game alone"
done

echo "== the tools beside it"
install_packages "/tmp/$(basename "$tools")"
# The pointer sweeps the default 1280x800 screen: somewhere it is over the small mesh.
picks=()
for x in $(seq 40 80 1240); do for y in $(seq 40 80 760); do picks+=(--pick "$x,$y"); done; done
as_player suds-meshtool --headless "${picks[@]}" | grep -q "^moved [1-9][0-9]* vertices" || fail "suds-meshtool moved nothing"
as_player suds-report -o /home/player/report.html autoplay=/home/player/run.jsonl >/dev/null
grep -q "<svg" "$root/home/player/report.html" || fail "suds-report drew no chart"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
as_player suds-product-server --host 127.0.0.1 --port "$port" --log /home/player/server.jsonl >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
as_player suds --headless --autoplay --seconds 5 --data-dir /home/player/with-server --server "http://127.0.0.1:$port" >/dev/null ||
  fail "the game did not play against the product server"
kill "$server"
wait "$server" 2>/dev/null || true
grep -q "fetchproject" "$root/home/player/server.jsonl" || fail "the product server got no request from the game"
echo "package-test: both packages are lintian-clean, install in a clean Debian 12 root and run as an ordinary user"
