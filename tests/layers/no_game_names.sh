#!/usr/bin/env bash
# Fails, printing each line, when a source file under the folder given names the game's
# content: a tank, a drone, a turret, a rotor or a health bar, as a word or as part of an
# identifier (TankHull, isDrone, HEALTH_BAR), or a flag in the game's sense (its pole, cloth,
# holder or capture, a side's flag_ name, a Flag type). A bit or option flag is the generic
# word and passes.
set -euo pipefail
folder=$1
lower='tanks?|drones?|turrets?|rotors?|health[ _]?bars?|flag[ _]?(poles?|cloths?|holders?|captures?)|flag_[a-z]+'
capital='Tanks?|Drones?|Turrets?|Rotors?|Health[ _]?[Bb]ars?|Flag|Flag[A-Z][a-z]+'
upper='TANKS?|DRONES?|TURRETS?|ROTORS?|HEALTH_?BARS?'
# Lower case after a non-letter, capitalised anywhere (a camel-case hump), upper case after a
# non-capital; each where its word ends.
pattern="(^|[^A-Za-z])($lower)([^a-z]|\$)|($capital)([^a-z]|\$)|(^|[^A-Z])($upper)([^A-Z]|\$)"
if grep -rnE "$pattern" "$folder" --include='*.h' --include='*.cpp'; then
  echo "the lines above name game content in $folder: build it on the game side" >&2
  exit 1
fi
echo "no game content named in $folder"
