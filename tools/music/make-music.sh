#!/bin/sh
# Makes the background music delivered in data/Music and the MP3 probe data/mp3ex.dat
# from nothing but sox and lame: three short pieces of plucked notes. Our own
# making; free to use, change and pass on (CC0).
#   tools/music/make-music.sh [data folder]
set -eu
data=${1:-$(dirname "$0")/../../data}
mkdir -p "$data/Music"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# piece NAME BEAT NOTE... : one plucked note per beat (a "-" rests), a soft echo.
piece() {
    name=$1 beat=$2
    shift 2
    i=0
    for note in "$@"; do
        i=$((i + 1))
        f=$(printf '%s/n%03d.wav' "$work" "$i")
        if [ "$note" = - ]; then
            sox -n -r 22050 -c 1 "$f" trim 0 "$beat"
        else
            sox -n -r 22050 -c 1 "$f" synth "$beat" pluck "$note" synth "$beat" sine mix "$note" \
                fade 0.01 "$beat" 0.25 vol 0.5
        fi
    done
    sox "$work"/n*.wav "$work/$name.wav" reverb 40 50 60 fade 0 -0 1.5 norm -3
    rm -f "$work"/n*.wav
}

piece morning 0.3 C4 E4 G4 C5 G4 E4 D4 F4 A4 D5 A4 F4 E4 G4 B4 E5 D5 B4 C5 - G4 E4 C4 - \
    C4 E4 G4 C5 G4 E4 F4 A4 C5 F5 C5 A4 G4 B4 D5 G5 F5 D5 C5 - - - - -
piece evening 0.45 A3 C4 E4 A4 E4 C4 F3 A3 C4 F4 C4 A3 G3 B3 D4 G4 D4 B3 E4 - E4 - - - \
    A3 C4 E4 A4 E4 C4 D4 F4 A4 D5 A4 F4 E4 G#4 B4 E5 B4 G#4 A4 - - - - -
piece lullaby 0.6 E4 G4 E4 G4 C5 B4 A4 G4 F4 A4 G4 F4 E4 - D4 - E4 G4 C5 - - -

lame --quiet -b 64 "$work/morning.wav" "$data/Music/Morning.mp3"
lame --quiet -b 64 "$work/evening.wav" "$data/Music/Evening.mp3"
sox "$work/lullaby.wav" -r 16000 -b 16 "$data/Music/Lullaby.wav"
# The probe: half a second of quiet sound.
sox -n -r 22050 -c 1 "$work/probe.wav" synth 0.5 sine 440 vol 0.01
lame --quiet -b 32 "$work/probe.wav" "$data/mp3ex.dat"
