#!/usr/bin/env bash
# Builds the application (installing what is missing) and starts it. Only the application,
# with its own preset (build-app/): optimised, without debug information, in batches.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset app >/dev/null
cmake --build --preset app
exec build-app/src/tarvelo "$@"
