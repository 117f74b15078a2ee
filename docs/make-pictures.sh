#!/usr/bin/env bash
# Makes the README's pictures: docs/listing.png (a display listing of examples/hello.pas) and
# docs/usage.png (the usage screen). Each is a real terminal: quorlix runs in a tmux pane, the
# pane is captured with its attributes (capture-pane -e) and docs/ansi_to_png.py draws it.
# Run it from anywhere after a change to the screens: docs/make-pictures.sh
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)

needed=(tmux python3-pil fonts-dejavu-core)
missing=()
for p in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
make --no-print-directory build >/dev/null

work=$(mktemp -d)
socket=quorlix-pictures-$$
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp examples/hello.pas "$work/"

# The last line of the pane that is not blank; the prompt ends it once the command is done.
last_line() {
  tmux -L "$socket" capture-pane -p -t picture | sed 's/ *$//' | grep -v '^$' | tail -n 1
}

wait_for_prompt() {
  for _ in $(seq 100); do
    case "$(last_line)" in *'$') return 0 ;; esac
    sleep 0.1
  done
  echo "make-pictures: the command did not finish; the pane shows:" >&2
  tmux -L "$socket" capture-pane -p -t picture >&2
  exit 1
}

# shoot NAME ROWS COMMAND: type COMMAND at a prompt in an 80-column pane of ROWS rows,
# wait for it to end, and draw the pane as docs/NAME.png.
shoot() {
  local name=$1 rows=$2 command=$3
  tmux -L "$socket" -f /dev/null new-session -d -s picture -x 80 -y "$rows" -c "$work" \
    "env -i PATH='$root/build:/usr/bin:/bin' TERM=tmux-256color PS1='\$ ' bash --norc --noprofile"
  wait_for_prompt
  tmux -L "$socket" send-keys -t picture -l "$command"
  tmux -L "$socket" send-keys -t picture Enter
  sleep 0.5
  wait_for_prompt
  tmux -L "$socket" capture-pane -e -p -t picture >"$work/$name.ansi"
  read -r x y < <(tmux -L "$socket" display -p -t picture '#{cursor_x} #{cursor_y}')
  /usr/bin/python3 docs/ansi_to_png.py "$work/$name.ansi" "docs/$name.png" 80 "$rows" "$x" "$y"
  tmux -L "$socket" kill-session -t picture
  echo "docs/$name.png"
}

shoot listing $(($(wc -l <examples/hello.pas) + 3)) 'quorlix hello'
shoot usage 25 'quorlix'
