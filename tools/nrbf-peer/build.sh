#!/usr/bin/env bash
# Builds the peer into DIR: PeerGameData.dll, PeerSettings.dll, peer.exe.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
src=$(cd "$(dirname "$0")" && pwd)
out=$1
mkdir -p "$out"
mcs -nologo -target:library -out:"$out/PeerGameData.dll" "$src/PeerGameData.cs"
mcs -nologo -target:library -out:"$out/PeerSettings.dll" "$src/PeerSettings.cs"
mcs -nologo -out:"$out/peer.exe" -r:"$out/PeerGameData.dll" -r:"$out/PeerSettings.dll" \
  -r:System.Runtime.Serialization "$src/Peer.cs"
