#!/usr/bin/env bash
# Fails, printing each line, when a source file under the folder given names the game's
# content: a tank, a drone, a turret, a rotor, a flag or a health bar, as a word or as part
# of an identifier (TankHull, isDrone, flag_player, HEALTH_BAR). The plural "flags" (bit
# flags) is the generic word and passes.
set -euo pipefail
folder=$1
lower='tanks?|drones?|turrets?|rotors?|flag|health[ _]?bars?'
capital='Tanks?|Drones?|Turrets?|Rotors?|Flag|Health[ _]?[Bb]ars?'
upper='TANKS?|DRONES?|TURRETS?|ROTORS?|FLAG|HEALTH_?BARS?'
# Lower case after a non-letter, capitalised anywhere (a camel-case hump), upper case after a
# non-capital; each where its word ends.
pattern="(^|[^A-Za-z])($lower)([^a-z]|\$)|($capital)([^a-z]|\$)|(^|[^A-Z])($upper)([^A-Z]|\$)"
if grep -rnE "$pattern" "$folder" --include='*.h' --include='*.cpp'; then
  echo "the lines above name game content in $folder: build it on the game side" >&2
  exit 1
fi
echo "no game content named in $folder"
