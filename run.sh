#!/usr/bin/env bash
# Installs what is missing, builds the program with its template library and the sample bid
# (not the tests), and starts Tenvora on the sample bid.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh tenvora sample_bid
exec build/bin/tenvora build/sample/sample.bid
