#!/usr/bin/env bash
# Installs what is missing, then runs every check of every edition: each
# scripts/checks/*.sh (each builds what it tests). The command fails if any
# check fails, and shows that check's whole output.
#
# The checks run side by side: building takes the processor, most tests wait
# on the game (its typing, its pauses, the duel's real clock). A check that
# takes a step ("# steps: build test" in its head) is built in one lane with
# the other such builds, one after another at -j 2, the optimised Linux
# build first; its tests then run in the background while the next edition is
# built. A check without steps runs whole in the background from the moment
# the first build is done (00-format in front: it takes seconds). Each
# check's output goes to a log, shown whole when the check ends; its build
# and test times are printed, wall and processor time, and again at the end.
#
# The Linux recordings that the Windows and web checks replay are walked once
# (tests/e2e/lib/linux_recordings.sh keeps them in LINUX_RECORDINGS).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"

logs=$(mktemp -d)
export LINUX_RECORDINGS=$logs/linux-recordings
export RULEHORROR_REALTIME_LATER=1  # the sound's real-clock tests, at the end
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  rm -rf "$logs"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
began=$(date +%s)

# timed NAME STEP COMMAND...: runs it, its output to $logs/NAME.STEP, and
# prints how long it took (wall and processor time of it and its children).
timed() {
  local name=$1 step=$2 start rc=0
  shift 2
  start=$(date +%s)
  /usr/bin/time -f '%e %U %S' -o "$logs/$name.$step.time" "$@" >"$logs/$name.$step" 2>&1 || rc=$?
  read -r wall user sys <"$logs/$name.$step.time" || true
  printf '==> %-20s %-5s %s in %4d s (processor %d s), at %d s\n' "$name" "$step" \
    "$([ "$rc" = 0 ] && echo passed || echo FAILED)" "$(( $(date +%s) - start ))" \
    "$(awk -v u="${user:-0}" -v s="${sys:-0}" 'BEGIN { printf "%.0f", u + s }')" "$(( $(date +%s) - began ))" |
    tee -a "$logs/summary"
  return "$rc"
}

failed=()
show() {  # NAME STEP: its log, whole
  echo "---------------------------------------- $1 ($2)"
  cat "$logs/$1.$2"
}
# background NAME STEP COMMAND...: in a process group of its own, killed if
# the command is stopped.
background() {
  set -m
  ( timed "$@" && touch "$logs/$1.$2.ok" ) &
  set +m
  pids+=($!)
  echo "$1 $2" >"$logs/pid.$!"
}

# The lane: the optimised Linux build first (the Windows and web checks
# replay with it), then the page (its checks take longest, and the screen
# reader's check plays the same site: one build of it, never two at once),
# then the others in order. The checks without steps start once the first
# build is done.
first=(20-linux-release 40-web 45-screen-reader)
lane=()
whole=()
for name in "${first[@]}"; do
  [ ! -e "$root/scripts/checks/$name.sh" ] || lane+=("$root/scripts/checks/$name.sh")
done
for check in "$root"/scripts/checks/*.sh; do
  name=$(basename "$check" .sh)
  if [ "$name" = 00-format ]; then
    timed "$name" all bash "$check" || { show "$name" all; exit 1; }
  elif ! grep -q '^# steps: build test' "$check"; then
    whole+=("$check")
  elif [[ " ${first[*]} " != *" $name "* ]]; then
    lane+=("$check")
  fi
done
for check in "${lane[@]}"; do
  name=$(basename "$check" .sh)
  if timed "$name" build bash "$check" build; then
    background "$name" test bash "$check" test
  else
    show "$name" build
    failed+=("$name")
  fi
  for w in "${whole[@]}"; do
    background "$(basename "$w" .sh)" all bash "$w"
  done
  whole=()
done

while [ ${#pids[@]} -gt 0 ]; do
  wait -n -p done "${pids[@]}" || true
  read -r name step <"$logs/pid.$done"
  left=()
  for pid in "${pids[@]}"; do [ "$pid" = "$done" ] || left+=("$pid"); done
  pids=("${left[@]}")
  [ -e "$logs/$name.$step.ok" ] || failed+=("$name")
  show "$name" "$step"
done

# Last, on a machine the builds and browsers have left: the tests timed by
# the sound's real clock (a check whose head says "# realtime:").
for check in "${lane[@]}"; do
  name=$(basename "$check" .sh)
  grep -q '^# realtime:' "$check" || continue
  [[ " ${failed[*]} " != *" $name "* ]] || continue
  timed "$name" realtime bash "$check" realtime || failed+=("$name")
  show "$name" realtime
done

echo "==> every step: its time (wall, processor) and when it ended, after the installation:"
cat "$logs/summary"
echo "==> all checks: $(( $(date +%s) - began )) s after the installation"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAIL: ${failed[*]}"
  # Last, what failed in each, in brief (its whole log is above): a reader of
  # only the output's tail still sees which test and why.
  for name in "${failed[@]}"; do
    cat "$logs/$name".* 2>/dev/null | grep -avE '^==> ' |
      grep -aE '(^|\] )(FAIL|not ok)|FAILED|Error:|error:|^[[:space:]]+[0-9]+ - .+ \(' | grep -avE '\((Skipped|Disabled)\)$' |
      tail -n 6 | cut -c 1-200 |
      sed "s/^/$name: /" || true
  done
  exit 1
fi
