#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs each program from the installed tree with
# a fresh HOME: the installed programs find what they ship under share/ and lib/, answer as the
# build tree does, and write only into the per-user folder, never into the installation (the
# suite runs as root, so permissions would not stop them).
#   InstallTest.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
sim_pid=
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

app_id=org.trelutility.TrelUtility
for path in bin/trel bin/trel-sim bin/trel-utility \
    share/trel-utility/files/Option.ini share/trel-utility/files/PrinterTypeList_Label.ini \
    lib/trel-utility/PrtDll/libPrtCommandsDll.so lib/trel-utility/PrtDll/PrtCommands.ini \
    share/trel-sim/profiles/Oak100.ini \
    share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/icons/hicolor/scalable/apps/trel-utility.svg \
    share/icons/hicolor/16x16/apps/trel-utility.png share/icons/hicolor/256x256/apps/trel-utility.png \
    share/man/man1/trel.1.gz share/man/man1/trel-sim.1.gz share/man/man1/trel-utility.1.gz \
    share/bash-completion/completions/trel \
    share/ansible/collections/ansible_collections/trel/printers/plugins/modules/params.py \
    share/doc/trel/copyright share/doc/trel-utility/changelog.gz; do
  [ -s "$prefix/$path" ] || fail "the installation lacks $path"
done
[ ! -e "$prefix/bin/files" ] || fail "configuration installed beside the programs"

export HOME=$work/home
mkdir -p "$HOME"
unset XDG_DATA_HOME XDG_CONFIG_HOME LOCALAPPDATA TREL_DEV_FOLDER
user_data=$HOME/.local/share/TrelUtility

# ansible-core finds the collection where the package puts it (/usr/share/ansible/collections).
ANSIBLE_COLLECTIONS_PATH=$prefix/share/ansible/collections ansible-doc trel.printers.params >/dev/null ||
  fail "ansible-doc does not find the installed collection"
# A distributor may ship a printer list; the user's first run starts from it.
shipped=$prefix/share/trel-utility/files
printf '\r\nOak100|USB|USB|shipped|\r\n' >"$shipped/PrinterList.txt"
snapshot() { (cd "$prefix" && find . -printf '%p %s %T@\n' | sort); }
installed=$(snapshot)
bin=$prefix/bin

"$bin/trel" --help >"$work/help.txt" || fail "trel --help exited $?"
grep -q "getval" "$work/help.txt" || fail "trel --help does not list the commands"

"$bin/trel" caps Oak100 >"$work/caps.txt" || fail "trel caps Oak100 exited $?"
# Both lines come from the shipped configuration under share/trel-utility/files/.
grep -qx "capability: Oak_ParameterSetting" "$work/caps.txt" || fail "trel caps did not read the capability file"
grep -qx "map model: Oak100" "$work/caps.txt" || fail "trel caps did not read the printer map"

address=127.0.0.151
"$bin/trel-sim" --printer "Oak100@$address:0" --profile "$prefix/share/trel-sim/profiles/Oak100.ini" \
  >"$work/sim.txt" 2>&1 &
sim_pid=$!
for _ in $(seq 1 100); do
  grep -q "^listening " "$work/sim.txt" && break
  kill -0 "$sim_pid" 2>/dev/null || fail "trel-sim ended: $(cat "$work/sim.txt")"
  sleep 0.1
done
port=$(sed -n "s/^listening Oak100 $address:\([0-9]*\)$/\1/p" "$work/sim.txt")
[ -n "$port" ] || fail "trel-sim did not listen: $(cat "$work/sim.txt")"
[ "$("$bin/trel" --port "NET,$address:$port" getval version)" = "2.1.0" ] || fail "getval version against trel-sim"
[ "$("$bin/trel" --port "NET,$address:$port" getval printer)" = "Oak100" ] || fail "getval printer against trel-sim"

shown=$(TREL_QUIT_AFTER_SHOW=1 timeout 120 "$bin/trel-utility") || fail "trel-utility exited $?"
# The caption carries the build's version, as trel and About do.
version="V$("$bin/trel" --version | sed -n 's/^trel //p')"
[ "$version" != "V" ] || fail "trel --version printed no version"
case "$shown" in
  "main window shown: "*"$version"*) ;;
  *) fail "trel-utility printed '$shown'" ;;
esac

[ "$(snapshot)" = "$installed" ] || fail "the programs wrote into the installation: $(diff <(echo "$installed") <(snapshot))"
[ -f "$user_data/PrtConfig_SysPm.ini" ] || fail "no per-user settings in $user_data"
for name in PrinterList.txt Option.ini; do
  cmp -s "$user_data/files/$name" "$shipped/$name" || fail "the per-user $name is not the shipped one"
done
echo "installed tree runs from $prefix"
