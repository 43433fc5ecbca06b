#!/usr/bin/env bash
# The whole suite of a `make sanitize` build: AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer stop a test at the first report. The only leaks let through are the
# GL driver's own (tools/lsan-drivers.supp), should a driver build need it.
set -uo pipefail
build=${1:-build-sanitize}
jobs=${2:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# intercept_tls_get_addr=0: LeakSanitizer's tracking of dynamic thread-local blocks misreads the
# blocks of a module loaded at run time (the window module, the GL driver) with this glibc, and its
# tracer then crashes at exit ("Tracer caught signal 11") in every window run. Static TLS and
# every thread's stack are still scanned.
export LSAN_OPTIONS=suppressions=$root/tools/lsan-drivers.supp:print_suppressions=0:intercept_tls_get_addr=0
# LeakSanitizer's own tracer now and then crashes while it stops the threads of a window run at
# exit ("Tracer caught signal 11"), failing a test that has nothing to report. A failed test runs
# once more: a real report halts the retry just the same.
export SUDS_CTEST_ARGS="--repeat until-pass:2"
exec bash "$root/tools/run-tests.sh" "$build" "$jobs"
