# Sourced by the build scripts from the repository root. ccache (installed by deps.sh) hashes
# paths relative to the repository root and leaves the working folder out, so a fresh clone in
# another folder (CI on this machine) hits what other clones stored.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
