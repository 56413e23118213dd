#!/usr/bin/env bash
# Builds the application (installing what is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target tarvelo
exec build/src/tarvelo "$@"
