#!/usr/bin/env bash
# Starts a private CUPS server with a queue on the cups-pdf backend, then runs the given
# test program against it: CUPS_SERVER names its socket, QUILLET_CUPS_QUEUE the queue,
# QUILLET_CUPS_OUT the folder the PDFs come out in and TMPDIR a temporary folder of its own.
# Exits 77 (skipped) when the server cannot be set up, saying why; stops the server and
# removes what it made on exit.
set -uo pipefail

QUEUE=QuilletTestPDF
PPD=lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
BACKEND_CONF=/etc/cups/cups-pdf-$QUEUE.conf
TEST_PROGRAM=${1:?usage: CupsPrintTest.sh TEST_PROGRAM [ARGUMENTS...]}
shift

skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}

dir=""
cupsd_pid=""
wrote_backend_conf=""

cleanup() {
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
  fi
  [ -n "$wrote_backend_conf" ] && rm -f "$BACKEND_CONF"
  [ -n "$dir" ] && rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

check_prerequisites() {
  [ -x /usr/sbin/cupsd ] || skip "cupsd is not installed (Debian package cups)"
  [ -e /usr/lib/cups/backend/cups-pdf ] || skip "the cups-pdf backend is not installed (printer-driver-cups-pdf)"
  local tool
  for tool in lpadmin lpstat pdfinfo pdftotext; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
  done
  getent group lp >/dev/null || skip "there is no lp group for cupsd to run as"
  [ "$(id -u)" -eq 0 ] || skip "not root: cups-pdf reads its output folder from $BACKEND_CONF, which only root can write"
  [ -e "$BACKEND_CONF" ] && skip "$BACKEND_CONF exists already; another queue named $QUEUE may be in use"
}

write_configuration() {
  dir=$(mktemp -d /tmp/quillet-cups-XXXXXX) || skip "no temporary folder"
  mkdir -p "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/out" "$dir/tmp"
  chgrp -R lp "$dir" && chmod 775 "$dir" "$dir/spool" "$dir/cache" "$dir/state" && chmod 1777 "$dir/spool/tmp" "$dir/out" ||
    skip "the temporary folder could not be given to the lp group"
  cat >"$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
WebInterface No
Browsing No
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
# A policy without limits makes the server leave some requests unanswered.
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/spool/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
EOF
  # The cups-pdf backend reads its output folder from here, whatever server runs it.
  printf 'Out %s\n' "$dir/out" >"$BACKEND_CONF" || skip "$BACKEND_CONF could not be written"
  wrote_backend_conf=1
}

server_log() {
  tail -20 "$dir/log/error_log" >&2 2>/dev/null
}

start_server() {
  /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" &
  cupsd_pid=$!
  export CUPS_SERVER=$dir/cups.sock
  local tries
  for tries in $(seq 100); do
    # lpstat -r succeeds either way; it says whether the scheduler answered.
    [ "$(LC_ALL=C lpstat -r 2>/dev/null)" = "scheduler is running" ] && return 0
    kill -0 "$cupsd_pid" 2>/dev/null || { cupsd_pid=""; server_log; skip "cupsd stopped while starting"; }
    sleep 0.1
  done
  server_log
  skip "cupsd did not answer on $CUPS_SERVER within 10 seconds"
}

add_queue() {
  timeout 20 lpadmin -p "$QUEUE" -E -v "cups-pdf:/$QUEUE" -m "$PPD" || { server_log; skip "lpadmin could not add the queue $QUEUE"; }
  # Without pdftocairo the text comes out as Type 3 glyphs that pdftotext cannot read.
  timeout 20 lpadmin -p "$QUEUE" -o pdftops-renderer-default=pdftocairo || skip "lpadmin could not set the queue's renderer"
}

check_prerequisites
write_configuration
start_server
add_queue
QUILLET_CUPS_QUEUE=$QUEUE QUILLET_CUPS_OUT=$dir/out TMPDIR=$dir/tmp "$TEST_PROGRAM" "$@"
status=$?
[ "$status" -eq 0 ] || server_log
exit "$status"
