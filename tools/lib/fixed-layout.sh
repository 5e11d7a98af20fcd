# shellcheck shell=bash
# Sourced first by the scripts that start Wine: runs the script once more
# with the kernel's address randomisation off, for it and all it starts.
#
# Debian's Wine comes without its preloader, which would reserve Wine's fixed
# regions before anything else is mapped. Without it the kernel puts the
# loader's heap anywhere in the gigabyte above the loader (0x7d000000), and
# now and then over a region Wine must map at a fixed place (the page at
# 0x7ffe0000, the area around it). That process dies as it starts
# ("failed to map the shared user data") and the test that started it fails
# with nothing of its own to show. Without randomisation the heap always
# starts right after the loader, far below those regions.
#
# Only the Linux side of the processes changes; Windows programs in Wine
# choose their addresses themselves.
# ADDR_NO_RANDOMIZE, inherited by every child.
if [ $((0x$(cat /proc/self/personality) & 0x0040000)) -eq 0 ] &&
    setarch "$(uname -m)" -R true 2>/dev/null; then
    exec setarch "$(uname -m)" -R "$0" "$@"
fi
