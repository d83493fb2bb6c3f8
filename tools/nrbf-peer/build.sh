#!/usr/bin/env bash
# Builds the peer into DIR (default: ./out): PeerGameData.dll, PeerSettings.dll, peer.exe.
set -euo pipefail
src=$(cd "$(dirname "$0")" && pwd)
out=${1:-$src/out}
mkdir -p "$out"
mcs -nologo -target:library -out:"$out/PeerGameData.dll" "$src/PeerGameData.cs"
mcs -nologo -target:library -out:"$out/PeerSettings.dll" "$src/PeerSettings.cs"
mcs -nologo -out:"$out/peer.exe" -r:"$out/PeerGameData.dll" -r:"$out/PeerSettings.dll" \
  -r:System.Runtime.Serialization "$src/Peer.cs"
