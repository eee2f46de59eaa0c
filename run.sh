#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tenvora on the sample bid.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
sample=build/sample/sample.bid
if [ -x build/bin/tenvora ]; then
  exec build/bin/tenvora "$sample"
fi
echo "The sample bid stands at $sample."
