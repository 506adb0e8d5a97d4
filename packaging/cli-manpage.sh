#!/bin/sh
# Writes the manual page of zelkor-cli from its own help texts, so the page
# never drifts from the program:  cli-manpage.sh ZELKOR_CLI VERSION OUT.1
set -eu
[ $# -eq 3 ] || { echo "usage: cli-manpage.sh ZELKOR_CLI VERSION OUT.1" >&2; exit 2; }
cli=$1
version=$2
out=$3

# Its own HOME and no port: the help must not depend on (or touch) the user's settings.
# In a sanitizer build a leak report at exit must not fail the build.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
run() { HOME="$home" ZELKOR_PORT= QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$cli" "$@"; }

# Plain text as roff: backslashes escaped, no line taken for a request.
roff() { sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/"; }

overview=$(run --help)
{
  echo ".TH ZELKOR-CLI 1 \"\" \"zelkor $version\" \"User Commands\""
  echo ".SH NAME"
  echo "zelkor-cli \\- iButton data logger files and loggers from a shell"
  echo ".SH SYNOPSIS"
  echo ".B zelkor-cli"
  echo ".I command"
  echo "[arguments]"
  echo ".SH DESCRIPTION"
  echo "Works on LXL files and on the configured 1-Wire port without the window program,"
  echo "with its stored display unit, precisions and language."
  echo "Exit status: 0 success, 1 failure (a one-line reason on standard error), 2 usage error."
  echo ".PP"
  echo ".nf"
  printf '%s\n' "$overview" | roff
  echo ".fi"
  echo ".SH COMMANDS"
  for command in $(printf '%s\n' "$overview" | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'); do
    echo ".SS $command"
    echo ".nf"
    run "$command" --help 2>&1 | roff
    echo ".fi"
  done
  echo ".SH ENVIRONMENT"
  echo ".TP"
  echo ".B ZELKOR_PORT"
  echo "The port used without \\fB\\-\\-port\\fR, for example \\fBsim:demo\\fR"
  echo "(a demo line of this process only, forgotten at exit; changes made on it by"
  echo "\\fBzelkor\\fR are not seen here) or \\fBsim:\\fIPATH\\fR (a line file, which keeps its state)."
  echo ".SH FILES"
  echo ".TP"
  echo ".I ~/Zelkor/Settings.bin"
  echo "The settings shared with \\fBzelkor\\fR(1); never rewritten by this tool."
  echo ".TP"
  echo ".I ~/Zelkor/port.txt"
  echo "The port, when neither \\fB\\-\\-port\\fR nor \\fBZELKOR_PORT\\fR names one."
  echo ".TP"
  echo ".I ~/Zelkor/lxl.key"
  echo "This installation's own LXL file key (64 hexadecimal digits), if any."
  echo ".SH SEE ALSO"
  echo ".BR zelkor (1)"
} > "$out.tmp"
mv "$out.tmp" "$out"
