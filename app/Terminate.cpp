// What happens when an exception escapes everything: the program ends at
// once. The runtime's own handler would first print the exception's type to a
// console this program does not have, and brings a C++ name demangler of some
// 45 KiB into the image for it.
#include <cstdlib>

namespace __gnu_cxx {

// The runtime's name: defining it here is what replaces its handler.
[[noreturn]] void __verbose_terminate_handler() { // NOLINT(bugprone-reserved-identifier)
    std::abort();
}

} // namespace __gnu_cxx
