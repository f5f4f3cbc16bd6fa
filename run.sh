#!/usr/bin/env bash
# ./run.sh test   install what is missing, build every tree, run every test
# ./run.sh demo [OPTIONS]  build the release tree and run the main job (tolvprint OPTIONS;
#                 --out DIR writes into DIR instead of out/demo)
# ./run.sh bench  build the release tree and run the benchmarks
# ./run.sh fuzz [SECONDS] [TARGET...]
#                 build the optimised fuzz tree and run every fuzz target (or those
#                 named) for SECONDS each (default 600), growing its corpus in
#                 tests/fuzz/corpus; an input that runs longer than
#                 TOLV_FUZZ_TIMEOUT seconds (default 25) is reported as a hang, one
#                 that holds more than TOLV_FUZZ_RSS_MB (default 2560) as out of memory
# Run (not sourced), the signals are taken from the first line on; until
# stopped_by is defined below, a signal still ends the run as it does later.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  trap 'echo "run.sh: interrupted (Ctrl-C): nothing more is run" >&2; exit 130' INT
  trap 'echo "run.sh: interrupted by SIGTERM: nothing more is run" >&2; exit 143' TERM
  trap 'echo "run.sh: interrupted by SIGHUP: nothing more is run" >&2; exit 129' HUP
fi
set -euo pipefail

# Ctrl-C (SIGINT to the whole process group, as a terminal sends it),
# SIGTERM or SIGHUP ends the command at any moment with exit code 128 + the
# signal, saying so. The step that was running gets the signal too and ends
# (a build removes what it half wrote, tolvprint its working folder); no
# later step runs, whatever the step's own exit code was: a build or a
# package check that had just finished exits 0, one cut short may exit 1
# ("failed"), and either is the interrupt's doing.
stop_on_signals() {
  trap 'stopped_by INT 2' INT
  trap 'stopped_by TERM 15' TERM
  trap 'stopped_by HUP 1' HUP
}

# The same in a subshell of the command's, without a word: the command says it.
stop_quietly_on_signals() {
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
}

# stopped_by <signal> <number>
stopped_by() {
  # The traps stay: a signal while this runs is held until it exits (one
  # reset to its default here would end the shell before it said a word).
  # The step running is stopped as Ctrl-C stops it (a terminal's Ctrl-C
  # reached it already; a signal sent to run.sh alone, as timeout and
  # service managers send it, did not), and ends before run.sh says a word.
  # It gets SIGINT whatever run.sh got: each step takes it as a stop, and a
  # shell says nothing of a command that SIGINT ended ("Terminated" for TERM);
  # one that ignores SIGINT gets SIGTERM (stop_steps).
  # A step's shell that took the signal while it started a command still
  # starts it (bash runs a trap only between commands): what starts after
  # the first look gets the signal at the next, until the step has ended.
  local -A signalled=()
  while stop_steps; do
    sleep 0.05 || true
  done
  wait || true
  [ -z "${tmp_log:-}" ] || rm -f "$tmp_log"
  # A terminal's step count or "^C" ends its line first.
  [ ! -t 2 ] || printf '\n' >&2
  if [ "$1" = INT ]; then
    echo "run.sh: interrupted (Ctrl-C): nothing more is run" >&2
  else
    echo "run.sh: interrupted by SIG$1: nothing more is run" >&2
  fi
  exit $((128 + $2))
}

