#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lays out the real recordings of analysis_accuracy_bench: steady-tempo game
# music from Debian's packages, fetched with apt-get download (the packages
# are not installed), decoded to 44.1 kHz stereo WAV files in a folder out of
# the source tree ($MIXLO_REAL_SONGS, /var/tmp/mixlo-real-songs/wav unless
# set). Songs under 45 s are left out. Needs apt-get, dpkg-deb and ffmpeg
# (with libopenmpt for the tracker modules).
set -euo pipefail

out="${MIXLO_REAL_SONGS:-/var/tmp/mixlo-real-songs/wav}"
cache="$(dirname "$out")/packages"
mkdir -p "$out" "$cache/debs" "$cache/files"

# package: the files in it that are songs
songs=(
  "extremetuxracer-data:usr/share/games/etr/music/race1-jt.ogg usr/share/games/etr/music/start1-jt.ogg usr/share/games/etr/music/credits1-cp.ogg usr/share/games/etr/music/freezingpoint.ogg usr/share/games/etr/music/spunkyrace-ks.ogg usr/share/games/etr/music/calmrace-ks.ogg"
  "frozen-bubble-data:usr/share/games/frozen-bubble/snd/frozen-mainzik-1p.ogg usr/share/games/frozen-bubble/snd/frozen-mainzik-2p.ogg usr/share/games/frozen-bubble/snd/introzik.ogg"
  "powermanga-data:usr/share/games/powermanga/sound/handheld_console/music_menu.ogg usr/share/games/powermanga/sound/handheld_console/music_game.ogg usr/share/games/powermanga/sound/handheld_console/music_congratulations.ogg"
  "tecnoballz-data:usr/share/games/tecnoballz/musics/area1-game.mod usr/share/games/tecnoballz/musics/tecnoballz.mod usr/share/games/tecnoballz/musics/tecno-winn.mod usr/share/games/tecnoballz/musics/fridge-in-space_from_reg-zbb.mod usr/share/games/tecnoballz/musics/mon-lapin_reg-zbb.mod"
  "ri-li-data:usr/share/games/ri-li/Ri-li/Sounds/menu.mod usr/share/games/ri-li/Ri-li/Sounds/jeu1.xm usr/share/games/ri-li/Ri-li/Sounds/jeu2.xm"
)

for entry in "${songs[@]}"; do
  package="${entry%%:*}"
  if ! ls "$cache/debs/${package}"_*.deb > /dev/null 2>&1; then
    (cd "$cache/debs" && apt-get download "$package")
  fi
  dpkg-deb -x "$(ls "$cache/debs/${package}"_*.deb | head -1)" "$cache/files"
  for file in ${entry#*:}; do
    name="${package%-data}-$(basename "${file%.*}").wav"
    [ -s "$out/$name" ] && continue
    ffmpeg -nostdin -v error -y -i "$cache/files/$file" -ar 44100 -ac 2 -c:a pcm_s16le "$out/$name"
    seconds="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$out/$name")"
    if awk "BEGIN { exit !($seconds < 45) }"; then rm -f "$out/$name"; fi
  done
done
ls "$out"
