#!/usr/bin/env bash
# Pictures of the message box a port that does not open brings up: a port that does not exist, a port
# another program holds, and a port owned by the dialout group opened by a user outside it (the program
# then runs as the unprivileged user "nobody"). The whole virtual screen is captured, as the message box
# is a window of its own. Builds nothing; needs Xvfb, xwd (x11-apps) and xwdtopnm/pnmtopng (netpbm).
#
#   scripts/screenshot-port-failures.sh BUILD_DIR [OUTPUT_DIR]
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [OUTPUT_DIR]}
out=${2:-$build/screenshots}
source "$(dirname "$0")/screenshot-setup.sh"
for tool in Xvfb xwd xwdtopnm pnmtopng setpriv flock; do
    command -v $tool >/dev/null || { echo "$0: $tool is not installed" >&2; exit 1; }
done

chmod 755 "$work" # the unprivileged run reads its settings folder there
display=:$((90 + RANDOM % 100))
# -ac: the unprivileged user may draw on this display too.
Xvfb "$display" -screen 0 1024x700x24 -ac -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
holder_pid=
stop_all() {
    [[ -n $holder_pid ]] && kill "$holder_pid" 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    cleanup
}
trap stop_all EXIT
sleep 1

# capture FILE: the screen with the program's windows on it. Without a window manager the root window's
# image shows a dialog above the main window unpainted, so each window is taken by itself and pasted in
# place, largest first.
capture() {
    local screen=$work/screen.pnm
    xwd -root -display "$display" -silent | xwdtopnm >"$screen" 2>/dev/null
    xwininfo -root -children -display "$display" |
        awk '/\("nvx-config" "nvx-config"\)/ { split($NF, at, "+"); split($(NF-1), size, "[x+]");
                                              print size[1] * size[2], $1, at[2], at[3] }' |
        sort -rn | while read -r _ id x y; do
            xwd -id "$id" -display "$display" -silent | xwdtopnm 2>/dev/null |
                pnmpaste - "$x" "$y" "$screen" >"$screen.next" && mv "$screen.next" "$screen"
        done
    pnmtopng "$screen" >"$1"
}

# shot NAME PORT [RUN-AS-PREFIX...]: the program connects to PORT at once; the screen is captured once
# the message box is up.
shot() {
    local name=$1 port=$2
    shift 2
    local config=$work/$name
    mkdir -p "$config"
    printf '[Connect]\r\nrb1=1\r\nrb2=0\r\nComPort=%s\r\n' "$port" >"$config/current.ini"
    chmod -R a+rwX "$config"
    DISPLAY=$display NVX_CONFIG_DIR=$config NVX_AUTOCONNECT=1 "$@" "$program" >"$work/$name.log" 2>&1 &
    local app=$!
    sleep 8
    capture "$out/$name.png"
    kill "$app" 2>/dev/null
    wait "$app" 2>/dev/null || true
    echo "$out/$name.png"
}

shot port-failure-missing /dev/ttyUSB7

"$devsim" --link "$work/held" >"$work/devsim.out" 2>"$work/devsim.err" &
devsim_pid=$!
wait_for_port "$work/devsim.out" "$work/devsim.err"
port=$(readlink -f "$work/held")
flock "$port" sleep 60 &
holder_pid=$!
sleep 0.3
shot port-failure-busy "$port"
kill "$holder_pid"
holder_pid=

# The node as a USB adapter's is: group dialout, read and write for owner and group only.
chgrp dialout "$port"
chmod 660 "$port"
shot port-failure-denied "$port" setpriv --reuid=nobody --regid=nogroup --clear-groups