# stop_steps: sends SIGINT once to each process this run started that still
# runs (its children, theirs, ...), all found before any is sent it, so none
# that a parent's end hands to another is missed; fails when none of this
# run's own children is left. `signalled` holds the processes already sent
# it, by id and program: a child that took it between its fork and its
# program's start lost it, and gets it again as that program. One that
# ignores SIGINT (all of them, when run.sh was started with it ignored, as a
# script's plain `&` starts it; a shell's background command before its
# traps are set) is sent SIGTERM instead.
stop_steps() {
  local -A children=() names=()
  local stat line pid ppid
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    pid=${line%% *}
    names[$pid]=${line%) *}
    line=${line##*) }  # after the program's name, which may hold anything
    line=${line#* }
    ppid=${line%% *}
    children[$ppid]+=" $pid"
  done
  [ -n "${children[$$]:-}" ] || return 1
  local todo=("$$") found=() ignoring=() p c ignored
  while [ ${#todo[@]} -gt 0 ]; do
    p=${todo[-1]}
    unset 'todo[-1]'
    for c in ${children[$p]:-}; do
      todo+=("$c")
      [ -z "${signalled["${names[$c]}"]:-}" ] || continue
      ignored=0
      while read -r line; do
        # SigIgn: a mask in hexadecimal, SIGINT its second bit
        if [[ $line == SigIgn:* ]]; then ignored=$(( (16#${line##*[[:space:]]} >> 1) & 1 )); fi
      done 2>/dev/null <"/proc/$c/status" || true
      if [ "$ignored" = 1 ]; then ignoring+=("$c"); else found+=("$c"); fi
      signalled["${names[$c]}"]=1
    done
  done
  [ ${#found[@]} -eq 0 ] || kill -s INT "${found[@]}" 2>/dev/null || true
  [ ${#ignoring[@]} -eq 0 ] || kill -s TERM "${ignoring[@]}" 2>/dev/null || true
}

# step <command...>: runs one step of the command (a program or one of the
# functions here) and returns its exit code, as if run in the foreground;
# bash takes a trapped signal only once the command in its foreground has
# ended, so the step runs in the background and is waited for, which a
# signal cuts short at once. It keeps the terminal as its input and
# Ctrl-C's default action (bash gives a background command neither), and
# removes the log it was writing when it is stopped.
step() {
  (
    trap '[ -z "${tmp_log:-}" ] || rm -f "$tmp_log"; exit 130' INT
    trap '[ -z "${tmp_log:-}" ] || rm -f "$tmp_log"; exit 143' TERM
    trap '[ -z "${tmp_log:-}" ] || rm -f "$tmp_log"; exit 129' HUP
    "$@"
  ) <&0 &
  wait $!
}

# Sourced (by the tests of its functions), it only defines its functions;
# run, it stops on those signals from its first step on.
tmp_log=
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  stop_on_signals
fi
# No command substitution runs on the way: bash forgets a Ctrl-C that comes
# while it waits for one whose command then ends normally, so what a command
# prints is read from a process substitution instead (a read that Ctrl-C
# cuts short is no error of its own: the trap then speaks).
caller=$PWD
case $0 in */*) cd "${0%/*}/" ;; esac
here=$PWD
read -r jobs < <(nproc) || jobs=${jobs:-1}

# What each command needs: the demo and the benchmarks only the release
# tree's build; the test trees besides 32-bit builds (multilib, qemu),
# Wine with the Windows cross-compiler for the conformance run, GoogleTest.
build_packages=(cmake ninja-build g++ lld libjpeg62-turbo-dev zlib1g-dev libfreetype-dev fonts-dejavu-core)
demo_packages=("${build_packages[@]}")
bench_packages=("${build_packages[@]}" libbenchmark-dev)
fuzz_packages=("${build_packages[@]}" clang-14)
test_packages=("${build_packages[@]}" g++-multilib clang-14 libgtest-dev googletest libgmock-dev liblcms2-dev
               qemu-user g++-mingw-w64-x86-64 wine wine64 xvfb xauth)

# ensure_packages <package...>: installs those of them that are missing.
ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "installing: ${missing[*]}"
  local sudo=()
  local uid
  read -r uid < <(id -u) || true
  [ "$uid" -eq 0 ] || sudo=(sudo)
  # Another package manager holding the lock is waited for (up to five
  # minutes) rather than failed at once.
  local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -qq)
  # The log is removed however the command ends (stopped_by too).
  read -r tmp_log < <(mktemp) || true
  local log=$tmp_log
  if ! "${apt[@]}" update >"$log" 2>&1 || ! "${apt[@]}" install -y "${missing[@]}" >>"$log" 2>&1; then
    tail -5 "$log" >&2
    if grep -qi "could not get lock\|unable to acquire\|is held by process" "$log"; then
      echo "run.sh: another package manager holds the package lock (see above); run again once it is done" >&2
    else
      echo "run.sh: installing ${missing[*]} failed (see above); install them and run again" >&2
    fi
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
  tmp_log=
}

# configure_build <dir> <cmake args...>
configure_build() {
  local dir=$1
  shift
  # Several work trees of one machine share compiled objects through ccache
  # when it is there; a build without it is the same build. Paths under the
  # checkout are hashed relative to it, and the working folder not at all, so
  # a clone of the same commit in another folder finds the objects the first
  # one compiled.
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
  fi
  cmake -S "$here" -B "$here/$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
  cmake --build "$here/$dir" -j "$jobs"
}

# The conformance programs built for Windows and run under Wine: one prefix in
# the build tree, one wineserver for the run, one X display for windows.
# A check that disagrees with Wine fails the run unless divergences.txt lists
# it with its reason.
run_conformance_win() {
  configure_build build-win -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Debug || return 1
  export WINEPREFIX="$here/build-win/wineprefix" WINEDEBUG=-all
  wineserver -k >/dev/null 2>&1 || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 </dev/null || true
    wineserver -k >/dev/null 2>&1 || true
  fi
  local rc=0 log="$here/build-win/conformance-wine.log"
  # One X display for the whole Wine session (its desktop process needs it
  # from the start); Wine's background processes are started first with their
  # output elsewhere, so they do not hold the run's output open. The display
  # has no window manager: Wine is told not to hand windows to one, or it
  # waits two seconds for one each time a window is shown or hidden.
  (cd "$here/build-win" && xvfb-run -a bash -c '
      wineserver -p
      wineboot >/dev/null 2>&1 </dev/null
      wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1
      timeout 600 wine tests/conformance/conformance.exe --divergences="$1" >"$2" 2>&1
      rc=$?
      wineserver -k
      exit $rc' run_conformance_win "$here/tests/conformance/divergences.txt" "$log") || rc=1
  local failed
  read -r failed < <(grep -c '^\[FAILED\]' "$log" || true) || true
  if [ $rc -eq 0 ]; then
    local known
    read -r known < <(grep -c 'known divergence' "$log" || true) || true
    echo "conformance under Wine: every check agrees (known divergences: $known)"
    return 0
  fi
  echo "conformance under Wine: $failed programs disagree with Wine (log: $log):"
  grep '^\[FAILED\]' "$log" || tail -20 "$log"
  return 1
}

# show_progress <dir> [heading]: ninja's "[n/N]" lines as a step count,
# rewritten in place on a terminal, every tenth of the way otherwise; the
# heading before the first step. A tree with nothing to build is said to be
# up to date (ninja's "[0/N]" line only re-checks the sources).
show_progress() {
  local dir=$1 heading=${2:-} line shown=-1 started=0
  while IFS= read -r line; do
    if [[ $line == "ninja: no work to do."* ]]; then
      echo "$dir is up to date: nothing to build"
      continue
    fi
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
    local n=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
    [ "$n" -gt 0 ] || continue
    if [ $started -eq 0 ]; then
      started=1
      [ -z "$heading" ] || echo "$heading"
    fi
    if [ -t 1 ]; then
      printf '\r  step %d of %d' "$n" "$total"
    elif [ $((n * 10 / total)) -ne "$shown" ]; then
      shown=$((n * 10 / total))
      echo "  step $n of $total"
    fi
  done
  [ ! -t 1 ] || [ $started -eq 0 ] || printf '\n'
}

# configure_build_quietly <dir> <cmake args...>: the same with its output in
# <dir>/build.log, shown only when the build fails; the terminal gets the
# step count.
configure_build_quietly() {
  local log="$here/$1/build.log" heading
  mkdir -p "$here/$1"
  if [ -f "$here/$1/build.ninja" ]; then
    heading="building $1 (log: $log)"
  else
    echo "building $1 for the first time: this takes a few minutes (log: $log)"
    heading=""
  fi
  # The build runs in a pipeline's subshell, which would go on to its next
  # command after one that exits 0 on Ctrl-C: it stops there too.
  if ! { stop_quietly_on_signals; configure_build "$@"; } 2>&1 | tee "$log" | show_progress "$1" "$heading"; then
    tail -40 "$log"
    echo "the build of $1 failed (log: $log)"
    return 1
  fi
}

run_ctest() {
  local dir=$1
  (cd "$here/$dir" && ctest --output-on-failure -j "$jobs" --timeout 900)
}

# The fuzz tree: clang, ASan + UBSan + libFuzzer. build-fuzz (-O0) runs the
# targets' fixed-count tests; build-fuzz-opt is the same tree at -O1, with
# the sanitizers and asserts still on, for campaigns (several times as many
# executions a second).
configure_fuzz() {
  configure_build build-fuzz -DCMAKE_BUILD_TYPE=Debug -DTOLV_SANITIZE=OFF -DTOLV_FUZZ=ON -DTOLV_WERROR=OFF \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
}

configure_fuzz_campaign() {
  configure_build build-fuzz-opt -DCMAKE_BUILD_TYPE=Debug -DTOLV_SANITIZE=OFF -DTOLV_FUZZ=ON -DTOLV_WERROR=OFF \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    "-DCMAKE_C_FLAGS_DEBUG=-O1 -g" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g"
}

# run_fuzz <seconds> [target...]: each target's new inputs land in a scratch
# folder, then the kept corpus is merged with them (libFuzzer's -merge keeps
# only inputs that add coverage), so the tree's corpus grows but stays small.
# An input that runs longer than the time-out is a hang and fails the run.
# A crash or hang leaves its input under build-fuzz-opt/fuzz-runs/<target>/.
run_fuzz() {
  local seconds=$1
  shift
  local status=0 target seeds kept maxlen
  local timeout=${TOLV_FUZZ_TIMEOUT:-25}
  # A target that grows past this many MB is stopped as out of memory: room
  # for three targets at once on a 24 GB machine beside the builds.
  local rss=${TOLV_FUZZ_RSS_MB:-2560}
  while read -r target seeds kept maxlen; do
    local name
    name=${target##*/}
    if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then
      continue
    fi
    local work="$here/build-fuzz-opt/fuzz-runs/$name"
    rm -rf "$work"
    mkdir -p "$work/seeds" "$work/new" "$work/merged" "$kept"
    "$seeds" "$work/seeds"
    echo "fuzzing $name for ${seconds}s (log: $work/fuzz.log)"
    local rc=0
    (cd "$work" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$target" -max_total_time="$seconds" -max_len="$maxlen" -timeout="$timeout" -rss_limit_mb="$rss" \
      -print_final_stats=1 \
      "$work/new" "$kept" "$work/seeds" >"$work/fuzz.log" 2>&1) || rc=$?
    grep -E '^stat::number_of_executed_units|^stat::peak_rss' "$work/fuzz.log" | sed "s/^/  $name /" || true
    if [ $rc -ne 0 ]; then
      echo "  $name FOUND A FAULT (exit $rc):"
      grep -E 'ERROR|SUMMARY|runtime error|Test unit written|timeout' "$work/fuzz.log" | head -5 | sed 's/^/    /'
      status=1
    fi
    "$target" -merge=1 -max_len="$maxlen" -timeout="$timeout" -rss_limit_mb="$rss" "$work/merged" "$kept" "$work/new" \
      >"$work/merge.log" 2>&1 || true
    if compgen -G "$work/merged/*" >/dev/null; then
      find "$kept" -type f -delete
      cp "$work/merged"/* "$kept"/
    fi
    local inputs
    read -r inputs < <(ls "$kept" | wc -l) || true
    echo "  $name corpus: $inputs inputs"
  done <"$here/build-fuzz-opt/fuzz_targets.txt"
  return $status
}

usage() {
  cat <<EOF
usage: $0 test | demo [OPTIONS] | bench | fuzz [SECONDS] [TARGET...]
  test    install what is missing, build every tree, run every test
  demo    build the release tree and print the sample document (out/demo/index.html);
          $0 demo --help lists its options
  bench   build the release tree and run the benchmarks
  fuzz    run every fuzz target (or those named) for SECONDS each (600)
  $0 COMMAND --help (or -h): that command's usage, at once (nothing installed or built)
EOF
}

# command_usage <command>: one command's usage, answered at once: nothing
# is installed or built for it. The demo's is tolvprint's own (usage.txt),
# named as the person ran it.
command_usage() {
  case "$1" in
    test)
      cat <<EOF
usage: $0 test
  installs the Debian packages the test trees need, builds every tree (build, build-x86,
  build-tsan, build-fuzz and build-win) and runs every test; exit code 0 when all pass
EOF
      ;;
    demo)
      local text
      text=$(<"$here/tools/tolvprint/usage.txt")
      text=${text//@COMMAND@/"$0 demo"}
      text=${text//@OUT@/"[--out FOLDER] "}
      text=${text//$'\n'@OUTDEFAULT@/$'\n'"                   (default: out/demo of the checkout, wherever the command runs)"}
      printf '%s\n' "$text"
      ;;
    bench)
      cat <<EOF
usage: $0 bench
  builds the release tree with the benchmarks and runs each of them (figures in bench/README.md)
EOF
      ;;
    fuzz)
      cat <<EOF
usage: $0 fuzz [SECONDS] [TARGET...]
  builds the optimised fuzz tree and runs every fuzz target (or those named) for SECONDS
  each (default 600), growing its corpus in tests/fuzz/corpus; an input that runs longer
  than TOLV_FUZZ_TIMEOUT seconds (default 25) is reported as a hang
EOF
      ;;
  esac
}

# asks_for_help <argument...>: true when an argument is --help or -h, and
# not the value of a demo option that takes any text: as tolvprint reads
# them, the argument after one of those is its value, whatever it is.
asks_for_help() {
  while [ $# -gt 0 ]; do
    case "$1" in
      --help | -h) return 0 ;;
      --out | --document | --stamp)
        if [ $# -gt 1 ]; then shift; fi
        ;;
    esac
    shift
  done
  return 1
}

# Sourced (by the tests of its functions), it only defines them.
if [ "${BASH_SOURCE[0]}" != "$0" ]; then
  return 0
fi
if [ $# -lt 1 ]; then
  usage >&2
  exit 2
fi
cmd=$1
case "$cmd" in
  test | demo | bench | fuzz)
    if asks_for_help "${@:2}"; then
      command_usage "$cmd"
      exit 0
    fi
    ;;
esac
case "$cmd" in
  -h | --help | help)
    usage
    ;;
  test)
    step ensure_packages "${test_packages[@]}"
    status=0
    # Each tree's heading comes before its build's and its tests' lines.
    echo "== build: x86-64 with AddressSanitizer and UndefinedBehaviorSanitizer"
    step configure_build build -DCMAKE_BUILD_TYPE=Debug -DTOLV_SANITIZE=ON
    step run_ctest build || status=1
    echo "== build-x86: i386 under QEMU"
    step configure_build build-x86 -DCMAKE_BUILD_TYPE=Debug -DTOLV_SANITIZE=ON -DTOLV_X86=ON
    step run_ctest build-x86 || status=1
    echo "== build-tsan: ThreadSanitizer"
    step configure_build build-tsan -DCMAKE_BUILD_TYPE=Debug -DTOLV_SANITIZE=OFF -DTOLV_TSAN=ON
    step run_ctest build-tsan || status=1
    echo "== build-fuzz: each fuzz target a fixed number of times"
    step configure_fuzz
    step run_ctest build-fuzz || status=1
    echo "== build-win: the conformance programs under Wine"
    step run_conformance_win || status=1
    if [ $status -ne 0 ]; then
      echo "run.sh test: FAILED"
      exit 1
    fi
    echo "run.sh test: all trees passed"
    ;;
  demo)
    step ensure_packages "${demo_packages[@]}"
    step configure_build_quietly build-rel -DCMAKE_BUILD_TYPE=Release -DTOLV_SANITIZE=OFF -DTOLV_TESTS=OFF -DTOLV_WERROR=ON
    # tolvprint takes the last --out it is given: one on the command line
    # wins over out/demo, and its last line names the folder it wrote. It
    # runs where the command was given, so a relative --out is taken from there.
    cd "$caller"
    # Its usage and refusals name the command the person ran.
    TOLVPRINT_COMMAND="$0 demo" step "$here/build-rel/tools/tolvprint/tolvprint" --out "$here/out/demo" "${@:2}"
    ;;
  bench)
    step ensure_packages "${bench_packages[@]}"
    step configure_build_quietly build-rel -DCMAKE_BUILD_TYPE=Release -DTOLV_SANITIZE=OFF -DTOLV_TESTS=OFF -DTOLV_BENCH=ON -DTOLV_WERROR=ON
    found=0
    for b in "$here"/build-rel/bench/bench_*; do
      [ -x "$b" ] || continue
      found=1
      step "$b"
    done
    [ $found -eq 1 ] || echo "No benchmarks yet."
    ;;
  fuzz)
    step ensure_packages "${fuzz_packages[@]}"
    step configure_fuzz_campaign
    step run_fuzz "${2:-600}" "${@:3}" || { echo "run.sh fuzz: a target found a fault"; exit 1; }
    echo "run.sh fuzz: no target found a fault"
    ;;
  *)
    echo "run.sh: unknown command \"$cmd\" ($0 --help lists the commands)" >&2
    exit 2
    ;;
esac
