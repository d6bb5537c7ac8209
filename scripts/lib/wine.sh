# How the project runs Wine; sourced, not run. scripts/wine-run starts every Windows program
# through it, and whatever else talks to Wine (the suite's Wine server, the end-to-end tests,
# scripts/bench) takes its environment from here too, so that all of them reach the same
# server of the same prefix and start alike.

# wine_environment PREFIX: exports what every Wine process of the project runs with, and sets
# the array wine to the command that starts Wine.
#
# Every Windows process needs the page at 0x7ffe0000 (the shared user data). Debian's Wine has
# no preloader to reserve it before Linux places the process, and Linux puts the heap of Wine's
# loader (linked at 0x7d000000) anywhere in the gigabyte after it: about one process start in
# two thousand finds its heap over that page, logs "failed to map the shared user data" (which
# WINEDEBUG=-all hides) and exits 1 before the program runs. So Wine runs without address
# randomization, which the processes it starts inherit; where the system refuses that (a
# container without the right to change its personality), Wine runs as it is.
wine_environment() {
    WINEPREFIX=$(realpath -m "$1")
    export WINEPREFIX
    export WINEDEBUG=-all
    # No Mono or Gecko installer prompts: the programs need neither.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    wine=(wine)
    if setarch "$(uname -m)" -R true 2>/dev/null; then
        wine=(setarch "$(uname -m)" -R wine)
    fi
}
