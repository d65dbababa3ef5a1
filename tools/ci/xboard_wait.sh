# Sourced by the scripts that run a match under headless xboard.
# xboard stays up after the match when it has no window to close:
# await_match OUT PID SECONDS waits for its final score line in OUT/xboard.out
# (or for it to end, or for the time to run out), then ends it.
await_match() {
  out=$1
  xboard=$2
  limit=$3
  waited=0
  while ! grep -q "final score" "$out/xboard.out" 2>/dev/null; do
    if ! kill -0 "$xboard" 2>/dev/null || [ "$waited" -ge "$limit" ]; then break; fi
    sleep 1
    waited=$((waited + 1))
  done
  pkill -TERM -P "$xboard" 2>/dev/null || true
  kill "$xboard" 2>/dev/null || true
  sleep 1
  pkill -f "xboard -noGUI.*$out" 2>/dev/null || true
}
