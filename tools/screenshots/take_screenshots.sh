#!/usr/bin/env bash
# Takes the README's screenshots headless, at the UI's reference resolution, from fixed seeds:
# the menu, a game in play, the continue question and the leaderboard (filled by a few bot games
# under different player names first). Writes docs/screenshots/*.png.
#   tools/screenshots/take_screenshots.sh [path/to/murkhollow]
set -euo pipefail
cd "$(dirname "$0")/../.."
game=${1:-build/release/murkhollow}
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# A returning player: no explanation panel, no controls hint, a best to beat.
returning() {
    mkdir -p "$1"
    printf '{"Coins": 3, "HighScore": 12}\n' > "$1/preferences.json"
}

shot() {  # shot NAME DATA-DIR SECONDS [more options]
    local name=$1 data=$2 seconds=$3
    shift 3
    "$game" --headless --seed 5 --data-dir "$data" --quit-after "$seconds" \
        --screenshot "$out/$name.png" "$@" 2>/dev/null
    echo "$out/$name.png"
}

returning "$work/menu"
shot menu "$work/menu" 2

returning "$work/game"
shot game "$work/game" 14 --autoplay

# Nobody presses anything after Play, so the first ghost ends the run at the question.
returning "$work/continue"
printf '0.5 tap PlayButton\n' > "$work/play.txt"
shot continue "$work/continue" 60 --seed 3 --input "$work/play.txt"

# A few players' games fill the board, then the leaderboard button opens it.
board="$work/board"
returning "$board"
seed=10
for player in Mira Tobias Anouk Ravi Elin Bram; do
    seed=$((seed + 7))
    "$game" --headless --seed "$seed" --data-dir "$board" --player "$player" --autoplay \
        --quit-after 150 2>/dev/null
done
printf '0.5 tap LeaderboardButton\n' > "$work/board.txt"
shot leaderboard "$board" 2 --player Mira --input "$work/board.txt"
